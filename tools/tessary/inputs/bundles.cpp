#include "inputs/bundles.h"

#include "util/pathvalue.h"

#include <QDir>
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

// Swallows the warnings that Qt prints while a bundle's compressed entries are tried, since the
// tool reports the failure itself.
void Quiet(QtMsgType, const QMessageLogContext&, const QString&) { }

// A checked bundle's zstd data is known to be sound, but a Qt built without zstd cannot expand it.
// Each such entry is read once when the bundle is registered, so that this fails the run with the
// entry's name rather than leaving it silently empty. zlib is always part of Qt.
bool ZstdReadable(const QStringList& files, QString& error)
{
    const QtMessageHandler previous = qInstallMessageHandler(Quiet);
    bool readable = true;
    for (const QString& file : files) {
        const QResource resource(file);
        if (resource.compressionAlgorithm() != QResource::ZstdCompression)
            continue;
        if (resource.uncompressedSize() != 0 && resource.uncompressedData().isEmpty()) {
            error = QStringLiteral("'%1' is compressed with zstd, which Qt %2 here cannot expand")
                        .arg(file, QString::fromLatin1(qVersion()));
            readable = false;
            break;
        }
    }
    qInstallMessageHandler(previous);
    return readable;
}

} // namespace

Bundles::Bundles()
    : before(ResourceFiles())
{
}

Bundles::~Bundles()
{
    for (const Registered& bundle : std::as_const(registered)) {
        QResource::unregisterResource(
            reinterpret_cast<const uchar*>(bundle.bundle.constData()), bundle.mapRoot);
    }
    if (!builtIn.isEmpty())
        QResource::unregisterResource(reinterpret_cast<const uchar*>(builtIn.constData()));
}

bool Bundles::AddRcc(const QString& argument, QString& error)
{
    const PathValue split = SplitPathValue(argument);
    QString mapRoot;
    // Qt wants the map root rooted and clean.
    if (split.hasValue) {
        mapRoot = QDir::cleanPath(QLatin1Char('/') + split.value);
        // Qt serves a bundle mapped at "/" but leaves it out of the listing of ":/", so the
        // root is given as no map root at all, which means the same.
        if (mapRoot == QLatin1String("/"))
            mapRoot.clear();
    }
    return Register(split.path, mapRoot, error);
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

// Standard input, or a regular file: a FIFO or a device could block, or never end.
bool Bundles::Read(const QString& file, QByteArray& bundle, QString& error) const
{
    QFile in;
    const bool standardInput = file == QLatin1String("-") || file == QLatin1String("/dev/stdin");
    if (standardInput) {
        if (!in.open(stdin, QIODevice::ReadOnly)) {
            error = QStringLiteral("cannot read standard input: %1").arg(in.errorString());
            return false;
        }
    } else {
        const QFileInfo info(file);
        if (!info.exists()) {
            error = QStringLiteral("cannot read '%1': there is no such file").arg(file);
            return false;
        }
        if (!info.isFile()) {
            error = QStringLiteral("cannot read '%1': not a regular file").arg(file);
            return false;
        }
        if (info.size() > limits.maxTotalBytes) {
            error = QStringLiteral("cannot read '%1': its %2 bytes are past the limit of %3 bytes "
                                   "in all (--max-total-bytes raises it)")
                        .arg(file)
                        .arg(info.size())
                        .arg(limits.maxTotalBytes);
            return false;
        }
        in.setFileName(file);
        if (!in.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("cannot read '%1': %2").arg(file, in.errorString());
            return false;
        }
    }
    // Read in pieces, so that standard input too stops at the limit rather than after it. A file's
    // size is known: growing to it piece by piece would copy what was read into a buffer twice as
    // large, and hold both for a moment.
    constexpr qint64 piece = qint64(1) << 20;
    if (!standardInput)
        bundle.reserve(in.size());
    while (true) {
        const QByteArray bytes = in.read(piece);
        if (bytes.isEmpty())
            break;
        if (bytes.size() > limits.maxTotalBytes - bundle.size()) {
            error = QStringLiteral("cannot read '%1': it is past the limit of %2 bytes in all "
                                   "(--max-total-bytes raises it)")
                        .arg(file)
                        .arg(limits.maxTotalBytes);
            return false;
        }
        bundle.append(bytes);
    }
    if (in.error() != QFileDevice::NoError || (!standardInput && bundle.size() != in.size())) {
        error = QStringLiteral("cannot read '%1': %2").arg(file, in.errorString());
        return false;
    }
    return true;
}

bool Bundles::Register(const QString& file, const QString& mapRoot, QString& error)
{
    userBundles = true;
    QByteArray bundle;
    if (!Read(file, bundle, error))
        return false;
    QString problem;
    if (!ValidateRcc(bundle, limits, problem)) {
        error = QStringLiteral("%1: %2").arg(file, problem);
        return false;
    }
    const QStringList earlier = ResourceFiles();
    if (!QResource::registerResource(reinterpret_cast<const uchar*>(bundle.constData()), mapRoot)) {
        error = QStringLiteral("cannot register '%1': not a binary resource bundle").arg(file);
        return false;
    }
    // Qt reads from these bytes until the bundle is unregistered; the copy kept here shares them.
    registered.append({ bundle, mapRoot });
    QString reason;
    if (!ZstdReadable(AddedSince(earlier), reason)) {
        error = QStringLiteral("cannot read '%1': %2").arg(file, reason);
        return false;
    }
    return true;
}

} // namespace Orvanta::Tessary::Tool
