#include "checks/bundledbytes.h"

#include "inputs/diskresources.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentMap>
#include <QtConcurrent/QtConcurrentRun>

namespace Orvanta::Tessary::Tool {

namespace {

// The bytes of a bundled file, by its qrc: URL: the disk file behind it, or what a registered
// bundle holds.
QString Readable(const QString& url, const DiskResources& disk)
{
    const QString diskFile = disk.FileOf(url);
    return diskFile.isEmpty() ? url.mid(3) : diskFile;
}

QByteArray HashOf(const QString& fileName)
{
    QFile file(fileName);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return QByteArray();
    return hash.result();
}

} // namespace

QVector<BundledFile> BundledFiles(const QStringList& files, const DiskResources& disk)
{
    QVector<BundledFile> bundled;
    bundled.reserve(files.size());
    for (const QString& file : files) {
        const QString url = QStringLiteral("qrc") + file;
        const QString diskFile = disk.FileOf(url);
        bundled.append({ url, QFileInfo(diskFile.isEmpty() ? file : diskFile).size() });
    }
    return bundled;
}

BundledBytes::BundledBytes(
    const QStringList& bundled, const DiskResources& disk, const QVector<IgnoreRule>& ignores)
{
    work = QtConcurrent::run([this, bundled, &disk, &ignores]() {
        files = BundledFiles(bundled, disk);
        // Only files of the same size can hold the same bytes: the others are never read.
        QMap<qint64, QStringList> bySize;
        for (const BundledFile& file : std::as_const(files)) {
            if (file.size > 0 && !Ignored(ignores, QStringLiteral("duplicate-bytes"), file.url))
                bySize[file.size].append(file.url);
        }
        QVector<std::pair<qint64, QString>> alike; // size and URL
        QVector<QString> read;
        for (auto size = bySize.constBegin(); size != bySize.constEnd(); ++size) {
            if (size.value().size() < 2)
                continue;
            for (const QString& url : size.value()) {
                alike.append({ size.key(), url });
                read.append(Readable(url, disk));
            }
        }
        // Hashing is what costs, so the files are hashed on every core that is free, this thread
        // among them.
        const QVector<QByteArray> digests
            = QtConcurrent::blockingMapped<QVector<QByteArray>>(read, HashOf);
        for (qsizetype i = 0; i < alike.size(); ++i) {
            if (!digests.at(i).isEmpty())
                hashes[alike.at(i).first].append({ alike.at(i).second, digests.at(i) });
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

const SameSized& BundledBytes::Hashes()
{
    work.waitForFinished();
    return hashes;
}

} // namespace Orvanta::Tessary::Tool
