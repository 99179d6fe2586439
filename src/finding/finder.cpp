#include "finder.h"

#include <QRegExp>
#include <QSet>
#include <QStringView>
#include <QVarLengthArray>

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

// Where "qrc:/" stands right after a quote of either kind, in order. Both default patterns open
// only there, so one scan of the text serves them both; 'q' is rare enough in text that a
// vectorised search for it is the fastest way to get there.
using Openings = QVarLengthArray<qsizetype, 64>;

Openings FindQuotedSchemes(const QString& text)
{
    Openings schemes;
    const QChar* data = text.constData();
    const qsizetype size = text.size();
    for (qsizetype at = text.indexOf(QLatin1Char('q'), 1); at != -1 && at + 5 <= size;
         at = text.indexOf(QLatin1Char('q'), at + 1)) {
        const QChar before = data[at - 1];
        if ((before == QLatin1Char('"') || before == QLatin1Char('\''))
            && QStringView(data + at, 5) == QLatin1String("qrc:/"))
            schemes.append(at);
    }
    return schemes;
}

// A default pattern matched minimally needs no expression engine: the leftmost match opens at the
// first quote followed by "qrc:/", and is closed by the first quote of the same kind one character
// or more after "qrc:/". When no such closing quote follows one opening, none follows any later
// opening either. The search resumes after the closing quote.
void CollectQuotedUrls(
    const QString& text, const Openings& schemes, QChar quote, QSet<QString>& found)
{
    constexpr qsizetype schemeLength = 5;
    constexpr qsizetype shortestRun = 1;
    qsizetype from = 0;
    for (const qsizetype scheme : schemes) {
        if (scheme - 1 < from || text.at(scheme - 1) != quote)
            continue;
        const qsizetype closing = text.indexOf(quote, scheme + schemeLength + shortestRun);
        if (closing == -1)
            return;
        found.insert(text.mid(scheme, closing - scheme));
        from = closing + 1;
    }
}

} // namespace

QStringList Finder::Find(const QString& text) const
{
    QSet<QString> found;
    Openings schemes;
    bool scanned = false;
    const auto quotedSchemes = [&]() -> const Openings& {
        if (!scanned)
            schemes = FindQuotedSchemes(text);
        scanned = true;
        return schemes;
    };
    for (auto it = patterns.constBegin(); it != patterns.constEnd(); ++it) {
        const bool minimal = !it.value();
        if (minimal && it.key() == DoubleQuotedPattern())
            CollectQuotedUrls(text, quotedSchemes(), QLatin1Char('"'), found);
        else if (minimal && it.key() == SingleQuotedPattern())
            CollectQuotedUrls(text, quotedSchemes(), QLatin1Char('\''), found);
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
