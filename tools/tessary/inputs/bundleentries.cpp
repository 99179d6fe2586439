#include "inputs/bundleentries.h"

#include "model/resourceurl.h"

#include <QResource>
#include <QtEndian>

#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <limits>
#include <memory>

namespace Orvanta::Tessary::Tool {

namespace {

// QResource tells a folder apart only to classes derived from it.
struct ResourceEntry : QResource {
    using QResource::isDir;
    using QResource::QResource;
};

// As inputs/rccvalidator.cpp holds zstd's window, which every bundle that passed keeps within.
constexpr int zstdWindowLogMax = 23;

// The most bytes one QByteArray holds, as the library's loader counts them.
using ByteCount = decltype(QByteArray().size());
constexpr qint64 maxArrayBytes = sizeof(ByteCount) < sizeof(qint64)
    ? qint64(std::numeric_limits<int>::max()) - qint64(sizeof(QArrayData)) - 1
    : std::numeric_limits<qint64>::max();

bool Inflated(const uchar* data, qint64 size, const std::function<bool(const char*, qint64)>& take)
{
    // qCompress's layout, as rcc stores it: the expanded size, then one zlib stream.
    if (size < 4)
        return false;
    const qint64 declared = qFromBigEndian<quint32>(data);
    z_stream stream {};
    if (inflateInit(&stream) != Z_OK)
        return false;
    const std::unique_ptr<z_stream, int (*)(z_stream*)> end(&stream, inflateEnd);
    const std::unique_ptr<char[]> window(new char[size_t(entryPieceBytes)]);
    qint64 offered = 4;
    qint64 expanded = 0;
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        // zlib takes at most 4 GiB a call.
        if (stream.avail_in == 0 && offered < size) {
            const qint64 piece = std::min<qint64>(size - offered, 1 << 30);
            stream.next_in = const_cast<Bytef*>(data + offered);
            stream.avail_in = uInt(piece);
            offered += piece;
        }
        stream.next_out = reinterpret_cast<Bytef*>(window.get());
        stream.avail_out = uInt(entryPieceBytes);
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END)
            return false;
        const qint64 got = entryPieceBytes - qint64(stream.avail_out);
        if (got == 0 && status == Z_OK && stream.avail_in == 0 && offered == size)
            return false;
        expanded += got;
        if (got > 0 && !take(window.get(), got))
            return false;
    }
    return expanded == declared;
}

bool Unzstd(const uchar* data, qint64 size, const std::function<bool(const char*, qint64)>& take)
{
    const std::unique_ptr<ZSTD_DStream, size_t (*)(ZSTD_DStream*)> stream(
        ZSTD_createDStream(), ZSTD_freeDStream);
    if (!stream
        || ZSTD_isError(
            ZSTD_DCtx_setParameter(stream.get(), ZSTD_d_windowLogMax, zstdWindowLogMax)))
        return false;
    const std::unique_ptr<char[]> window(new char[size_t(entryPieceBytes)]);
    ZSTD_inBuffer input { data, size_t(size), 0 };
    for (;;) {
        ZSTD_outBuffer output { window.get(), size_t(entryPieceBytes), 0 };
        const size_t consumedBefore = input.pos;
        const size_t result = ZSTD_decompressStream(stream.get(), &output, &input);
        if (ZSTD_isError(result))
            return false;
        if (output.pos > 0 && !take(window.get(), qint64(output.pos)))
            return false;
        if (result == 0)
            return input.pos == input.size;
        if (output.pos == 0 && input.pos == consumedBefore)
            return false;
    }
}

} // namespace

const void* SharedDataOf(const QString& file)
{
    const ResourceEntry entry(file);
    return entry.isValid() && !entry.isDir() ? entry.data() : nullptr;
}

bool ReadEntryInPieces(const QString& file, const std::function<bool(const char*, qint64)>& take)
{
    const ResourceEntry entry(file);
    if (!entry.isValid() || entry.isDir())
        return false;
    const uchar* data = entry.data();
    const qint64 size = entry.size();
    switch (entry.compressionAlgorithm()) {
    case QResource::ZlibCompression:
        return Inflated(data, size, take);
    case QResource::ZstdCompression:
        return Unzstd(data, size, take);
    case QResource::NoCompression:
        break;
    }
    for (qint64 at = 0; at < size; at += entryPieceBytes) {
        if (!take(reinterpret_cast<const char*>(data) + at, std::min(entryPieceBytes, size - at)))
            return false;
    }
    return true;
}

BundleBackedStorage::BundleBackedStorage(std::shared_ptr<IStorage> inner)
    : inner(std::move(inner))
{
}

QStringList BundleBackedStorage::Keys() const
{
    return inner->Keys();
}

bool BundleBackedStorage::Contains(const QString& name) const
{
    if (inner->Contains(name))
        return true;
    const QString fileName = FileNameOf(name);
    if (!fileName.startsWith(QLatin1Char(':')))
        return false;
    const ResourceEntry entry(fileName);
    if (!entry.isValid() || entry.isDir())
        return false;
    QByteArray bytes;
    if (entry.compressionAlgorithm() == QResource::NoCompression) {
        const qint64 size = entry.size();
        if (size > maxArrayBytes)
            return false;
        // An empty resource reads as a null byte array, as the loader gives it.
        if (size > 0)
            bytes = QByteArray::fromRawData(
                reinterpret_cast<const char*>(entry.data()), ByteCount(size));
    } else {
        if (entry.uncompressedSize() > maxArrayBytes)
            return false;
        const std::lock_guard<std::mutex> locked(lock);
        const auto shared = expanded.constFind(entry.data());
        if (shared != expanded.constEnd()) {
            bytes = shared.value();
        } else {
            // The loader fails a compressed resource that does not expand, and so is it left.
            bytes = entry.uncompressedData();
            if (bytes.isNull())
                return false;
            expanded.insert(entry.data(), bytes);
        }
    }
    inner->Insert(name, bytes);
    return true;
}

void BundleBackedStorage::Insert(const QString& name, const QByteArray& bytes)
{
    inner->Insert(name, bytes);
}

QByteArray BundleBackedStorage::Value(const QString& name) const
{
    return inner->Value(name);
}

QByteArray& BundleBackedStorage::Entry(const QString& name)
{
    return inner->Entry(name);
}

} // namespace Orvanta::Tessary::Tool
