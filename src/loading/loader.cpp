#include "loader.h"

#include <QFile>
#include <QFileInfo>
#include <QResource>

#include <limits>

namespace Orvanta::Tessary {

namespace {

// Every "qrc:/" becomes ":/", as QString::replace does it, without copying a path that holds none.
QString FileNameOf(const QString& path)
{
    const QLatin1String scheme("qrc:/");
    int at = path.indexOf(scheme);
    if (at == -1)
        return path;
    QString fileName;
    fileName.reserve(path.size());
    int from = 0;
    do {
        fileName.append(path.midRef(from, at - from)).append(QLatin1String(":/"));
        from = at + scheme.size();
        at = path.indexOf(scheme, from);
    } while (at != -1);
    fileName.append(path.midRef(from));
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
        // A compressed resource that does not decompress fails to open through QFile, too.
        QByteArray uncompressed = resource.uncompressedData();
        if (uncompressed.isNull())
            return false;
        bytes.swap(uncompressed);
        return true;
    }
    const qint64 size = resource.size();
    if (size > std::numeric_limits<int>::max())
        return false;
    // An empty resource reads as a null byte array, as QFile::readAll gives it.
    bytes = size == 0 ? QByteArray()
                      : QByteArray(reinterpret_cast<const char*>(resource.data()), int(size));
    return true;
}

} // namespace

bool Loader::Load(const QString& path, IStorage& storage)
{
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
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll();
    return true;
}

} // namespace Orvanta::Tessary
