#include "loader.h"

#include "storage/storage.h"

#include <QFile>
#include <QFileInfo>
#include <QResource>

#include <limits>

namespace Orvanta::Tessary {

namespace {

using ByteCount = decltype(QByteArray().size());

// The most bytes one QByteArray holds. Qt 5 counts them in an int that must also cover the array's
// header and its terminating zero, which is where QIODevice::readAll gives up and answers nothing;
// Qt 6 counts them in a qsizetype, and memory runs out first.
constexpr qint64 maxResourceSize = sizeof(ByteCount) < sizeof(qint64)
    ? qint64(std::numeric_limits<int>::max()) - qint64(sizeof(QArrayData)) - 1
    : std::numeric_limits<qint64>::max();

// Every "qrc:/" becomes ":/", as QString::replace does it, without copying a path that holds none.
QString FileNameOf(const QString& path)
{
    const QLatin1String scheme("qrc:/");
    qsizetype at = path.indexOf(scheme);
    if (at == -1)
        return path;
    QString fileName;
    fileName.reserve(path.size());
    qsizetype from = 0;
    do {
        fileName.append(QStringView(path).mid(from, at - from)).append(QLatin1String(":/"));
        from = at + scheme.size();
        at = path.indexOf(scheme, from);
    } while (at != -1);
    fileName.append(QStringView(path).mid(from));
    return fileName;
}

// A name that begins with ':' is one that QFile hands to Qt's resource system, so the resource is
// read from there directly: one lookup, and no file object for a reference that is missing. The
// bytes are copied out of the bundle, which may be unregistered while the storage lives on.
bool ReadQtResource(const QString& fileName, QByteArray& bytes)
{
    // QResource tells a folder apart only to classes derived from it.
    struct Resource : QResource {
        using QResource::isDir;
        using QResource::QResource;
    };
    const Resource resource(fileName);
    if (!resource.isValid() || resource.isDir())
        return false;
    if (resource.compressionAlgorithm() != QResource::NoCompression) {
        if (resource.uncompressedSize() > maxResourceSize)
            return false;
        // A compressed resource that does not decompress fails to open through QFile, too.
        QByteArray uncompressed = resource.uncompressedData();
        if (uncompressed.isNull())
            return false;
        bytes.swap(uncompressed);
        return true;
    }
    const qint64 size = resource.size();
    if (size > maxResourceSize)
        return false;
    // An empty resource reads as a null byte array, as QFile::readAll gives it.
    bytes = size == 0 ? QByteArray()
                      : QByteArray(reinterpret_cast<const char*>(resource.data()), ByteCount(size));
    return true;
}

} // namespace

bool Loader::Load(const QString& path, IStorage& storage)
{
    if (auto* own = dynamic_cast<Storage*>(&storage))
        return own->Load(path, &ReadResource) != nullptr;
    if (storage.Contains(path))
        return true;
    QByteArray bytes;
    if (!ReadResource(path, bytes))
        return false;
    storage.Insert(path, bytes);
    return true;
}

bool Loader::ReadResource(const QString& path, QByteArray& bytes)
{
    const QString fileName = FileNameOf(path);
    // QFile would warn on stderr about an empty name.
    if (fileName.isEmpty())
        return false;
    if (fileName.startsWith(QLatin1Char(':')))
        return ReadQtResource(fileName, bytes);
    // Only regular files are read from disk: a FIFO would block the open and the read, a device
    // such as /dev/zero never ends, and a folder has no bytes, so none of them is opened.
    if (!QFileInfo(fileName).isFile())
        return false;
    QFile file(fileName);
    // A file too large for one byte array would read as nothing at all, which is no success.
    if (!file.open(QIODevice::ReadOnly) || file.size() > maxResourceSize)
        return false;
    const qint64 size = file.size();
    // readAll() would grow its array to the next power of two, which the storage then keeps; an
    // array of the file's own size holds it exactly. A file whose size is unknown, such as one of
    // /proc, is read to its end.
    QByteArray read;
    if (size > 0) {
        read = QByteArray(ByteCount(size), Qt::Uninitialized);
        const qint64 got = file.read(read.data(), size);
        read.resize(ByteCount(qMax<qint64>(got, 0)));
    } else {
        read = file.readAll();
    }
    // A read that fails part-way, or gives less than the file held when it was opened, would
    // store a resource cut short; that is a failed load, not a short resource.
    if (file.error() != QFileDevice::NoError || read.size() < size)
        return false;
    bytes.swap(read);
    return true;
}

} // namespace Orvanta::Tessary
