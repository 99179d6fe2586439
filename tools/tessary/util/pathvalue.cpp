#include "util/pathvalue.h"

#include <QFileInfo>

namespace Orvanta::Tessary::Tool {

PathValue SplitPathValue(const QString& argument, const QDir& folder)
{
    const qsizetype equals = argument.lastIndexOf(QLatin1Char('='));
    if (equals <= 0 || QFileInfo(folder, argument).exists())
        return { argument, QString(), false };
    return { argument.left(equals), argument.mid(equals + 1), true };
}

} // namespace Orvanta::Tessary::Tool
