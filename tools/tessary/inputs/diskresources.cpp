#include "inputs/diskresources.h"

#include "model/resourceurl.h"
#include "util/confinement.h"
#include "util/memorybudget.h"

#include <tessary/factory.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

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

QStringList DiskResources::Urls() const
{
    QStringList urls = files.keys();
    urls.sort();
    return urls;
}

QStringList DiskResources::Files() const
{
    const QStringList urls = Urls();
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

// What is read ahead, by resource. A resource's file is claimed by whoever comes first, a reader
// or Contains(), and is never read ahead after that; Contains() waits only for a file that a
// reader is reading. The readers take the resources in their order, each the next that none has
// taken, and hand one over by its state alone: the lock is taken only to wake a Contains() that
// waits, so that thousands of small files cost no wake-ups. The standard lock and condition are
// used, which thread sanitizers see through, where they cannot see into Qt's.
struct DiskBackedStorage::ReadAheadState {
    enum State : int { Free, Reading, Ready, Taken };
    struct Read {
        bool loaded = false;
        QByteArray bytes;
    };

    explicit ReadAheadState(const DiskResources& resources)
        : urls(resources.Urls())
        , states(size_t(urls.size()))
        , reads(size_t(urls.size()))
    {
        files.reserve(urls.size());
        for (const QString& url : std::as_const(urls))
            files.append(resources.FileOf(url));
    }

    void Run()
    {
        ReadAll();
        // What the readers did is seen by whoever waits for them through this, as a sanitizer
        // cannot see into Qt's futures.
        finished.fetch_add(1, std::memory_order_release);
    }

    void ReadAll()
    {
        while (!stop.load(std::memory_order_relaxed)) {
            const qsizetype at = next.fetch_add(1, std::memory_order_relaxed);
            if (at >= files.size())
                return;
            // A file is counted before it is read, so that the readers together cannot pass the
            // bounds. One too large to fit is left to the walk, which would wait for it anyway:
            // read ahead and never reached, it would be held for nothing.
            const qint64 size = QFileInfo(files.at(at)).size();
            if (!Reserve(size))
                continue;
            int free = Free;
            if (!states[size_t(at)].compare_exchange_strong(free, Reading)) {
                Release(size);
                continue;
            }
            Read read;
            try {
                read.loaded = DiskBackedStorage::Read(files.at(at), read.bytes);
            } catch (const std::bad_alloc&) {
                // Left to the walk, which reads the file itself and says that memory ran out.
                Release(size);
                Hand(at, Free);
                continue;
            }
            // The file may have changed size since it was counted.
            unclaimedBytes += read.bytes.size() - size;
            if (memory)
                memory->Take(read.bytes.size() - size);
            reads[size_t(at)] = std::move(read);
            Hand(at, Ready);
        }
    }

    // Counts @p size against both bounds, when both have room for it.
    bool Reserve(qint64 size)
    {
        qint64 now = unclaimedBytes.load();
        do {
            if (now + size > maxUnclaimedBytes)
                return false;
        } while (!unclaimedBytes.compare_exchange_weak(now, now + size));
        if (memory && !memory->TryTake(size)) {
            unclaimedBytes -= size;
            return false;
        }
        return true;
    }

    void Release(qint64 size)
    {
        unclaimedBytes -= size;
        if (memory)
            memory->Give(size);
    }

    // Sets the state of a file that this reader was reading, and wakes whoever waits for it.
    void Hand(qsizetype at, State state)
    {
        states[size_t(at)].store(state);
        if (waiting.load() > 0) {
            const std::lock_guard<std::mutex> locked(lock);
            readOne.notify_all();
        }
    }

    // Claims the file of @p url for the caller: true with what a reader read, false when the
    // caller reads it.
    bool Claim(const QString& url, Read& read)
    {
        const auto found = std::lower_bound(urls.cbegin(), urls.cend(), url);
        if (found == urls.cend() || *found != url)
            return false;
        const size_t at = size_t(found - urls.cbegin());
        std::atomic<int>& state = states[at];
        int now = state.load();
        for (;;) {
            if (now == Reading) {
                std::unique_lock<std::mutex> locked(lock);
                ++waiting;
                readOne.wait(locked, [&] { return state.load() != Reading; });
                --waiting;
                now = state.load();
                continue;
            }
            if (now == Taken)
                return false;
            const int was = now;
            if (!state.compare_exchange_weak(now, Taken))
                continue;
            if (was == Free)
                return false;
            read = std::exchange(reads[at], Read());
            unclaimedBytes -= read.bytes.size();
            if (memory)
                memory->Give(read.bytes.size());
            return true;
        }
    }

    const QStringList urls; // sorted
    QStringList files; // the disk file of each of urls
    std::vector<std::atomic<int>> states; // for each of urls
    std::vector<Read> reads; // for each of urls, its reader's until it is Ready
    std::atomic<qsizetype> next { 0 };
    std::atomic<qint64> unclaimedBytes { 0 };
    qint64 maxUnclaimedBytes = 0;
    MemoryBudget* memory = nullptr;
    std::atomic<bool> stop { false };
    std::atomic<int> waiting { 0 }; // how many Contains() wait for a reader
    std::atomic<int> finished { 0 }; // how many readers are done
    std::mutex lock;
    std::condition_variable readOne;
    QVector<QFuture<void>> readers;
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
    ahead = std::make_unique<ReadAheadState>(resources);
    ReadAheadState& state = *ahead;
    state.maxUnclaimedBytes = maxUnclaimedBytes;
    state.memory = memory;
    const int readers
        = std::min<qsizetype>(QThreadPool::globalInstance()->maxThreadCount(), state.files.size());
    for (int i = 0; i < readers; ++i)
        state.readers.append(QtConcurrent::run([&state] { state.Run(); }));
}

void DiskBackedStorage::StopReadingAhead()
{
    if (!ahead)
        return;
    ahead->stop = true;
    for (QFuture<void>& reader : ahead->readers)
        reader.waitForFinished();
    while (ahead->finished.load(std::memory_order_acquire) < ahead->readers.size())
        QThread::yieldCurrentThread();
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
    ReadAheadState::Read read;
    const bool readAhead = ahead && ahead->Claim(url, read);
    bool loaded = read.loaded;
    QByteArray bytes = read.bytes;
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
