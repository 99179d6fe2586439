#include "loader.h"

#include <QFile>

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
    // QFile warns on stderr when asked to open an empty name; the library prints nothing.
    if (fileName.isEmpty())
        return false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll();
    return true;
}

} // namespace Orvanta::Tessary
