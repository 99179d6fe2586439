#include "finder.h"

#include <QRegExp>
#include <QSet>
#include <QStringView>
#include <QVarLengthArray>
#include <QtAlgorithms>

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The same scan serves UTF-16 text and UTF-8 bytes: in both, an ASCII character is one unit that
// no other character's units can be mistaken for.
constexpr uint Unit(char c)
{
    return uchar(c);
}

constexpr uint Unit(QChar c)
{
    return c.unicode();
}

template <typename Char> bool IsScheme(const Char* at)
{
    return Unit(at[0]) == 'q' && Unit(at[1]) == 'r' && Unit(at[2]) == 'c' && Unit(at[3]) == ':'
        && Unit(at[4]) == '/';
}

// The first quote at or after from that "qrc:/" follows, or -1. QML says qsTr( on nearly every
// line, so stopping at each 'q' costs more than the search itself; a quote followed by 'q' is rare
// anywhere but in a reference. SSE2, which every x86-64 has, tests sixteen positions at once
// (UTF-16 packed to bytes first: saturation maps no other character onto a quote or a 'q');
// elsewhere a plain loop does.
template <typename Char>
qsizetype FindQuotedScheme(const Char* data, qsizetype from, qsizetype size)
{
    constexpr qsizetype schemeLength = 5;
    qsizetype at = from;
#if defined(__SSE2__)
    const auto load = [data](qsizetype position) {
        const auto* units = reinterpret_cast<const __m128i*>(data + position);
        if constexpr (sizeof(Char) == 1)
            return _mm_loadu_si128(units);
        else
            return _mm_packus_epi16(_mm_loadu_si128(units), _mm_loadu_si128(units + 1));
    };
    // Where a quote stands before a 'q', one bit per position of the sixteen from position on.
    const auto pairsAt = [&load](qsizetype position) {
        const __m128i here = load(position);
        const __m128i quotes = _mm_or_si128(
            _mm_cmpeq_epi8(here, _mm_set1_epi8('"')), _mm_cmpeq_epi8(here, _mm_set1_epi8('\'')));
        return _mm_and_si128(quotes, _mm_cmpeq_epi8(load(position + 1), _mm_set1_epi8('q')));
    };
    // Thirty-two positions a turn, tested together: nearly every turn finds no pair at all.
    for (; size - at >= 32 + schemeLength; at += 32) {
        const __m128i low = pairsAt(at);
        const __m128i high = pairsAt(at + 16);
        if (_mm_movemask_epi8(_mm_or_si128(low, high)) == 0)
            continue;
        const uint both = uint(_mm_movemask_epi8(low)) | uint(_mm_movemask_epi8(high)) << 16;
        for (uint mask = both; mask != 0; mask &= mask - 1) {
            const qsizetype quote = at + qsizetype(qCountTrailingZeroBits(mask));
            if (IsScheme(data + quote + 1))
                return quote;
        }
    }
#endif
    for (; size - at > schemeLength; ++at) {
        const uint unit = Unit(data[at]);
        if ((unit == '"' || unit == '\'') && IsScheme(data + at + 1))
            return at;
    }
    return -1;
}

// Where "qrc:/" stands right after a quote of either kind, in order. Both default patterns open
// only there, so one scan of the text serves them both.
using Openings = QVarLengthArray<qsizetype, 64>;

template <typename Char> Openings FindQuotedSchemes(const Char* data, qsizetype size)
{
    Openings schemes;
    for (qsizetype quote = FindQuotedScheme(data, 0, size); quote != -1;
         quote = FindQuotedScheme(data, quote + 1, size))
        schemes.append(quote + 1);
    return schemes;
}

qsizetype IndexOf(const QChar* data, char quote, qsizetype from, qsizetype size)
{
    return QStringView(data, size).indexOf(QLatin1Char(quote), from);
}

qsizetype IndexOf(const char* data, char quote, qsizetype from, qsizetype size)
{
    if (from >= size)
        return -1;
    const void* found = std::memchr(data + from, quote, size_t(size - from));
    return found ? static_cast<const char*>(found) - data : -1;
}

// A default pattern matched minimally needs no expression engine: the leftmost match opens at the
// first quote followed by "qrc:/", and is closed by the first quote of the same kind one character
// or more after "qrc:/". When no such closing quote follows one opening, none follows any later
// opening either. The search resumes after the closing quote.
template <typename Char, typename Text>
void CollectQuotedUrls(const Char* data, qsizetype size, const Openings& schemes, char quote,
    const Text& text, QSet<QString>& found)
{
    constexpr qsizetype schemeLength = 5;
    constexpr qsizetype shortestRun = 1;
    qsizetype from = 0;
    for (const qsizetype scheme : schemes) {
        if (scheme - 1 < from || Unit(data[scheme - 1]) != Unit(quote))
            continue;
        const qsizetype closing = IndexOf(data, quote, scheme + schemeLength + shortestRun, size);
        if (closing == -1)
            return;
        found.insert(text(scheme, closing - scheme));
        from = closing + 1;
    }
}

// Whether the bytes are well-formed UTF-8, which QString::fromUtf8 decodes without replacing any
// of them. Then every ASCII byte is one character in place, and the bytes between two ASCII ones
// decode alone to what they decode to within the whole text; in ill-formed bytes they may not.
bool IsWellFormedUtf8(const char* data, qsizetype size)
{
    const auto* at = reinterpret_cast<const uchar*>(data);
    const auto* const end = at + size;
    while (at != end) {
#if defined(__SSE2__)
        // ASCII is nearly all there is in a resource's text: sixty-four bytes are tested a turn.
        const auto block = [](const uchar* position) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(position));
        };
        while (end - at >= 64
            && _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(block(at), block(at + 16)),
                   _mm_or_si128(block(at + 32), block(at + 48))))
                == 0)
            at += 64;
        while (end - at >= 16 && _mm_movemask_epi8(block(at)) == 0)
            at += 16;
        if (at == end)
            break;
#endif
        const uint lead = *at;
        if (lead < 0x80) {
            ++at;
            continue;
        }
        // The second byte's range is what rules out overlong forms, surrogates and code points
        // past U+10FFFF.
        qsizetype length = 2;
        uint low = 0x80;
        uint high = 0xbf;
        if (lead >= 0xc2 && lead <= 0xdf) {
            length = 2;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            length = 3;
            low = lead == 0xe0 ? 0xa0 : low;
            high = lead == 0xed ? 0x9f : high;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            length = 4;
            low = lead == 0xf0 ? 0x90 : low;
            high = lead == 0xf4 ? 0x8f : high;
        } else {
            return false;
        }
        if (end - at < length || at[1] < low || at[1] > high)
            return false;
        for (qsizetype i = 2; i < length; ++i) {
            if ((at[i] & 0xc0) != 0x80)
                return false;
        }
        at += length;
    }
    return true;
}

qsizetype TextLength(const QByteArray& bytes)
{
    const char* data = bytes.constData();
    const void* zero = std::memchr(data, 0, size_t(bytes.size()));
    return zero ? static_cast<const char*>(zero) - data : bytes.size();
}

} // namespace

QStringList Finder::Find(const QString& text) const
{
    QSet<QString> found;
    Openings schemes;
    bool scanned = false;
    const auto quotedSchemes = [&]() -> const Openings& {
        if (!scanned)
            schemes = FindQuotedSchemes(text.constData(), text.size());
        scanned = true;
        return schemes;
    };
    const auto mid = [&text](qsizetype at, qsizetype length) { return text.mid(at, length); };
    for (auto it = patterns.constBegin(); it != patterns.constEnd(); ++it) {
        const bool minimal = !it.value();
        if (minimal && it.key() == DoubleQuotedPattern())
            CollectQuotedUrls(text.constData(), text.size(), quotedSchemes(), '"', mid, found);
        else if (minimal && it.key() == SingleQuotedPattern())
            CollectQuotedUrls(text.constData(), text.size(), quotedSchemes(), '\'', mid, found);
        else
            CollectMatches(text, it.key(), it.value(), found);
    }
    return found.values();
}

QStringList Finder::FindInUtf8(const QByteArray& bytes) const
{
    const char* data = bytes.constData();
    const qsizetype size = TextLength(bytes);
    if (!defaultPatternsOnly)
        return Find(QString::fromUtf8(data, size));
    // Decoding turns no byte that is not ASCII into an ASCII character, so bytes without a quote
    // before "qrc:/" have no match in their text either, however ill-formed they are: an image
    // costs one scan, not a decode.
    const Openings schemes = FindQuotedSchemes(data, size);
    if (schemes.isEmpty())
        return {};
    if (!IsWellFormedUtf8(data, size))
        return Find(QString::fromUtf8(data, size));
    QSet<QString> found;
    const auto decode
        = [data](qsizetype at, qsizetype length) { return QString::fromUtf8(data + at, length); };
    // In the order of the patterns, as Find() takes them, so that the set is built alike and lists
    // its strings in the same order.
    CollectQuotedUrls(data, size, schemes, '"', decode, found);
    CollectQuotedUrls(data, size, schemes, '\'', decode, found);
    return found.values();
}

QString Finder::TextOf(const QByteArray& bytes)
{
    return QString::fromUtf8(bytes.constData(), TextLength(bytes));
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
    const auto minimal = [this](QLatin1String key) {
        const auto it = patterns.constFind(QString(key));
        return it != patterns.constEnd() && !it.value();
    };
    defaultPatternsOnly
        = patterns.size() == 2 && minimal(DoubleQuotedPattern()) && minimal(SingleQuotedPattern());
}

} // namespace Orvanta::Tessary
