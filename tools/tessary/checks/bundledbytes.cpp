#include "checks/bundledbytes.h"

#include "inputs/bundleentries.h"
#include "inputs/diskresources.h"
#include "util/compat.h"
#include "util/memorybudget.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QtConcurrent/QtConcurrentMap>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <functional>
#include <numeric>

namespace Orvanta::Tessary::Tool {

namespace {

// The bytes of a bundled file, by its qrc: URL: the disk file behind it, or what a registered
// bundle holds.
QString Readable(const QString& url, const DiskResources& disk)
{
    const QString diskFile = disk.FileOf(url);
    return diskFile.isEmpty() ? url.mid(3) : diskFile;
}

// A file is hashed in windows of this size, so that a thread holds no more of it at a time.
constexpr qint64 windowBytes = entryPieceBytes;

// A bundle's entry is expanded piece by piece as it is hashed, rather than whole as QFile would.
QByteArray HashOf(const QString& fileName, MemoryBudget* budget)
{
    // Past the budget, a thread still hashes, in a window that QFile's own buffer already holds.
    const BudgetShare share(budget, windowBytes);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (fileName.startsWith(QLatin1Char(':'))) {
        const bool read = ReadEntryInPieces(fileName, [&hash](const char* bytes, qint64 size) {
            AddToHash(hash, bytes, size);
            return true;
        });
        return read ? hash.result() : QByteArray();
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return QByteArray();
    // No larger than the file, as most are small.
    const qint64 most = share.Granted() ? windowBytes : 16 * 1024;
    QByteArray window(int(std::max<qint64>(1, std::min(most, file.size()))), Qt::Uninitialized);
    for (;;) {
        const qint64 got = file.read(window.data(), window.size());
        if (got < 0)
            return QByteArray();
        if (got == 0)
            break;
        AddToHash(hash, window.constData(), got);
    }
    return hash.result();
}

} // namespace

QVector<BundledFile> BundledFiles(const QStringList& files, const DiskResources& disk)
{
    QVector<BundledFile> bundled;
    bundled.reserve(files.size());
    for (const QString& file : files) {
        const QString url = QStringLiteral("qrc") + file;
        // A file that the build writes, such as a module's qmldir, is bundled as well.
        const QByteArray generated = disk.GeneratedOf(url);
        if (!generated.isNull()) {
            bundled.append({ url, generated.size() });
            continue;
        }
        const QString diskFile = disk.FileOf(url);
        bundled.append({ url, QFileInfo(diskFile.isEmpty() ? file : diskFile).size() });
    }
    return bundled;
}

BundledBytes::BundledBytes(const QStringList& bundled, const DiskResources& disk,
    const QVector<IgnoreRule>& ignores, MemoryBudget* budget)
    : budget(budget)
{
    // The rules are copied, as this goes on after a caller's temporary is gone.
    work = QtConcurrent::run([this, bundled, &disk, ignores]() {
        files = BundledFiles(bundled, disk);
        // Only files of the same size can hold the same bytes: the others are never read.
        QMap<qint64, QStringList> bySize;
        for (const BundledFile& file : std::as_const(files)) {
            if (file.size > 0 && !Ignored(ignores, QStringLiteral("duplicate-bytes"), file.url))
                bySize[file.size].append(file.url);
        }
        // Entries of a bundle that share their data hold the same bytes, which are hashed once.
        QHash<const void*, int> sharedData;
        for (auto size = bySize.constBegin(); size != bySize.constEnd(); ++size) {
            if (size.value().size() < 2)
                continue;
            for (const QString& url : size.value()) {
                const QString readable = Readable(url, disk);
                const void* data
                    = readable.startsWith(QLatin1Char(':')) ? SharedDataOf(readable) : nullptr;
                int at = data ? sharedData.value(data, -1) : -1;
                if (at < 0) {
                    at = int(read.size());
                    read.append(readable);
                    if (data)
                        sharedData.insert(data, at);
                }
                alike.append({ size.key(), url });
                readAs.append(at);
            }
        }
    });
}

BundledBytes::~BundledBytes()
{
    work.waitForFinished();
}

const QVector<BundledFile>& BundledBytes::Files()
{
    work.waitForFinished();
    return files;
}

const SameSized& BundledBytes::Hashes(const IStorage* gathered)
{
    work.waitForFinished();
    if (hashed)
        return hashes;
    hashed = true;
    // What a gather holds needs no second read; a held file of another size than the one it was
    // grouped by is not the file.
    QVector<QByteArray> held(read.size());
    if (gathered) {
        // None of these is empty, so what the gather does not hold reads as null, and asking
        // loads nothing.
        for (qsizetype i = 0; i < alike.size(); ++i) {
            QByteArray& bytes = held[readAs.at(i)];
            if (bytes.isNull()) {
                bytes = gathered->Value(alike.at(i).second);
                if (bytes.size() != alike.at(i).first)
                    bytes = QByteArray();
            }
        }
    }
    QVector<int> indices(read.size());
    std::iota(indices.begin(), indices.end(), 0);
    // Hashing is what costs, so the files are hashed on every core that is free, this thread among
    // them, each read in windows of its own.
    // A std::function, which Qt 5's QtConcurrent can tell the result type of.
    const std::function<QByteArray(int)> hashOf = [this, &held](int at) {
        if (held.at(at).isNull())
            return HashOf(read.at(at), budget);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        AddToHash(hash, held.at(at).constData(), held.at(at).size());
        return hash.result();
    };
    const QVector<QByteArray> digests
        = QtConcurrent::blockingMapped<QVector<QByteArray>>(indices, hashOf);
    for (qsizetype i = 0; i < alike.size(); ++i) {
        const QByteArray& digest = digests.at(readAs.at(i));
        if (!digest.isEmpty())
            hashes[alike.at(i).first].append({ alike.at(i).second, digest });
    }
    return hashes;
}

} // namespace Orvanta::Tessary::Tool
