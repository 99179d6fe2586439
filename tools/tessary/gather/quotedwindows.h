#ifndef TESSARY_TOOL_GATHER_QUOTEDWINDOWS_H
#define TESSARY_TOOL_GATHER_QUOTEDWINDOWS_H

// The library's quoted-URL search over a resource's bytes a window at a time, for the texts that
// no scanner reads, so that no whole UTF-16 copy of a large one is made. Which texts those are is
// the walk's, in gather/qmlwalk.cpp.

#include "util/text.h"

#include <tessary/interfaces.h>

#include <QByteArray>
#include <QStringList>
#include <QVector>

namespace Orvanta::Tessary::Tool {

/** About the size of a window, in bytes: small beside a large text, large beside a match. */
constexpr qsizetype quotedWindowBytes = qsizetype(1) << 20;

/**
 * What @p finder answers for DecodeResource(@p bytes), asked of windows of about @p windowBytes
 * bytes and joined. The windows are cut only where no match of the library's default patterns
 * can span, so @p finder must have those patterns alone, as the default finder does.
 */
QStringList FindQuotedInWindows(
    const QByteArray& bytes, const IFinder& finder, qsizetype windowBytes = quotedWindowBytes);

/**
 * Where each of @p strings first stands in DecodeResource(@p bytes), as PositionOf() says for the
 * offset that QString::indexOf() gives, and the start for one that does not occur; decoded a
 * window of about @p windowBytes bytes at a time.
 */
QVector<TextPosition> LocateInWindows(
    const QByteArray& bytes, const QStringList& strings, qsizetype windowBytes = quotedWindowBytes);

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_GATHER_QUOTEDWINDOWS_H
