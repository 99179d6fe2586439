#ifndef TESSARY_TOOL_SCAN_HTML_H
#define TESSARY_TOOL_SCAN_HTML_H

// The HTML scanner, which hands its scripts and styles to the JavaScript and CSS scanners.

#include "gather/scan/reference.h"
#include "gather/scan/textwindows.h"

namespace Orvanta::Tessary::Tool::Scan {

/**
 * The references in an HTML page: src, href, poster, data and srcset attributes, and the CSS of its
 * style elements and attributes. Offsets are relative to @p text; Locate() is not called.
 */
References ScanHtml(QStringView text);

/** The same of a text read a window at a time, for one too large to decode whole. */
References ScanHtml(const TextWindows& text);

} // namespace Orvanta::Tessary::Tool::Scan

#endif // TESSARY_TOOL_SCAN_HTML_H
