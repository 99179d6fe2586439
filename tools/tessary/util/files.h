#ifndef TESSARY_TOOL_REGULARFILE_H
#define TESSARY_TOOL_REGULARFILE_H

#include <QByteArray>
#include <QString>

namespace Orvanta::Tessary::Tool {

/**
 * Reads the whole of @p fileName, which must be a regular file: a FIFO or a device such as
 * /dev/zero could block or never end. False with @p reason (no file name in it) when the file is
 * not one, cannot be opened, or reads short.
 */
bool ReadRegularFile(const QString& fileName, QByteArray& bytes, QString& reason);

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_REGULARFILE_H
