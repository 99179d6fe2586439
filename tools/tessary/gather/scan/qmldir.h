#ifndef TESSARY_TOOL_SCAN_QMLDIR_H
#define TESSARY_TOOL_SCAN_QMLDIR_H

// The qmldir scanner. The QML documents that a qmldir lists are the QML scanner's.

#include "gather/scan/reference.h"
#include "gather/scan/textwindows.h"

namespace Orvanta::Tessary::Tool::Scan {

/**
 * The entries of a qmldir file. Offsets are relative to @p text; Locate() is not called.
 */
References ScanQmldir(QStringView text);

/** The same of a text read a window at a time, for one too large to decode whole. */
References ScanQmldir(const TextWindows& text);

} // namespace Orvanta::Tessary::Tool::Scan

#endif // TESSARY_TOOL_SCAN_QMLDIR_H
