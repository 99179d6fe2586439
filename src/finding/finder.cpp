#include "finder.h"

#include <QRegExp>
#include <QSet>

namespace Orvanta::Tessary {

namespace {

void CollectMatches(const QString& text, const QString& pattern, bool greedy, QSet<QString>& found)
{
    QRegExp expression(pattern, Qt::CaseSensitive, QRegExp::RegExp);
    expression.setMinimal(!greedy);
    int position = expression.indexIn(text, 0, QRegExp::CaretAtZero);
    while (position != -1) {
        const int length = expression.matchedLength();
        found.insert(expression.cap(1));
        // Resume one character further on after an empty match, so that a pattern matching
        // empty text cannot loop; past the end of the text there is nothing left to find.
        const int resume = position + (length > 0 ? length : 1);
        if (resume > text.size())
            break;
        position = expression.indexIn(text, resume, QRegExp::CaretAtZero);
    }
}

// The default patterns matched minimally need no expression engine: the leftmost match is the
// first quote followed by "qrc:/" and then, one character or more further on, by a quote of
// the same kind, which closes it. When no such closing quote follows the first opening, none
// follows any later opening either.
void CollectQuotedUrls(const QString& text, QChar quote, QSet<QString>& found)
{
    static const QLatin1String scheme("qrc:/");
    constexpr int schemeLength = 5;
    constexpr int shortestRun = 1;
    int from = 0;
    for (;;) {
        int opening = text.indexOf(quote, from);
        while (opening != -1 && !text.midRef(opening + 1, schemeLength).startsWith(scheme))
            opening = text.indexOf(quote, opening + 1);
        if (opening == -1)
            return;
        const int closing = text.indexOf(quote, opening + 1 + schemeLength + shortestRun);
        if (closing == -1)
            return;
        found.insert(text.mid(opening + 1, closing - opening - 1));
        from = closing + 1;
    }
}

} // namespace

QStringList Finder::Find(const QString& text) const
{
    QSet<QString> found;
    for (auto it = patterns.constBegin(); it != patterns.constEnd(); ++it) {
        const bool minimal = !it.value();
        if (minimal && it.key() == DoubleQuotedPattern())
            CollectQuotedUrls(text, QLatin1Char('"'), found);
        else if (minimal && it.key() == SingleQuotedPattern())
            CollectQuotedUrls(text, QLatin1Char('\''), found);
        else
            CollectMatches(text, it.key(), it.value(), found);
    }
    return found.values();
}

QLatin1String Finder::DoubleQuotedPattern()
{
    return QLatin1String("\"(qrc:/.+)\"");
}

QLatin1String Finder::SingleQuotedPattern()
{
    return QLatin1String("'(qrc:/.+)'");
}

void Finder::AddPattern(const QString& pattern, bool greedy)
{
    patterns.insert(pattern, greedy);
}

} // namespace Orvanta::Tessary
