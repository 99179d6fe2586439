#include "util/files.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>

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

bool ReadJsonObject(
    const QString& fileName, QJsonObject& object, JsonFileError& error, QByteArray* bytes)
{
    QByteArray read;
    if (!ReadRegularFile(fileName, read, error.reason)) {
        error.kind = JsonFileError::Kind::Unreadable;
        return false;
    }
    if (bytes)
        *bytes = read;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(read, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        error.kind = JsonFileError::Kind::NotJson;
        error.reason = parseError.errorString();
        error.offset = parseError.offset;
        return false;
    }
    if (!document.isObject()) {
        error.kind = JsonFileError::Kind::NotObject;
        return false;
    }
    object = document.object();
    return true;
}

} // namespace Orvanta::Tessary::Tool
