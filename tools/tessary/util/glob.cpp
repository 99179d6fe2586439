#include "util/glob.h"

namespace Orvanta::Tessary::Tool {

QRegExp Wildcard(const QString& glob)
{
    return QRegExp(glob, Qt::CaseSensitive, QRegExp::WildcardUnix);
}

QString EscapedWildcard(const QString& text)
{
    QString glob;
    for (const QChar c : text) {
        if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('[')
            || c == QLatin1Char(']') || c == QLatin1Char('\\'))
            glob += QLatin1Char('\\');
        glob += c;
    }
    return glob;
}

} // namespace Orvanta::Tessary::Tool
