#ifndef TESSARY_TOOL_UTIL_PATHVALUE_H
#define TESSARY_TOOL_UTIL_PATHVALUE_H

// A path with a value after its last '=', as --dir FOLDER=PREFIX and --rcc FILE=MAPROOT are
// written, wherever they are read. What the value means is left to the input that reads it.

#include <QDir>
#include <QString>

namespace Orvanta::Tessary::Tool {

struct PathValue {
    QString path;
    QString value; // empty when there is none
    bool hasValue = false; // "FOLDER=" has one, and it is empty
};

/**
 * Splits @p argument at its last '=', unless that '=' is its first character or the whole argument
 * names a file or folder that exists (relative to @p folder): a name that holds '=' is taken whole.
 */
PathValue SplitPathValue(const QString& argument, const QDir& folder = QDir());

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_UTIL_PATHVALUE_H
