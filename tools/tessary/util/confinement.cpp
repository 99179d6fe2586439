#include "util/confinement.h"

#include <QDir>
#include <QFileInfo>

namespace Orvanta::Tessary::Tool {

namespace {

const char* const controlFolders[] = { ".git", ".hg", ".svn" };

bool Holds(const QString& folder, const QString& path)
{
    return path == folder
        || path.startsWith(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
}

} // namespace

Confinement DefaultConfinement(const QString& inputFolder)
{
    const QFileInfo info(inputFolder);
    QString own = info.canonicalFilePath();
    if (own.isEmpty())
        own = QDir::cleanPath(info.absoluteFilePath());
    for (QDir up(own);;) {
        for (const char* name : controlFolders) {
            // Git's worktrees and submodules have a .git file instead of a folder.
            if (QFileInfo::exists(up.filePath(QLatin1String(name))))
                return { up.absolutePath(), Confinement::Reason::WorkTree };
        }
        if (!up.cdUp())
            break;
    }
    const QString working = QDir::current().canonicalPath();
    if (!working.isEmpty() && working != QLatin1String("/") && Holds(working, own))
        return { working, Confinement::Reason::WorkingFolder };
    return { own, Confinement::Reason::OwnFolder };
}

QString Described(const Confinement& confinement)
{
    switch (confinement.reason) {
    case Confinement::Reason::WorkTree:
        return QStringLiteral("the top of the version-controlled work tree");
    case Confinement::Reason::WorkingFolder:
        return QStringLiteral("the working folder");
    case Confinement::Reason::OwnFolder:
        break;
    }
    return QStringLiteral("the input's own folder");
}

QString FolderHolding(const QString& root, const QString& path)
{
    const QStringList rootParts = QDir::cleanPath(root).split(QLatin1Char('/'));
    const QStringList pathParts = QDir::cleanPath(path).split(QLatin1Char('/'));
    QStringList shared;
    for (int i = 0; i < rootParts.size() && i < pathParts.size(); ++i) {
        if (rootParts.at(i) != pathParts.at(i))
            break;
        shared.append(rootParts.at(i));
    }
    const QString folder = shared.join(QLatin1Char('/'));
    return folder.isEmpty() ? QStringLiteral("/") : folder;
}

QString RootThatHolds(const QString& root, const QString& path)
{
    if (InVersionControlFolder(path, root))
        return QStringLiteral("no --root reads a work tree's .git, .hg or .svn folder");
    return QStringLiteral("--root %1 would hold it").arg(FolderHolding(root, path));
}

bool InVersionControlFolder(const QString& canonical, const QString& root)
{
    for (const char* name : controlFolders) {
        if (Holds(QDir(root).filePath(QLatin1String(name)), canonical))
            return true;
    }
    return false;
}

} // namespace Orvanta::Tessary::Tool
