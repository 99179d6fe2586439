#ifndef TESSARY_TOOL_MODEL_RESOURCEURL_H
#define TESSARY_TOOL_MODEL_RESOURCEURL_H

// How a resource is named: its canonical URL, the ":/" file name a loader opens, and the text a
// loader reads from its bytes. Resolving one resource's reference against another is the
// resolver's, in gather/.

#include <QString>
#include <QStringView>
#include <QUrl>

namespace Orvanta::Tessary::Tool {

/**
 * The canonical form of a resource or disk path: "qrc:/x" for "qrc:/x", "qrc:///x", "qrc:x" and
 * ":/x", a clean absolute path for a disk file, and any other URL as it stands.
 */
QString Canonical(const QString& path);

/** Whether @p url lies under @p prefix: starts with it, or is the folder that a prefix ending in
 * '/' names ("qrc:/theme" under "qrc:/theme/"). */
bool UnderPrefix(const QString& url, const QString& prefix);

/** "qrc:/a/b.qml" for ":/a/b.qml"; disk paths are kept. */
QString UrlOfFile(const QString& file);

/** The file name a loader opens for a path: every "qrc:/" in it becomes ":/". */
QString FileNameOf(const QString& path);

/** The text a loader hands to its finder for these bytes: UTF-8 up to the first zero byte. */
QString DecodeResource(const QByteArray& bytes);

/**
 * Whether @p path is one or more plain segments with a slash between: no empty segment, no "." or
 * "..", and only letters, digits and the few marks that QUrl keeps as they are, so that resolving
 * it removes nothing.
 */
bool PlainSegments(QStringView path);

/** Whether @p path is a "qrc:/" URL of plain segments, canonical already. */
bool PlainlyCanonical(const QString& path);

/** A URL as QUrl reads it, with ":/x" taken as the "qrc:/x" it stands for. */
QUrl ParseUrl(const QString& value);

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_MODEL_RESOURCEURL_H
