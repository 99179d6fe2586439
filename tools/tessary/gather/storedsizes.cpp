#include "gather/storedsizes.h"

#include "model/resourceurl.h"
#include "util/memorybudget.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QResource>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>
#include <QtConcurrent/QtConcurrentRun>

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <new>
#include <vector>

namespace Orvanta::Tessary::Tool {

namespace {

// rcc stores a file compressed only when compressing gains at least this percentage of its size.
constexpr int rccThreshold = 70;

// At most this many bytes are read from the disk to be estimated ahead of the walk.
constexpr qint64 maxEarlyBytes = qint64(256) << 20;

// Each of them is read in windows of this size.
constexpr qint64 windowBytes = qint64(1) << 20;

} // namespace

namespace {

// The next piece of a file's bytes for the estimate, set in @p data and @p length; false when the
// bytes cannot be had.
using NextPiece = std::function<bool(const char*& data, qint64& length)>;

// What rcc would store for @p size bytes, handed over by @p next in pieces as zlib asks for them;
// -1 when @p next fails.
qint64 StoredSizeOf(qint64 size, const NextPiece& next)
{
    if (size == 0)
        return 0;
    // rcc stores what qCompress gives, zlib's stream behind four bytes of length, and keeps it
    // only when 100 * (size - compressed) / size, in whole percent, reaches the threshold: when
    // the compressed bytes are at most this many. So zlib may stop as soon as its output would
    // pass that, which it soon does for images and the like, and the answer is the same.
    const qint64 mostKept = size * (100 - rccThreshold) / 100;
    constexpr qint64 lengthBytes = 4;
    if (mostKept <= lengthBytes)
        return size;

    // One stream for each thread, reset for each file: setting one up clears its tables, which
    // for small files costs more than compressing them.
    struct Stream {
        Stream() { ok = deflateInit(&z, Z_DEFAULT_COMPRESSION) == Z_OK; }
        ~Stream()
        {
            if (ok)
                deflateEnd(&z);
        }
        z_stream z {};
        bool ok = false;
    };
    thread_local Stream stream;
    if (!stream.ok || deflateReset(&stream.z) != Z_OK)
        return -1;

    // Only the count of bytes matters, so what zlib writes goes into one small scratch buffer.
    constexpr qint64 scratchSize = 64 * 1024;
    thread_local QByteArray scratch(int(scratchSize), Qt::Uninitialized);
    const qint64 streamLimit = mostKept - lengthBytes;
    // A reset leaves the input where the last file stopped, which may have been early.
    stream.z.next_in = nullptr;
    stream.z.avail_in = 0;
    qint64 offered = 0;
    int status = Z_OK;
    while (status == Z_OK && qint64(stream.z.total_out) < streamLimit) {
        if (stream.z.avail_in == 0 && offered < size) {
            const char* data = nullptr;
            qint64 length = 0;
            if (!next(data, length) || length <= 0 || length > size - offered)
                return -1;
            stream.z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
            stream.z.avail_in = uInt(length);
            offered += length;
        }
        stream.z.next_out = reinterpret_cast<Bytef*>(scratch.data());
        stream.z.avail_out = uInt(std::min(scratchSize, streamLimit - qint64(stream.z.total_out)));
        status = deflate(&stream.z, offered == size ? Z_FINISH : Z_NO_FLUSH);
    }
    return status == Z_STREAM_END ? lengthBytes + qint64(stream.z.total_out) : size;
}

// What rcc would store for the disk file @p file, read in windows of @p window bytes; -1 when it
// cannot be read whole or its size is not @p size.
qint64 StoredSizeOfFile(QFile& file, qint64 size, QByteArray& window)
{
    qint64 read = 0;
    return StoredSizeOf(size, [&](const char*& data, qint64& length) {
        const qint64 got = file.read(window.data(), std::min<qint64>(window.size(), size - read));
        if (got <= 0)
            return false;
        read += got;
        data = window.constData();
        length = got;
        return true;
    });
}

} // namespace

qint64 EstimatedStoredSize(const QByteArray& bytes)
{
    qint64 offered = 0;
    const qint64 estimate
        = StoredSizeOf(bytes.size(), [&bytes, &offered](const char*& data, qint64& length) {
              // zlib takes at most 4 GiB a call, so larger inputs are offered in pieces.
              data = bytes.constData() + offered;
              length = std::min<qint64>(bytes.size() - offered, 1 << 30);
              offered += length;
              return true;
          });
    if (estimate >= 0)
        return estimate;
    const qint64 size = bytes.size();
    const qint64 compressed = qCompress(bytes).size();
    return compressed <= size * (100 - rccThreshold) / 100 ? compressed : size;
}

// The files estimated ahead, each by one of a few threads of its own pool: the global pool may be
// busy reading the files for the walk. Each thread takes every n-th file, so that the files are
// done about in their order.
struct StoredSizes::Early {
    struct Estimate {
        qint64 size = -1; // of the bytes estimated; -1 for a file not estimated
        qint64 stored = 0;
    };

    Early(const QStringList& files, MemoryBudget* memory)
        : files(files)
        , memory(memory)
        , estimates(size_t(files.size()))
    {
        for (int i = files.size() - 1; i >= 0; --i)
            indexOf.insert(files.at(i), i);
        // Half the cores, as the walk and its readers need the others meanwhile.
        const int threads = std::max(1, std::min(pool.maxThreadCount() / 2, int(files.size())));
        for (int first = 0; first < threads; ++first)
            work.append(QtConcurrent::run(&pool, [this, first, threads] { Run(first, threads); }));
    }
    ~Early() { Stop(); }

    void Run(int first, int step)
    {
        for (int i = first; i < files.size() && !stop.load(std::memory_order_relaxed); i += step) {
            QFile file(files.at(i));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            // Past the budget, a file is left for the bytes the walk loads.
            const qint64 size = file.size();
            if (budget.fetch_sub(size, std::memory_order_relaxed) < size)
                continue;
            // A file is read in windows, of which a thread holds one at a time.
            const BudgetShare share(memory, windowBytes);
            if (!share.Granted())
                continue;
            try {
                // No larger than the file, as most are small.
                QByteArray window(
                    int(std::max<qint64>(1, std::min(windowBytes, size))), Qt::Uninitialized);
                const qint64 stored = StoredSizeOfFile(file, size, window);
                if (stored >= 0)
                    estimates[size_t(i)] = { size, stored };
            } catch (const std::bad_alloc&) {
                // Left for the bytes the walk loads.
            }
        }
    }

    // Waits for the files being read; the others are left as they are.
    void Stop()
    {
        stop = true;
        for (QFuture<void>& thread : work)
            thread.waitForFinished();
    }

    const QStringList files;
    MemoryBudget* const memory;
    QHash<QString, int> indexOf;
    std::vector<Estimate> estimates;
    std::atomic<bool> stop { false };
    std::atomic<qint64> budget { maxEarlyBytes };
    QThreadPool pool;
    QVector<QFuture<void>> work;
};

StoredSizes::StoredSizes(const QStringList& likelyFiles, MemoryBudget* memory)
    : early(likelyFiles.isEmpty() ? nullptr : std::make_unique<Early>(likelyFiles, memory))
{
}

StoredSizes::~StoredSizes()
{
    estimates.waitForFinished();
}

void StoredSizes::WaitForLikelyFiles()
{
    if (!early)
        return;
    for (QFuture<void>& thread : early->work)
        thread.waitForFinished();
}

void StoredSizes::Estimate(Graph& graph, const IStorage& storage)
{
    if (early)
        early->Stop();
    // Compressing is what costs here, so the files not estimated yet are compressed on every core
    // at once, while the caller goes on; the storage is read from this thread only, and its bytes
    // are shared, not copied.
    QVector<QByteArray> bytes;
    for (int i = 0; i < graph.resources.size(); ++i) {
        Resource& resource = graph.resources[i];
        if (!resource.file.isEmpty()) {
            const QByteArray loaded = storage.Value(resource.path);
            // A file that is not as long as the bytes loaded changed after it was estimated: the
            // bytes are estimated instead.
            const int at = early ? early->indexOf.value(resource.file, -1) : -1;
            if (at >= 0 && early->estimates[size_t(at)].size == loaded.size()) {
                resource.storedSize = early->estimates[size_t(at)].stored;
                continue;
            }
            fromDisk.append(i);
            bytes.append(loaded);
            continue;
        }
        const QString fileName = FileNameOf(resource.path);
        if (!fileName.startsWith(QLatin1String(":/")))
            continue;
        const QResource registered(fileName);
        if (registered.isValid() && QFileInfo(fileName).isFile())
            resource.storedSize = registered.size();
    }
    early.reset();
    estimates = QtConcurrent::mapped(bytes, EstimatedStoredSize);
}

void StoredSizes::Note(Graph& graph)
{
    estimates.waitForFinished();
    for (int i = 0; i < fromDisk.size(); ++i)
        graph.resources[fromDisk.at(i)].storedSize = estimates.resultAt(i);
}

} // namespace Orvanta::Tessary::Tool
