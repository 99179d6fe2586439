#include "loader.h"

#include <QFile>
#include <QFileInfo>

namespace Orvanta::Tessary {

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
    QString fileName = path;
    fileName.replace(QLatin1String("qrc:/"), QLatin1String(":/"), Qt::CaseSensitive);
    // Only resources and regular files are read. A FIFO would block the open and the read, a device
    // such as /dev/zero never ends, and a folder has no bytes; none of them is opened. An empty
    // name is refused here too, since QFile would warn about it on stderr.
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll();
    return true;
}

} // namespace Orvanta::Tessary
