#ifndef TESSARY_TOOL_SCAN_CSS_H
#define TESSARY_TOOL_SCAN_CSS_H

// The CSS scanner. The other kinds of text have their own scanners beside it.

#include "gather/scan/reference.h"
#include "gather/scan/textwindows.h"

namespace Orvanta::Tessary::Tool::Scan {

/**
 * The references in a style sheet: url(...) and @import. Offsets are relative to @p text; Locate()
 * is not called.
 */
References ScanCss(QStringView text);
/** The same of a text read a window at a time, for one too large to decode whole. */
References ScanCss(const TextWindows& text);

/**
 * The references in a Qt style sheet, read as CSS is, each of kind QssUrl: Qt resolves them
 * otherwise than a browser does, so the resolver must tell them apart.
 */
References ScanQss(QStringView text);
References ScanQss(const TextWindows& text);

} // namespace Orvanta::Tessary::Tool::Scan

#endif // TESSARY_TOOL_SCAN_CSS_H
