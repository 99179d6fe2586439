#ifndef TESSARY_TOOL_UTIL_FILES_H
#define TESSARY_TOOL_UTIL_FILES_H

// Reading the files that the user names: configs, baselines, reports. What a bundle serves from
// the disk is read by inputs/diskresources.h instead.

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace Orvanta::Tessary::Tool {

/**
 * Reads the whole of @p fileName, which must be a regular file: a FIFO or a device such as
 * /dev/zero could block or never end. False with @p reason (no file name in it) when the file is
 * not one, cannot be opened, or reads short.
 */
bool ReadRegularFile(const QString& fileName, QByteArray& bytes, QString& reason);

/** Why ReadJsonObject() failed, for its caller to say in its own words. */
struct JsonFileError {
    enum class Kind {
        Unreadable, // ReadRegularFile() failed
        NotJson,
        NotObject, // JSON, but an array or a single value
    };
    Kind kind = Kind::Unreadable;
    QString reason; // ReadRegularFile()'s for Unreadable, the parser's for NotJson
    qsizetype offset = 0; // where the parser stopped, for NotJson
};

/**
 * Reads @p fileName as ReadRegularFile() does, and parses it as one JSON object. False with
 * @p error when it cannot. @p bytes, when given, receives what was read, for a caller that points
 * into it.
 */
bool ReadJsonObject(const QString& fileName, QJsonObject& object, JsonFileError& error,
    QByteArray* bytes = nullptr);

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_UTIL_FILES_H
