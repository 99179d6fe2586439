#ifndef TESSARY_TOOL_SCAN_QML_H
#define TESSARY_TOOL_SCAN_QML_H

// The QML scanner, which hands its JavaScript to gather/scan/jsreferences.h. A module's qmldir has
// its own scanner.

#include "gather/scan/reference.h"

namespace Orvanta::Tessary::Tool::Scan {

/**
 * The references in a QML document: imports, string values of properties and bindings,
 * Qt.resolvedUrl(), the types it uses, its inline components, and what its JavaScript refers to.
 * Offsets are relative to @p text; Locate() is not called.
 */
References ScanQml(QStringView text);

} // namespace Orvanta::Tessary::Tool::Scan

#endif // TESSARY_TOOL_SCAN_QML_H
