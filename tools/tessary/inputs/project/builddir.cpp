// A configured CMake build: the .qrc files that it generated, and where it lies.

#include "inputs/project/discovery.h"

#include <QDir>
#include <QRegularExpression>

namespace Orvanta::Tessary::Tool::Discover {

// A configured CMake build, whose sources are this project.
bool Discovery::IsBuildOfRoot(const QString& folder) const
{
    QString cache;
    if (!ReadText(folder + QStringLiteral("/CMakeCache.txt"), maxScriptBytes, cache))
        return false;
    static const QRegularExpression home(QStringLiteral("^CMAKE_HOME_DIRECTORY:INTERNAL=(.*)$"),
        QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = home.match(cache);
    return match.hasMatch() && CanonicalOf(match.captured(1).trimmed()) == root;
}

// A build beside the sources, such as ../build or ../project-build, configured from them.
void Discovery::FindBuildsBeside()
{
    const QDir parent = QFileInfo(root).dir();
    if (parent.absolutePath() == root)
        return;
    for (const QFileInfo& sibling : parent.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString path = sibling.absoluteFilePath();
        if (path != root && IsBuildOfRoot(path))
            builds.append(path);
    }
}

// The cache lies in the build's top folder, which may be above a folder of one target.
QString BuildTopOf(const QString& folder)
{
    for (QDir up(folder);;) {
        if (QFileInfo::exists(up.filePath(QStringLiteral("CMakeCache.txt"))))
            return up.absolutePath();
        if (!up.cdUp())
            return folder;
    }
}

} // namespace Orvanta::Tessary::Tool::Discover

namespace Orvanta::Tessary::Tool {

using namespace Discover;

bool DiscoverBuild(const QString& buildDir, ProjectFindings& findings, QString& error)
{
    // One generated .qrc of a build may be given, rather than the whole build.
    const QFileInfo info(buildDir);
    const bool oneQrc = info.isFile() && info.suffix() == QLatin1String("qrc");
    if (!info.isDir() && !oneQrc) {
        error = QStringLiteral("cannot read build folder '%1'").arg(buildDir);
        return false;
    }
    const QString folder = oneQrc ? info.canonicalPath() : info.canonicalFilePath();
    const QString top = BuildTopOf(folder);
    QString cache;
    static const QRegularExpression home(QStringLiteral("^CMAKE_HOME_DIRECTORY:INTERNAL=(.*)$"),
        QRegularExpression::MultilineOption);
    if (ReadText(top + QStringLiteral("/CMakeCache.txt"), maxScriptBytes, cache)) {
        const QRegularExpressionMatch match = home.match(cache);
        if (match.hasMatch())
            findings.insideRoots.append(CanonicalOf(match.captured(1).trimmed()));
    } else {
        findings.notes.append({ buildDir, 0, 0, QStringLiteral("warning"),
            QStringLiteral("no CMakeCache.txt here or above: not a configured CMake build") });
    }
    findings.insideRoots.append(top);
    findings.buildDirs.append(folder);
    // qt_add_qml_module and qt_add_resources write their .qrc files into .rcc/ (Qt 6.4 and
    // earlier) or .qt/rcc/ of the folder of each target.
    QStringList generated;
    QVector<QPair<QString, int>> pending;
    if (oneQrc)
        generated.append(info.canonicalFilePath());
    else
        pending.append({ folder, 0 });
    int visited = 0;
    while (!pending.isEmpty() && visited++ < maxFiles) {
        const auto [current, depth] = pending.takeLast();
        const QString name = QFileInfo(current).fileName();
        const bool rcc = name == QLatin1String(".rcc")
            || (name == QLatin1String("rcc") && current.endsWith(QLatin1String("/.qt/rcc")));
        const QDir dir(current);
        if (rcc) {
            for (const QFileInfo& qrc :
                dir.entryInfoList({ QStringLiteral("*.qrc") }, QDir::Files, QDir::Name))
                generated.append(qrc.absoluteFilePath());
        }
        if (depth >= maxDepth)
            continue;
        for (const QFileInfo& sub : dir.entryInfoList(
                 QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed)) {
            if (!sub.isSymLink() && sub.fileName() != QLatin1String("CMakeFiles"))
                pending.append({ sub.absoluteFilePath(), depth + 1 });
        }
    }
    std::sort(generated.begin(), generated.end());
    // The .qmltypes file that a generated qmldir names as its typeinfo is made beside it for
    // tooling, and is no part of the bundle: the engine never loads it.
    for (const QString& qrc : std::as_const(generated)) {
        QrcContents contents;
        QString ignored;
        if (!ReadQrc(qrc, { top, findings.insideRoots, false }, contents, ignored))
            continue;
        for (const QrcEntry& entry : std::as_const(contents.entries)) {
            QString qmldir;
            if (!entry.url.endsWith(QLatin1String("/qmldir"))
                || entry.state != QrcEntry::State::Present
                || !ReadText(entry.file, maxScriptBytes, qmldir))
                continue;
            const QString folder = entry.url.left(entry.url.size() - 6);
            for (const QString& line : qmldir.split(QLatin1Char('\n'))) {
                const QStringList words = line.simplified().split(QLatin1Char(' '));
                if (words.size() == 2 && words.at(0) == QLatin1String("typeinfo"))
                    findings.externals.append(folder + words.at(1));
            }
        }
    }
    if (generated.isEmpty())
        findings.notes.append({ buildDir, 0, 0, QStringLiteral("note"),
            QStringLiteral("the build generated no .qrc files") });
    findings.generatedQrcFiles += generated;
    return true;
}

} // namespace Orvanta::Tessary::Tool
