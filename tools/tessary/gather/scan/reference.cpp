#include "gather/scan/reference.h"

#include <algorithm>
#include <numeric>

namespace Orvanta::Tessary::Tool::Scan {

namespace {

// The references' indices in the order of their offsets, so that the text is walked once however
// the scanner ordered them.
QVector<int> ByOffset(const References& references)
{
    QVector<int> order(references.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
        [&](int a, int b) { return references.at(a).offset < references.at(b).offset; });
    return order;
}

// Counts the lines of @p stretch, which starts at @p at, into @p line and @p lineStart.
void Pass(QStringView stretch, qsizetype at, int& line, qsizetype& lineStart)
{
    // Counted over the whole stretch, which compilers vectorize, rather than character by
    // character; the search back for the last line break stops at it.
    line += int(std::count(stretch.utf16(), stretch.utf16() + stretch.size(), u'\n'));
    const qsizetype lastBreak = stretch.lastIndexOf(QLatin1Char('\n'));
    if (lastBreak >= 0)
        lineStart = at + lastBreak + 1;
}

} // namespace

void Locate(QStringView text, References& references)
{
    qsizetype at = 0;
    int line = 1;
    qsizetype lineStart = 0;
    for (const int index : ByOffset(references)) {
        Reference& reference = references[index];
        const qsizetype offset = qBound(qsizetype(0), reference.offset, text.size());
        Pass(text.mid(at, offset - at), at, line, lineStart);
        at = offset;
        reference.line = line;
        reference.column = int(offset - lineStart) + 1;
    }
}

void Locate(const TextWindows& text, References& references)
{
    const qsizetype least = 4 * text.CutBytes();
    TextWindows::Window window = text.Decode(0, least);
    qsizetype at = 0;
    int line = 1;
    qsizetype lineStart = 0;
    for (const int index : ByOffset(references)) {
        Reference& reference = references[index];
        const qsizetype offset = std::max(qsizetype(0), reference.offset);
        for (;;) {
            const qsizetype to = std::min(offset, window.End());
            Pass(QStringView(window.text).mid(at - window.base, to - at), at, line, lineStart);
            at = to;
            if (offset < window.End() || window.last)
                break;
            window = text.Decode(window.End(), least);
        }
        reference.line = line;
        reference.column = int(at - lineStart) + 1;
    }
}

int HexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

void AppendCodePoint(QString& to, char32_t code)
{
    if (QChar::requiresSurrogates(code)) {
        to.append(QChar(QChar::highSurrogate(code)));
        to.append(QChar(QChar::lowSurrogate(code)));
    } else {
        to.append(QChar(char16_t(code)));
    }
}

} // namespace Orvanta::Tessary::Tool::Scan
