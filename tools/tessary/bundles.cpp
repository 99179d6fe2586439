#include "bundles.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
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

QStringList AddedSince(const QStringList& earlier)
{
    const QStringList now = ResourceFiles();
    QStringList added;
    std::set_difference(
        now.cbegin(), now.cend(), earlier.cbegin(), earlier.cend(), std::back_inserter(added));
    return added;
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
