#ifndef TESSARY_TOOL_SCAN_JAVASCRIPT_H
#define TESSARY_TOOL_SCAN_JAVASCRIPT_H

// The JavaScript scanner. Its tokens are gather/scan/jslexer.h's, and what they refer to
// gather/scan/jsreferences.h's.

#include "gather/scan/reference.h"
#include "gather/scan/textwindows.h"

namespace Orvanta::Tessary::Tool::Scan {

/**
 * The references in a JavaScript text: .import lines, Qt.include(), ES imports and exports, and
 * string literals that may name files. @p module is true for .mjs files. Offsets are relative to
 * @p text; Locate() is not called.
 */
References ScanJavaScript(QStringView text, bool module);

/** The same of a text read a window at a time, for one too large to decode whole. */
References ScanJavaScript(const TextWindows& text, bool module);

} // namespace Orvanta::Tessary::Tool::Scan

#endif // TESSARY_TOOL_SCAN_JAVASCRIPT_H
