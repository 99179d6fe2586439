#include "util/glob.h"

#include <algorithm>

namespace Orvanta::Tessary::Tool {

QRegExp Wildcard(const QString& glob)
{
    return QRegExp(glob, Qt::CaseSensitive, QRegExp::WildcardUnix);
}

namespace {

bool Special(QChar c)
{
    return c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('[')
        || c == QLatin1Char(']') || c == QLatin1Char('\\');
}

// The one text that @p glob matches, when it takes every character as it is, or else a null string.
QString OnlyMatch(const QString& glob)
{
    QString text;
    text.reserve(glob.size());
    for (qsizetype i = 0; i < glob.size(); ++i) {
        const QChar c = glob.at(i);
        if (!Special(c)) {
            text += c;
            continue;
        }
        // Only what EscapedWildcard() escapes is taken as it is after a backslash.
        if (c != QLatin1Char('\\') || i + 1 == glob.size() || !Special(glob.at(i + 1)))
            return QString();
        text += glob.at(++i);
    }
    // Whatever the reading above missed of QRegExp's own, the wildcard itself has the last word.
    return Wildcard(glob).exactMatch(text) ? text : QString();
}

} // namespace

Wildcards::Wildcards(const QStringList& globs)
{
    for (const QString& glob : globs) {
        const QString text = OnlyMatch(glob);
        if (text.isNull())
            others.append(Wildcard(glob));
        else
            texts.insert(text);
    }
}

bool Wildcards::Matches(const QString& text)
{
    return texts.contains(text)
        || std::any_of(others.begin(), others.end(),
            [&](QRegExp& wildcard) { return wildcard.exactMatch(text); });
}

QString EscapedWildcard(const QString& text)
{
    QString glob;
    for (const QChar c : text) {
        if (Special(c))
            glob += QLatin1Char('\\');
        glob += c;
    }
    return glob;
}

} // namespace Orvanta::Tessary::Tool
