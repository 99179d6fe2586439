#include "gather/quotedwindows.h"

#include "gather/scan/textwindows.h"
#include "model/resourceurl.h"

#include <QSet>
#include <QString>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace Orvanta::Tessary::Tool {

namespace {

using Scan::DecodableCut;
using Scan::TextLength;

constexpr qsizetype schemeLength = 5; // "qrc:/"

// The matches of one default pattern, found in the order in which the finder finds them in the
// whole text: each opens at the first quote before "qrc:/" past the last one, and closes at the
// first quote of its kind one character or more after "qrc:/". One without a closing quote ends
// the search, and no quote of its kind follows it to close a later one, so it spans no cut.
class Matches {
public:
    Matches(const char* data, qsizetype size, char quote)
        : data(data)
        , size(size)
        , quote(quote)
    {
    }

    /** The first place at or after @p at, which only grows from call to call, that no match spans.
     */
    qsizetype FreeFrom(qsizetype at)
    {
        while (!done) {
            if (opening < 0 && !FindNext())
                break;
            if (opening >= at)
                return at;
            if (closing >= at)
                return closing + 1;
            from = closing + 1;
            opening = -1;
        }
        return at;
    }

private:
    bool FindNext()
    {
        for (qsizetype at = from; at + schemeLength < size; ++at) {
            const void* found = std::memchr(data + at, quote, size_t(size - schemeLength - at));
            if (!found)
                break;
            at = static_cast<const char*>(found) - data;
            if (std::memcmp(data + at + 1, "qrc:/", schemeLength) != 0)
                continue;
            const qsizetype after = at + 1 + schemeLength + 1;
            const void* close
                = after < size ? std::memchr(data + after, quote, size_t(size - after)) : nullptr;
            if (!close)
                break;
            opening = at;
            closing = static_cast<const char*>(close) - data;
            return true;
        }
        done = true;
        return false;
    }

    const char* data;
    qsizetype size;
    char quote;
    qsizetype from = 0; // where the search for the next match begins
    qsizetype opening = -1; // the next match, once found
    qsizetype closing = -1;
    bool done = false;
};

// Calls @p window with the offset and length of each window in turn, cut by @p cutFrom, which
// answers the first place at or after a byte that may end one; stops when @p window says so.
template <typename CutFrom, typename Window>
void ForEachWindow(qsizetype size, qsizetype windowBytes, CutFrom cutFrom, Window window)
{
    const qsizetype step = std::max<qsizetype>(windowBytes, 1);
    for (qsizetype start = 0; start < size;) {
        const qsizetype cut = size - start <= step ? size : cutFrom(start + step);
        if (!window(start, cut - start))
            return;
        start = cut;
    }
}

} // namespace

QStringList FindQuotedInWindows(
    const QByteArray& bytes, const IFinder& finder, qsizetype windowBytes)
{
    const qsizetype size = TextLength(bytes);
    if (size <= windowBytes)
        return finder.Find(DecodeResource(bytes));
    const char* data = bytes.constData();
    Matches doubleQuoted(data, size, '"');
    Matches singleQuoted(data, size, '\'');
    const auto cutFrom = [&](qsizetype at) {
        for (;;) {
            at = DecodableCut(data, size, at);
            if (at >= size)
                return size;
            const qsizetype free = std::max(doubleQuoted.FreeFrom(at), singleQuoted.FreeFrom(at));
            if (free == at)
                return at;
            at = free;
        }
    };
    QSet<QString> found;
    ForEachWindow(size, windowBytes, cutFrom, [&](qsizetype start, qsizetype length) {
        for (const QString& url : finder.Find(QString::fromUtf8(data + start, length)))
            found.insert(url);
        return true;
    });
    return found.values();
}

QVector<TextPosition> LocateInWindows(
    const QByteArray& bytes, const QStringList& strings, qsizetype windowBytes)
{
    QVector<TextPosition> positions(strings.size());
    const qsizetype size = TextLength(bytes);
    if (strings.isEmpty())
        return positions;
    if (size <= windowBytes) {
        const QString text = DecodeResource(bytes);
        for (qsizetype i = 0; i < strings.size(); ++i)
            positions[i] = PositionOf(text, std::max<qsizetype>(0, text.indexOf(strings.at(i))));
        return positions;
    }
    const char* data = bytes.constData();
    qsizetype longest = 0;
    for (const QString& string : strings)
        longest = std::max<qsizetype>(longest, string.size());
    // What was decoded last, kept as long as a string less one unit so that one across a cut is
    // found, and what precedes it: its offset, its line and where that line starts.
    QString carried;
    qsizetype carriedAt = 0;
    int line = 1;
    qsizetype lineStart = 0;
    QVector<bool> located(strings.size(), false);
    qsizetype left = strings.size();
    const auto cutFrom = [&](qsizetype at) { return DecodableCut(data, size, at); };
    ForEachWindow(size, windowBytes, cutFrom, [&](qsizetype start, qsizetype length) {
        const QString searched = carried + QString::fromUtf8(data + start, length);
        // Where an offset into searched stands, from what precedes it.
        const auto positionOf = [&](qsizetype offset) {
            const TextPosition within = PositionOf(searched, offset);
            if (within.line == 1)
                return TextPosition { line, 1 + int(carriedAt + offset - lineStart) };
            return TextPosition { line + within.line - 1, within.column };
        };
        for (qsizetype i = 0; i < strings.size(); ++i) {
            if (located.at(i))
                continue;
            const qsizetype offset = searched.indexOf(strings.at(i));
            if (offset < 0)
                continue;
            positions[i] = positionOf(offset);
            located[i] = true;
            --left;
        }
        const qsizetype kept = std::min<qsizetype>(longest - 1, searched.size());
        const qsizetype dropped = searched.size() - kept;
        const QChar* const passed = searched.constData();
        const auto lastBreak = std::find(std::make_reverse_iterator(passed + dropped),
            std::make_reverse_iterator(passed), QLatin1Char('\n'));
        if (lastBreak.base() != passed)
            lineStart = carriedAt + (lastBreak.base() - passed);
        line += int(std::count(passed, passed + dropped, QLatin1Char('\n')));
        carriedAt += dropped;
        carried = searched.right(kept);
        return left > 0;
    });
    return positions;
}

} // namespace Orvanta::Tessary::Tool
