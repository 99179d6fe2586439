#include "bundles.h"

#include "compat.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcess>
#include <QResource>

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

// The rcc of the Qt that the tool was built with, so that what it compiles is what this Qt reads.
// Qt 6 keeps it with the tools that it runs itself, Qt 5 with the ones that people run. An rcc
// found on PATH may be another Qt's, so none is taken from there.
QStringList AddedSince(const QStringList& earlier)
{
    const QStringList now = ResourceFiles();
    QStringList added;
    std::set_difference(
        now.cbegin(), now.cend(), earlier.cbegin(), earlier.cend(), std::back_inserter(added));
    return added;
}

QString FindRcc(QString& looked)
{
    QStringList folders;
    for (const auto which : { QLibraryInfo::LibraryExecutablesPath, QLibraryInfo::BinariesPath }) {
        const QString folder = QtPath(which);
        if (!folders.contains(folder))
            folders.append(folder);
    }
    looked = folders.join(QStringLiteral(" and "));
    for (const QString& folder : std::as_const(folders)) {
        const QString rcc = folder + QStringLiteral("/rcc");
        if (QFileInfo(rcc).isExecutable())
            return rcc;
    }
    return QString();
}

// The words of a decompression that failed, for a bundle that Qt registered but cannot read.
QString CompressionName(QResource::Compression algorithm)
{
    switch (algorithm) {
    case QResource::ZlibCompression:
        return QStringLiteral("zlib");
    case QResource::ZstdCompression:
        return QStringLiteral("zstd");
    case QResource::NoCompression:
        break;
    }
    return QStringLiteral("an unknown algorithm");
}

// Longer than rcc takes on the largest real applications, by far.
constexpr int rccTimeoutMs = 120 * 1000;

// Swallows the warnings that Qt prints while a bundle's compressed entries are tried, since the
// tool reports the failure itself.
void Quiet(QtMsgType, const QMessageLogContext&, const QString&) { }

// Every compressed entry of a bundle is decompressed once when the bundle is registered, so that
// one this Qt cannot read fails the run with its name rather than going missing without a word.
bool DecompressesWhole(const QStringList& files, QString& error)
{
    const QtMessageHandler previous = qInstallMessageHandler(Quiet);
    bool whole = true;
    for (const QString& file : files) {
        const QResource resource(file);
        if (resource.compressionAlgorithm() == QResource::NoCompression)
            continue;
        if (resource.uncompressedSize() != 0 && resource.uncompressedData().isEmpty()) {
            error = QStringLiteral("'%1' is compressed with %2 and does not decompress with Qt %3 "
                                   "(corrupt data, or a Qt built without %2)")
                        .arg(file, CompressionName(resource.compressionAlgorithm()),
                            QString::fromLatin1(qVersion()));
            whole = false;
            break;
        }
    }
    qInstallMessageHandler(previous);
    return whole;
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
    for (const auto& bundle : std::as_const(registered))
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
    QString rcc = rccTool;
    if (rcc.isEmpty()) {
        QString looked;
        rcc = FindRcc(looked);
        if (rcc.isEmpty()) {
            error = QStringLiteral("cannot compile '%1': no rcc in %2; install %3, or name one "
                                   "with --rcc-tool or TESSARY_RCC")
                        .arg(qrcFile, looked,
                            QLatin1String(QT_VERSION_MAJOR == 5 ? "qtbase5-dev-tools"
                                                                : "qt6-base-dev-tools"));
            return false;
        }
    } else if (!QFileInfo(rcc).isFile() || !QFileInfo(rcc).isExecutable()) {
        error = QStringLiteral("cannot compile '%1': '%2' is not an executable rcc")
                    .arg(qrcFile, rcc);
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
    // The bundle lives for this run only, so compressing it would cost time and buy nothing.
    // rcc reads nothing from the tool, and a .qrc that makes it hang must not hang the tool.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(rcc,
        { QStringLiteral("-binary"), QStringLiteral("--no-compress"), qrcFile, QStringLiteral("-o"),
            output });
    if (!process.waitForFinished(rccTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        error = QStringLiteral("cannot compile '%1': rcc did not finish within %2 s")
                    .arg(qrcFile)
                    .arg(rccTimeoutMs / 1000);
        return false;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QString reason = FirstLine(process.readAllStandardError());
        error = QStringLiteral("cannot compile '%1': %2")
                    .arg(qrcFile, reason.isEmpty() ? process.errorString() : reason);
        return false;
    }
    return Register(output, QString(), error);
}

void Bundles::SetRccTool(const QString& path)
{
    rccTool = path;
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
    return AddedSince(before);
}

bool Bundles::Register(const QString& file, const QString& mapRoot, QString& error)
{
    userBundles = true;
    if (!QFileInfo(file).isFile() || !QFileInfo(file).isReadable()) {
        error = QStringLiteral("cannot read '%1'").arg(file);
        return false;
    }
    const QStringList earlier = ResourceFiles();
    if (!QResource::registerResource(file, mapRoot)) {
        error = QStringLiteral("cannot register '%1': not a binary resource bundle").arg(file);
        return false;
    }
    registered.append({ file, mapRoot });
    QString reason;
    if (!DecompressesWhole(AddedSince(earlier), reason)) {
        error = QStringLiteral("cannot read '%1': %2").arg(file, reason);
        return false;
    }
    return true;
}

} // namespace Orvanta::Tessary::Tool
