#include "bundles.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcess>
#include <QResource>
#include <QStandardPaths>

#include <algorithm>
#include <iterator>

namespace Orvanta::Tessary::Tool {

namespace {

// Where the example bundle, compiled by "rcc -binary" at build time, lies in the tool's own
// resources. It is registered as a bundle only when the user gives none.
const QLatin1String builtInBundle(":/org.orvanta.tessary/example.rcc");

QStringList ResourceFiles()
{
    QStringList files;
    QDirIterator it(QStringLiteral(":/"), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    files.sort();
    return files;
}

QString FindRcc()
{
    const QString besideQt
        = QLibraryInfo::location(QLibraryInfo::BinariesPath) + QStringLiteral("/rcc");
    if (QFileInfo(besideQt).isExecutable())
        return besideQt;
    return QStandardPaths::findExecutable(QStringLiteral("rcc"));
}

QString FirstLine(const QByteArray& output)
{
    const QString text = QString::fromLocal8Bit(output).trimmed();
    return text.section(QLatin1Char('\n'), 0, 0);
}

} // namespace

Bundles::Bundles()
    : before(ResourceFiles())
{
}

Bundles::~Bundles()
{
    for (const auto& bundle : qAsConst(registered))
        QResource::unregisterResource(bundle.first, bundle.second);
    if (!builtIn.isEmpty())
        QResource::unregisterResource(reinterpret_cast<const uchar*>(builtIn.constData()));
}

bool Bundles::AddRcc(const QString& argument, QString& error)
{
    QString file = argument;
    QString mapRoot;
    // A file whose own name holds '=' is taken whole; otherwise the last '=' starts the map root,
    // which Qt wants rooted.
    const int equals = argument.lastIndexOf(QLatin1Char('='));
    if (equals > 0 && !QFileInfo::exists(argument)) {
        file = argument.left(equals);
        mapRoot = argument.mid(equals + 1);
        if (!mapRoot.startsWith(QLatin1Char('/')))
            mapRoot.prepend(QLatin1Char('/'));
    }
    return Register(file, mapRoot, error);
}

bool Bundles::AddQrc(const QString& qrcFile, QString& error)
{
    if (!QFileInfo(qrcFile).isFile()) {
        error = QStringLiteral("cannot read '%1'").arg(qrcFile);
        return false;
    }
    const QString rcc = FindRcc();
    if (rcc.isEmpty()) {
        error = QStringLiteral("cannot compile '%1': rcc not found (install qtbase5-dev-tools)")
                    .arg(qrcFile);
        return false;
    }
    if (!compiled) {
        compiled = std::make_unique<QTemporaryDir>();
        if (!compiled->isValid()) {
            error = QStringLiteral("cannot create a temporary folder: %1")
                        .arg(compiled->errorString());
            return false;
        }
    }
    const QString output
        = compiled->filePath(QStringLiteral("bundle-%1.rcc").arg(registered.size()));
    QProcess process;
    process.start(rcc, { QStringLiteral("-binary"), qrcFile, QStringLiteral("-o"), output });
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        const QString reason = FirstLine(process.readAllStandardError());
        error = QStringLiteral("cannot compile '%1': %2")
                    .arg(qrcFile, reason.isEmpty() ? process.errorString() : reason);
        return false;
    }
    return Register(output, QString(), error);
}

void Bundles::AddBuiltInUnlessUserBundles()
{
    if (userBundles)
        return;
    QFile file(builtInBundle);
    if (!file.open(QIODevice::ReadOnly))
        return;
    builtIn = file.readAll();
    if (!QResource::registerResource(reinterpret_cast<const uchar*>(builtIn.constData())))
        builtIn.clear();
}

QStringList Bundles::Files() const
{
    const QStringList now = ResourceFiles();
    QStringList added;
    std::set_difference(
        now.cbegin(), now.cend(), before.cbegin(), before.cend(), std::back_inserter(added));
    return added;
}

bool Bundles::Register(const QString& file, const QString& mapRoot, QString& error)
{
    userBundles = true;
    if (!QFileInfo(file).isFile() || !QFileInfo(file).isReadable()) {
        error = QStringLiteral("cannot read '%1'").arg(file);
        return false;
    }
    if (!QResource::registerResource(file, mapRoot)) {
        error = QStringLiteral("cannot register '%1': not a binary resource bundle").arg(file);
        return false;
    }
    registered.append({ file, mapRoot });
    return true;
}

} // namespace Orvanta::Tessary::Tool
