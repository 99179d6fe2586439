/*
 * Finds the URLs that a style sheet names, by reading it token by token instead of parsing its
 * rules. ScanWith() drives a Scanner, whose Step() takes one token and leaves the position just
 * past it. Names, strings and url() bodies are read by helpers that advance that same position,
 * and what they find goes through Add(), which filters it and appends it to the references.
 * Whether a string is a URL depends on the tokens before it, so a few state fields carry that from
 * one step to the next, and Mark() and Restore() must cover all of them.
 */
#include "gather/scan/css.h"

namespace Orvanta::Tessary::Tool::Scan {

namespace {

bool IsNewline(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\f');
}

bool IsWhitespace(QChar c)
{
    return IsNewline(c) || c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Digits belong here too: a name that starts with one is a dimension's unit, never "url", so
// taking the number and its unit as one word finds the same functions.
bool IsNameChar(QChar c)
{
    const char16_t u = c.unicode();
    // Everything from 0x80 up counts, so both halves of a surrogate pair pass and a character
    // outside the BMP never splits a name.
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9')
        || u == u'-' || u == u'_' || u >= 0x80;
}

bool IsNonPrintable(QChar c)
{
    const char16_t u = c.unicode();
    return u <= 0x08 || u == 0x0B || (u >= 0x0E && u <= 0x1F) || u == 0x7F;
}

char32_t ToLowerAscii(char32_t c)
{
    return c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c;
}

// A value that is a slice of the text until an escape needs decoding; only then is it copied.
class Decoded {
public:
    Decoded(QStringView text, qsizetype start)
        : text(text)
        , from(start)
    {
    }

    // The escape occupies the text from end to resume. For "a\62 c" the call is Replace(1, 5,
    // 'b'): it copies "a", appends "b" and goes on from 5, so that Finish(6) adds "c".
    void Replace(qsizetype end, qsizetype resume, char32_t code)
    {
        Flush(end);
        AppendCodePoint(value, code);
        from = resume;
        copied = true;
    }

    // For an escaped newline, which adds nothing to the value but still has to be cut out of the
    // slice.
    void Drop(qsizetype end, qsizetype resume)
    {
        Flush(end);
        from = resume;
        copied = true;
    }

    QString Finish(qsizetype end)
    {
        if (!copied)
            return text.mid(from, end - from).toString();
        Flush(end);
        return value;
    }

private:
    // Does not move the start of the run. Its callers Replace() and Drop() must set it to resume
    // afterwards, or the same characters would be appended twice.
    void Flush(qsizetype end) { value.append(text.data() + from, int(end - from)); }

    QStringView text;
    qsizetype from;
    QString value;
    bool copied = false;
};

// The offset is that of the first character after the quote. The value is filled only when the
// caller wanted it and the closing quote was found.
struct String {
    bool terminated = false;
    qsizetype offset = 0;
    QString value;
};

class Scanner : public WindowReader {
public:
    explicit Scanner(bool qss)
        : qss(qss)
    {
    }

    bool Step();
    // All that a step can change. The references are only ever appended to, so their count is
    // enough to undo what was added since the mark.
    struct State {
        qsizetype at;
        qsizetype references;
        bool importPending;
        bool inNamespace;
        int imageSetNesting;
    };
    State Mark() const
    {
        return { at, references.size(), importPending, inNamespace, imageSetNesting };
    }
    void Restore(const State& mark)
    {
        at = mark.at;
        references.resize(mark.references);
        importPending = mark.importPending;
        inNamespace = mark.inNamespace;
        imageSetNesting = mark.imageSetNesting;
    }

    References references;

private:
    // A backslash that ends the text counts as an escape, which ConsumeEscape() reads as U+FFFD.
    // One before a newline does not.
    bool StartsEscape(qsizetype from) const
    {
        return from < size && text.at(from) == QLatin1Char('\\')
            && (from + 1 == size || !IsNewline(text.at(from + 1)));
    }

    // Moves its argument past the whole escape, including the one blank that may end a hexadecimal
    // one.
    char32_t ConsumeEscape(qsizetype& from) const;
    qsizetype NameEnd(qsizetype from) const;
    bool NameIs(qsizetype from, qsizetype end, QLatin1String lowerName) const;
    String ConsumeString(bool wanted);
    void ConsumeUrl();
    void ConsumeBadUrl();
    void SkipComment();
    void Add(const QString& value, qsizetype offset, bool import);

    // Changes only the kind that Add() records, not how the text is read.
    bool qss;

    // Whitespace and comments leave it set, so that a comment may stand between @import and its
    // string. Any other token clears it.
    bool importPending = false; // after @import, until its first token
    bool inNamespace = false; // @namespace's url() is a name, not a file
    // Counts open parentheses from there. In image-set("a.png" type("image/png")) it is 1 at the
    // first string, which is kept, 2 at the second, which is not, and 0 after the last ')'.
    int imageSetNesting = 0; // 1 directly inside image-set(), where strings are URLs
};

// After the backslash of a valid escape.
char32_t Scanner::ConsumeEscape(qsizetype& from) const
{
    constexpr char32_t replacement = 0xFFFD;
    if (from == size)
        return replacement;
    if (HexValue(text.at(from)) < 0)
        return text.at(from++).unicode();
    char32_t code = 0;
    // Six digits give at most 0xFFFFFF, so the sum cannot overflow; a seventh is an ordinary
    // character.
    for (int digits = 0; digits < 6 && from < size && HexValue(text.at(from)) >= 0; ++digits)
        code = code * 16 + char32_t(HexValue(text.at(from++)));
    // One blank ends the escape and belongs to it, so "\62 c" is "bc". A CR LF pair counts as one.
    if (from < size && IsWhitespace(text.at(from))) {
        if (text.at(from) == QLatin1Char('\r') && from + 1 < size
            && text.at(from + 1) == QLatin1Char('\n'))
            ++from;
        ++from;
    }
    if (code == 0 || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        return replacement;
    return code;
}

qsizetype Scanner::NameEnd(qsizetype from) const
{
    while (from < size) {
        if (IsNameChar(text.at(from))) {
            ++from;
        } else if (StartsEscape(from)) {
            ++from;
            ConsumeEscape(from);
        } else {
            break;
        }
    }
    return from;
}

// Compares as CSS does, after escapes are decoded and ASCII case is folded, without copying.
bool Scanner::NameIs(qsizetype from, qsizetype end, QLatin1String lowerName) const
{
    qsizetype matched = 0;
    while (from < end) {
        char32_t code;
        // The range must come from NameEnd(), which accepts a backslash only where a valid escape
        // starts. With that, "\75 rl" matches "url", since 0x75 is 'u'.
        if (text.at(from) == QLatin1Char('\\')) {
            ++from;
            code = ConsumeEscape(from);
        } else {
            code = text.at(from++).unicode();
        }
        // The length is tested first: it rejects a longer name and keeps the index within
        // lowerName.
        if (matched == lowerName.size()
            || ToLowerAscii(code) != char32_t(uchar(lowerName.data()[matched])))
            return false;
        ++matched;
    }
    return matched == lowerName.size();
}

// At the opening quote. A string broken by a newline or by the end of the text names nothing.
String Scanner::ConsumeString(bool wanted)
{
    const QChar quote = text.at(at++);
    String string;
    string.offset = at;
    Decoded value(text, at);
    while (at < size) {
        const QChar c = text.at(at);
        if (c == quote) {
            if (wanted)
                string.value = value.Finish(at);
            string.terminated = true;
            ++at;
            return string;
        }
        // The newline is left unread, and the next step takes it as whitespace.
        if (IsNewline(c))
            return string;
        if (c != QLatin1Char('\\')) {
            ++at;
            continue;
        }
        const qsizetype escape = at++;
        if (at == size)
            break;
        // An escaped newline continues the string on the next line, and CR LF is skipped as one.
        if (IsNewline(text.at(at))) {
            if (text.at(at) == QLatin1Char('\r') && at + 1 < size
                && text.at(at + 1) == QLatin1Char('\n'))
                ++at;
            ++at;
            if (wanted)
                value.Drop(escape, at);
            continue;
        }
        const char32_t code = ConsumeEscape(at);
        if (wanted)
            value.Replace(escape, at, code);
    }
    return string;
}

// Just after "url(".
void Scanner::ConsumeUrl()
{
    while (at < size && IsWhitespace(text.at(at)))
        ++at;
    if (at < size && (text.at(at) == QLatin1Char('"') || text.at(at) == QLatin1Char('\''))) {
        // A function, whose string is the URL; its ')' comes later as a token of its own.
        if (imageSetNesting > 0)
            ++imageSetNesting;
        const String string = ConsumeString(true);
        if (string.terminated)
            Add(string.value, string.offset, importPending);
        importPending = false;
        return;
    }
    // Taken before the flag is cleared, because the ways out below are many and each must leave it
    // cleared.
    const bool import = importPending;
    importPending = false;
    const qsizetype start = at;
    Decoded value(text, start);
    while (at < size) {
        const QChar c = text.at(at);
        if (c == QLatin1Char(')')) {
            Add(value.Finish(at), start, import);
            ++at;
            return;
        }
        // Blanks may only trail an unquoted URL. Its end is kept from before them, and anything
        // but ')' after them, as in url(a b), makes it a bad one.
        if (IsWhitespace(c)) {
            const qsizetype end = at;
            while (at < size && IsWhitespace(text.at(at)))
                ++at;
            if (at < size && text.at(at) == QLatin1Char(')')) {
                Add(value.Finish(end), start, import);
                ++at;
                return;
            }
            if (at < size)
                ConsumeBadUrl();
            return;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('(')
            || IsNonPrintable(c)) {
            ConsumeBadUrl();
            return;
        }
        if (c == QLatin1Char('\\')) {
            if (!StartsEscape(at)) {
                ConsumeBadUrl();
                return;
            }
            const qsizetype escape = at++;
            const char32_t code = ConsumeEscape(at);
            value.Replace(escape, at, code);
            continue;
        }
        ++at;
    }
}

// The rest of a broken url(), up to the ')' that closes it; an escaped ')' does not.
void Scanner::ConsumeBadUrl()
{
    while (at < size) {
        if (text.at(at) == QLatin1Char(')')) {
            ++at;
            return;
        }
        if (StartsEscape(at)) {
            ++at;
            ConsumeEscape(at);
        } else {
            ++at;
        }
    }
}

void Scanner::SkipComment()
{
    const qsizetype end = text.indexOf(QLatin1String("*/"), at + 2);
    at = end == -1 ? size : end + 2;
}

void Scanner::Add(const QString& value, qsizetype offset, bool import)
{
    // A fragment points into a document and a data: URL carries its own content, so neither names
    // a file.
    if (inNamespace || value.isEmpty() || value.startsWith(QLatin1Char('#'))
        || value.startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
        return;
    Reference reference;
    reference.kind = qss ? Kind::QssUrl : import ? Kind::CssImport : Kind::CssUrl;
    reference.certainty = Certainty::Certain;
    reference.value = value;
    reference.offset = base + offset;
    references.append(reference);
}

// Needs a position before the end of the text, since it reads a character at once. Returns false
// on every path.
bool Scanner::Step()
{
    const QChar c = text.at(at);
    if (c == QLatin1Char('/') && at + 1 < size && text.at(at + 1) == QLatin1Char('*')) {
        SkipComment();
    } else if (IsWhitespace(c)) {
        ++at;
    } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
        const bool url = importPending || imageSetNesting == 1;
        const String string = ConsumeString(url);
        if (url && string.terminated)
            Add(string.value, string.offset, importPending);
        importPending = false;
    } else if (c == QLatin1Char('@')) {
        const qsizetype start = ++at;
        at = NameEnd(start);
        // Assigned, not just set, so that another at-rule clears what an unfinished @import left.
        importPending = NameIs(start, at, QLatin1String("import"));
        if (NameIs(start, at, QLatin1String("namespace")))
            inNamespace = true;
    } else if (c == QLatin1Char('#')) {
        // A hash, "#url(x)" as much as "#fff", so that its name cannot pass for a function.
        at = NameEnd(at + 1);
        importPending = false;
    } else if (IsNameChar(c) || StartsEscape(at)) {
        const qsizetype start = at;
        at = NameEnd(start);
        if (at < size && text.at(at) == QLatin1Char('(')) {
            ++at;
            // Tested before the nesting is raised: ConsumeUrl() swallows the ')' of an unquoted
            // URL itself, so counting its '(' here would leave the level one too high.
            if (NameIs(start, at - 1, QLatin1String("url"))) {
                ConsumeUrl();
                return false;
            }
            if (imageSetNesting > 0)
                ++imageSetNesting;
            else if (NameIs(start, at - 1, QLatin1String("image-set"))
                || NameIs(start, at - 1, QLatin1String("-webkit-image-set")))
                imageSetNesting = 1;
        }
        importPending = false;
    } else {
        // Plain parentheses count as functions do, or their ')' would seem to close image-set()
        // early.
        if (c == QLatin1Char('(') && imageSetNesting > 0)
            ++imageSetNesting;
        else if (c == QLatin1Char(')') && imageSetNesting > 0)
            --imageSetNesting;
        else if (c == QLatin1Char(';') || c == QLatin1Char('{') || c == QLatin1Char('}')) {
            // An unclosed image-set() or at-rule prelude must not reach into the next rule.
            imageSetNesting = 0;
            inNamespace = false;
        }
        importPending = false;
        ++at;
    }
    return false;
}

template <typename Text> References Scan(const Text& text, bool qss)
{
    Scanner scanner(qss);
    ScanWith(text, scanner);
    // The move is spelled out because a member of a local object is not moved implicitly on
    // return.
    return std::move(scanner.references);
}

} // namespace

References ScanCss(QStringView text)
{
    return Scan(text, false);
}

References ScanCss(const TextWindows& text)
{
    return Scan(text, false);
}

References ScanQss(QStringView text)
{
    return Scan(text, true);
}

References ScanQss(const TextWindows& text)
{
    return Scan(text, true);
}

} // namespace Orvanta::Tessary::Tool::Scan
