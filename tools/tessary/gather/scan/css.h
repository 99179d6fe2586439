#ifndef TESSARY_TOOL_SCAN_CSS_H
#define TESSARY_TOOL_SCAN_CSS_H

// The CSS scanner. The other kinds of text have their own scanners beside it.

#include "gather/scan/reference.h"

namespace Orvanta::Tessary::Tool::Scan {

/**
 * The references in a style sheet: url(...) and @import. Offsets are relative to @p text; Locate()
 * is not called.
 */
References ScanCss(QStringView text);

} // namespace Orvanta::Tessary::Tool::Scan

#endif // TESSARY_TOOL_SCAN_CSS_H
