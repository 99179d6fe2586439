#ifndef TESSARY_TOOL_UTIL_COMPAT_H
#define TESSARY_TOOL_UTIL_COMPAT_H

// What Qt 5 and Qt 6 spell differently, in one place, so that the rest of the tool reads the same
// on both.

#include <QCryptographicHash>
#include <QTextStream>

namespace Orvanta::Tessary::Tool {

/** Makes @p stream write UTF-8, whatever the locale says; Qt 6 has no other default. */
inline void WriteUtf8(QTextStream& stream)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    stream.setEncoding(QStringConverter::Utf8);
#else
    stream.setCodec("UTF-8");
#endif
}

/** Adds @p size bytes at @p bytes to @p hash, which Qt 5 counts in an int. */
inline void AddToHash(QCryptographicHash& hash, const char* bytes, qint64 size)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    hash.addData(QByteArrayView(bytes, size));
#else
    hash.addData(bytes, int(size));
#endif
}

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_UTIL_COMPAT_H
