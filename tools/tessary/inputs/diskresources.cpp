#include "inputs/diskresources.h"

#include "model/resourceurl.h"
#include "util/confinement.h"
#include "util/memorybudget.h"

#include <tessary/factory.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>
#include <QtConcurrent/QtConcurrentMap>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <new>

namespace Orvanta::Tessary::Tool {

namespace {

bool Inside(const QString& canonical, const QString& root)
{
    return canonical == root || canonical.startsWith(root + QLatin1Char('/'));
}

} // namespace

bool DiskResources::Add(const QString& url, const QString& file)
{
    if (files.contains(url) || generated.contains(url))
        return false;
    files.insert(url, file);
    return true;
}

bool DiskResources::AddGenerated(const QString& url, const QByteArray& bytes)
{
    if (files.contains(url) || generated.contains(url))
        return false;
    generated.insert(url, bytes);
    return true;
}

void DiskResources::AddFolder(const QString& folder, const QString& prefix,
    const QString& confinementFolder, bool allowOutside, QStringList& refused)
{
    const QString base = QFileInfo(folder).canonicalFilePath();
    const QString canonicalRoot = QFileInfo(
        confinementFolder.isEmpty() ? DefaultConfinement(folder).folder : confinementFolder)
                                      .canonicalFilePath();
    QString under = prefix.isEmpty() ? QStringLiteral("/") : prefix;
    if (!under.startsWith(QLatin1Char('/')))
        under.prepend(QLatin1Char('/'));
    if (!under.endsWith(QLatin1Char('/')))
        under.append(QLatin1Char('/'));
    QDirIterator it(base, QDir::Files, QDirIterator::Subdirectories);
    QStringList found;
    while (it.hasNext())
        found.append(it.next());
    std::sort(found.begin(), found.end());
    for (const QString& path : std::as_const(found)) {
        const QFileInfo info(path);
        const QString canonical = info.canonicalFilePath();
        if (canonical.isEmpty() || !QFileInfo(canonical).isFile())
            continue;
        if (!allowOutside && !Inside(canonical, canonicalRoot)) {
            refused.append(path);
            continue;
        }
        Add(Canonical(QStringLiteral("qrc:") + under + path.mid(base.size() + 1)), canonical);
    }
}

QStringList DiskResources::Files() const
{
    QStringList urls = files.keys();
    urls.sort();
    QStringList diskFiles;
    diskFiles.reserve(urls.size());
    for (const QString& url : std::as_const(urls))
        diskFiles.append(files.value(url));
    return diskFiles;
}

QStringList DiskResources::ResourceFiles() const
{
    QStringList names;
    names.reserve(files.size() + generated.size());
    for (auto it = files.constBegin(); it != files.constEnd(); ++it)
        names.append(it.key().mid(3)); // "qrc:/a" is ":/a"
    for (auto it = generated.constBegin(); it != generated.constEnd(); ++it)
        names.append(it.key().mid(3));
    names.sort();
    return names;
}

// What was read ahead, by disk file, guarded by one lock. A file is claimed by whoever comes
// first, a reader or Contains(), and is never read ahead after that; Contains() waits only for a
// file that a reader is reading, so a file behind two resources is read again for the second.
// The standard lock and condition are used, which thread sanitizers see through, where they
// cannot see into Qt's.
struct DiskBackedStorage::ReadAheadState {
    struct Read {
        bool loaded = false;
        QByteArray bytes;
    };
    std::mutex lock;
    QSet<QString> claimed;
    QSet<QString> beingRead;
    QHash<QString, Read> ready;
    qint64 unclaimedBytes = 0;
    qint64 maxUnclaimedBytes = 0;
    MemoryBudget* memory = nullptr;
    bool stop = false;
    std::condition_variable readOne;
    QStringList files;
    QFuture<void> reading;
};

DiskBackedStorage::DiskBackedStorage(
    std::shared_ptr<IStorage> inner, const DiskResources& resources)
    : inner(std::move(inner))
    , resources(resources)
{
}

DiskBackedStorage::~DiskBackedStorage()
{
    StopReadingAhead();
}

bool DiskBackedStorage::Read(const QString& file, QByteArray& bytes)
{
    const auto read = Factory().CreateStorage();
    if (!Factory().CreateLoader()->Load(file, *read))
        return false;
    bytes = read->Value(file);
    return true;
}

void DiskBackedStorage::ReadAhead(qint64 maxUnclaimedBytes, MemoryBudget* memory)
{
    StopReadingAhead();
    ahead = std::make_unique<ReadAheadState>();
    ReadAheadState& state = *ahead;
    state.maxUnclaimedBytes = maxUnclaimedBytes;
    state.memory = memory;
    state.files = resources.Files();
    state.reading = QtConcurrent::map(state.files, [&state](const QString& file) {
        // A file is counted before it is read, so that the readers together cannot pass the
        // bounds. One too large to fit is left to the walk, which would wait for it anyway: read
        // ahead and never reached, it would be held for nothing.
        const qint64 size = QFileInfo(file).size();
        {
            const std::lock_guard<std::mutex> locked(state.lock);
            if (state.stop || state.claimed.contains(file)
                || state.unclaimedBytes + size > state.maxUnclaimedBytes
                || (state.memory && !state.memory->TryTake(size)))
                return;
            state.claimed.insert(file);
            state.beingRead.insert(file);
            state.unclaimedBytes += size;
        }
        ReadAheadState::Read read;
        bool enough = true;
        try {
            read.loaded = DiskBackedStorage::Read(file, read.bytes);
        } catch (const std::bad_alloc&) {
            enough = false;
        }
        const std::lock_guard<std::mutex> locked(state.lock);
        state.beingRead.remove(file);
        // The file may have changed size since it was counted.
        state.unclaimedBytes += read.bytes.size() - size;
        if (state.memory)
            state.memory->Take(read.bytes.size() - size);
        if (enough) {
            state.ready.insert(file, read);
        } else {
            // Left to the walk, which reads the file itself and says that memory ran out.
            state.claimed.remove(file);
        }
        state.readOne.notify_all();
    });
}

void DiskBackedStorage::StopReadingAhead()
{
    if (!ahead)
        return;
    {
        const std::lock_guard<std::mutex> locked(ahead->lock);
        ahead->stop = true;
    }
    ahead->reading.waitForFinished();
    if (ahead->memory)
        ahead->memory->Give(ahead->unclaimedBytes);
    ahead.reset();
}

QStringList DiskBackedStorage::Keys() const
{
    return inner->Keys();
}

bool DiskBackedStorage::Contains(const QString& name) const
{
    if (inner->Contains(name))
        return true;
    const QString url = Canonical(name);
    const QString file = resources.FileOf(url);
    if (file.isEmpty()) {
        const QByteArray generated = resources.GeneratedOf(url);
        if (generated.isNull())
            return false;
        inner->Insert(name, generated);
        return true;
    }
    QByteArray bytes;
    bool loaded = false;
    bool readAhead = false;
    if (ahead) {
        // A file that is being read ahead is waited for, rather than read a second time.
        std::unique_lock<std::mutex> locked(ahead->lock);
        for (;;) {
            const auto ready = ahead->ready.find(file);
            if (ready != ahead->ready.end()) {
                loaded = ready->loaded;
                bytes = ready->bytes;
                ahead->unclaimedBytes -= bytes.size();
                if (ahead->memory)
                    ahead->memory->Give(bytes.size());
                ahead->ready.erase(ready);
                readAhead = true;
                break;
            }
            if (!ahead->beingRead.contains(file)) {
                ahead->claimed.insert(file);
                break;
            }
            ahead->readOne.wait(locked);
        }
    }
    if (!readAhead)
        loaded = Read(file, bytes);
    if (!loaded)
        return false;
    inner->Insert(name, bytes);
    return true;
}

void DiskBackedStorage::Insert(const QString& name, const QByteArray& bytes)
{
    inner->Insert(name, bytes);
}

QByteArray DiskBackedStorage::Value(const QString& name) const
{
    return inner->Value(name);
}

QByteArray& DiskBackedStorage::Entry(const QString& name)
{
    return inner->Entry(name);
}

} // namespace Orvanta::Tessary::Tool
