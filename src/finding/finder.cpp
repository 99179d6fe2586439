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

} // namespace

QStringList Finder::Find(const QString& text) const
{
    QSet<QString> found;
    for (auto it = patterns.constBegin(); it != patterns.constEnd(); ++it)
        CollectMatches(text, it.key(), it.value(), found);
    return found.values();
}

void Finder::AddPattern(const QString& pattern, bool greedy)
{
    patterns.insert(pattern, greedy);
}

} // namespace Orvanta::Tessary
