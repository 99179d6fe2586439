#include "util/files.h"

#include <QFile>
#include <QFileInfo>

namespace Orvanta::Tessary::Tool {

bool ReadRegularFile(const QString& fileName, QByteArray& bytes, QString& reason)
{
    const QFileInfo info(fileName);
    if (!info.exists()) {
        reason = QStringLiteral("there is no such file");
        return false;
    }
    if (!info.isFile()) {
        reason = QStringLiteral("not a regular file");
        return false;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        reason = file.errorString();
        return false;
    }
    const qint64 size = file.size();
    bytes = file.readAll();
    if (file.error() != QFileDevice::NoError || bytes.size() < size) {
        reason = file.error() != QFileDevice::NoError ? file.errorString()
                                                      : QStringLiteral("the read stopped short");
        return false;
    }
    return true;
}

} // namespace Orvanta::Tessary::Tool
