#include "gather/storedsizes.h"

#include "model/resourceurl.h"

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
#include <new>
#include <vector>

namespace Orvanta::Tessary::Tool {

namespace {

// rcc stores a file compressed only when compressing gains at least this percentage of its size.
constexpr int rccThreshold = 70;

// At most this many bytes are read from the disk to be estimated ahead of the walk.
constexpr qint64 maxEarlyBytes = qint64(256) << 20;

} // namespace

qint64 EstimatedStoredSize(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return 0;
    // rcc stores what qCompress gives, zlib's stream behind four bytes of length, and keeps it
    // only when 100 * (size - compressed) / size, in whole percent, reaches the threshold: when
    // the compressed bytes are at most this many. So zlib may stop as soon as its output would
    // pass that, which it soon does for images and the like, and the answer is the same.
    const qint64 size = bytes.size();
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
    if (!stream.ok || deflateReset(&stream.z) != Z_OK) {
        const qint64 compressed = qCompress(bytes).size();
        return compressed <= mostKept ? compressed : size;
    }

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
        // zlib takes at most 4 GiB a call, so larger inputs are offered in pieces.
        if (stream.z.avail_in == 0 && offered < size) {
            const qint64 piece = std::min<qint64>(size - offered, 1 << 30);
            stream.z.next_in
                = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData() + offered));
            stream.z.avail_in = uInt(piece);
            offered += piece;
        }
        stream.z.next_out = reinterpret_cast<Bytef*>(scratch.data());
        stream.z.avail_out = uInt(std::min(scratchSize, streamLimit - qint64(stream.z.total_out)));
        status = deflate(&stream.z, offered == size ? Z_FINISH : Z_NO_FLUSH);
    }
    return status == Z_STREAM_END ? lengthBytes + qint64(stream.z.total_out) : size;
}

// The files estimated ahead, each by one of a few threads of its own pool: the global pool may be
// busy reading the files for the walk. Each thread takes every n-th file, so that the files are
// done about in their order.
struct StoredSizes::Early {
    struct Estimate {
        qint64 size = -1; // of the bytes estimated; -1 for a file not estimated
        qint64 stored = 0;
    };

    explicit Early(const QStringList& files)
        : files(files)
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
            try {
                const QByteArray bytes = file.readAll();
                if (bytes.size() == size)
                    estimates[size_t(i)] = { size, EstimatedStoredSize(bytes) };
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
    QHash<QString, int> indexOf;
    std::vector<Estimate> estimates;
    std::atomic<bool> stop { false };
    std::atomic<qint64> budget { maxEarlyBytes };
    QThreadPool pool;
    QVector<QFuture<void>> work;
};

StoredSizes::StoredSizes(const QStringList& likelyFiles)
    : early(likelyFiles.isEmpty() ? nullptr : std::make_unique<Early>(likelyFiles))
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
