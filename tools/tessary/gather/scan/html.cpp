#include "gather/scan/html.h"

#include "gather/scan/css.h"
#include "gather/scan/javascript.h"

#include <iterator>

namespace Orvanta::Tessary::Tool::Scan {

namespace {

bool IsSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')
        || c == QLatin1Char('\f') || c == QLatin1Char('\r');
}

bool IsAsciiAlpha(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

bool IsAsciiAlphanumeric(QChar c)
{
    return IsAsciiAlpha(c) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

bool Is(QStringView name, QLatin1String lowerName)
{
    return name.compare(lowerName, Qt::CaseInsensitive) == 0;
}

// Qt 5's QStringView::mid() does not clip a slice that runs past the end.
bool StartsAt(QStringView text, qsizetype at, QLatin1String what)
{
    return at + what.size() <= text.size() && text.mid(at, what.size()) == what;
}

struct NamedReference {
    const char* name;
    char16_t code;
    bool legacy; // also recognised without its ';', as old pages write it
};

// The names that may stand without ';' are the Latin-1 ones, in code point order from U+00A0,
// and a few ASCII ones; with ';', the ASCII punctuation that a URL may hold. Others are kept as
// written, which at worst leaves a name that no file has.
constexpr const char* latin1Names[] = { "nbsp", "iexcl", "cent", "pound", "curren", "yen", "brvbar",
    "sect", "uml", "copy", "ordf", "laquo", "not", "shy", "reg", "macr", "deg", "plusmn", "sup2",
    "sup3", "acute", "micro", "para", "middot", "cedil", "sup1", "ordm", "raquo", "frac14",
    "frac12", "frac34", "iquest", "Agrave", "Aacute", "Acirc", "Atilde", "Auml", "Aring", "AElig",
    "Ccedil", "Egrave", "Eacute", "Ecirc", "Euml", "Igrave", "Iacute", "Icirc", "Iuml", "ETH",
    "Ntilde", "Ograve", "Oacute", "Ocirc", "Otilde", "Ouml", "times", "Oslash", "Ugrave", "Uacute",
    "Ucirc", "Uuml", "Yacute", "THORN", "szlig", "agrave", "aacute", "acirc", "atilde", "auml",
    "aring", "aelig", "ccedil", "egrave", "eacute", "ecirc", "euml", "igrave", "iacute", "icirc",
    "iuml", "eth", "ntilde", "ograve", "oacute", "ocirc", "otilde", "ouml", "divide", "oslash",
    "ugrave", "uacute", "ucirc", "uuml", "yacute", "thorn", "yuml" };

static_assert(std::size(latin1Names) == 0x100 - 0xA0, "one name for each code point");

constexpr NamedReference otherNames[] = { { "amp", u'&', true }, { "AMP", u'&', true },
    { "lt", u'<', true }, { "LT", u'<', true }, { "gt", u'>', true }, { "GT", u'>', true },
    { "quot", u'"', true }, { "QUOT", u'"', true }, { "COPY", 0xA9, true }, { "REG", 0xAE, true },
    { "apos", u'\'', false }, { "sol", u'/', false }, { "bsol", u'\\', false },
    { "colon", u':', false }, { "semi", u';', false }, { "num", u'#', false },
    { "period", u'.', false }, { "percnt", u'%', false }, { "quest", u'?', false },
    { "equals", u'=', false }, { "excl", u'!', false }, { "lpar", u'(', false },
    { "rpar", u')', false }, { "comma", u',', false }, { "plus", u'+', false },
    { "ast", u'*', false }, { "commat", u'@', false }, { "lowbar", u'_', false },
    { "dollar", u'$', false }, { "lsqb", u'[', false }, { "rsqb", u']', false },
    { "lbrack", u'[', false }, { "rbrack", u']', false }, { "lcub", u'{', false },
    { "rcub", u'}', false }, { "verbar", u'|', false }, { "grave", u'`', false },
    { "Hat", u'^', false }, { "Tab", u'\t', false }, { "NewLine", u'\n', false } };

// The longest known name at @p from; length counts the ';' when there is one.
bool MatchNamed(QStringView text, qsizetype from, qsizetype end, char16_t& code, qsizetype& length,
    bool& semicolon)
{
    length = 0;
    const auto consider = [&](const char* name, char16_t value, bool legacy) {
        const QLatin1String candidate(name);
        const qsizetype size = candidate.size();
        if (from + size > end || !StartsAt(text, from, candidate))
            return;
        const bool closed = from + size < end && text.at(from + size) == QLatin1Char(';');
        if (!closed && !legacy)
            return;
        const qsizetype total = size + (closed ? 1 : 0);
        if (total > length) {
            length = total;
            code = value;
            semicolon = closed;
        }
    };
    const char first = char(text.at(from).unicode());
    for (qsizetype index = 0; index < qsizetype(std::size(latin1Names)); ++index) {
        if (latin1Names[index][0] == first)
            consider(latin1Names[index], char16_t(0xA0 + index), true);
    }
    for (const NamedReference& named : otherNames) {
        if (named.name[0] == first)
            consider(named.name, named.code, named.legacy);
    }
    return length > 0;
}

// Numeric references in the C1 range name what windows-1252 puts there.
char32_t FixNumeric(char32_t code)
{
    static constexpr char16_t windows1252[32]
        = { 0x20AC, 0x81, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
              0x2039, 0x0152, 0x8D, 0x017D, 0x8F, 0x90, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
              0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D, 0x017E, 0x0178 };
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0xFFFD;
    if (code >= 0x80 && code <= 0x9F)
        return windows1252[code - 0x80];
    return code;
}

// An attribute's value with its character references decoded. When it had one, where each of
// its characters came from is kept, so that what is found inside it points into the text.
class Value {
public:
    Value(QStringView text, qsizetype begin, qsizetype end);

    const QString& Text() const { return decoded; }

    qsizetype Offset(qsizetype index) const
    {
        if (origins.isEmpty())
            return begin + index;
        return index < origins.size() ? origins.at(index) : end;
    }

private:
    qsizetype ReadReference(QStringView text, qsizetype at, char32_t& code) const;

    qsizetype begin;
    qsizetype end;
    QString decoded;
    QVector<qsizetype> origins;
};

Value::Value(QStringView text, qsizetype begin, qsizetype end)
    : begin(begin)
    , end(end)
{
    const QStringView raw = text.mid(begin, end - begin);
    if (!raw.contains(QLatin1Char('&'))) {
        decoded = raw.toString();
        return;
    }
    decoded.reserve(raw.size());
    origins.reserve(raw.size());
    for (qsizetype at = begin; at < end;) {
        char32_t code = 0;
        const qsizetype length
            = text.at(at) == QLatin1Char('&') ? ReadReference(text, at + 1, code) : 0;
        const qsizetype origin = at;
        if (length > 0) {
            AppendCodePoint(decoded, code);
            at += 1 + length;
        } else {
            decoded.append(text.at(at));
            ++at;
        }
        while (origins.size() < decoded.size())
            origins.append(origin);
    }
}

// How many characters after the '&' make a reference, 0 when they make none.
qsizetype Value::ReadReference(QStringView text, qsizetype at, char32_t& code) const
{
    if (at >= end)
        return 0;
    if (text.at(at) == QLatin1Char('#')) {
        qsizetype digit = at + 1;
        const bool hex = digit < end
            && (text.at(digit) == QLatin1Char('x') || text.at(digit) == QLatin1Char('X'));
        if (hex)
            ++digit;
        const qsizetype first = digit;
        char32_t value = 0;
        for (; digit < end; ++digit) {
            const char16_t u = text.at(digit).unicode();
            int v = -1;
            if (u >= u'0' && u <= u'9')
                v = u - u'0';
            else if (hex && u >= u'a' && u <= u'f')
                v = u - u'a' + 10;
            else if (hex && u >= u'A' && u <= u'F')
                v = u - u'A' + 10;
            if (v < 0)
                break;
            // Saturates past the largest code point instead of overflowing on long digit runs.
            value = qMin<char32_t>(value * (hex ? 16 : 10) + char32_t(v), 0x110000);
        }
        if (digit == first)
            return 0;
        if (digit < end && text.at(digit) == QLatin1Char(';'))
            ++digit;
        code = FixNumeric(value);
        return digit - at;
    }
    if (!IsAsciiAlpha(text.at(at)))
        return 0;
    char16_t named = 0;
    qsizetype length = 0;
    bool semicolon = false;
    if (!MatchNamed(text, at, end, named, length, semicolon))
        return 0;
    // In an attribute, "&copy=2" of a query string stays as written.
    const qsizetype after = at + length;
    if (!semicolon && after < end
        && (text.at(after) == QLatin1Char('=') || IsAsciiAlphanumeric(text.at(after))))
        return 0;
    code = named;
    return length;
}

// Whether @p value starts with the scheme, as a URL parser reads it: blanks around it and tabs
// and newlines inside it do not count.
bool HasScheme(QStringView value, QLatin1String scheme)
{
    qsizetype matched = 0;
    for (const QChar c : value) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            continue;
        if (matched == scheme.size())
            return c == QLatin1Char(':');
        const char16_t lower = IsAsciiAlpha(c) ? (c.unicode() | 0x20) : c.unicode();
        if (lower != char16_t(uchar(scheme.data()[matched])))
            return false;
        ++matched;
    }
    return false;
}

bool Followable(QStringView url)
{
    return !url.isEmpty() && url.at(0) != QLatin1Char('#')
        && !HasScheme(url, QLatin1String("javascript")) && !HasScheme(url, QLatin1String("mailto"))
        && !HasScheme(url, QLatin1String("tel")) && !HasScheme(url, QLatin1String("data"));
}

enum class Element {
    Other,
    Script,
    RawText, // style, textarea, title, and the others whose content is not markup
    Style,
    Plaintext,
    Object,
    Image, // img and source, which take srcset
    Link,
};

Element Classify(QStringView name)
{
    if (Is(name, QLatin1String("script")))
        return Element::Script;
    if (Is(name, QLatin1String("style")))
        return Element::Style;
    if (Is(name, QLatin1String("textarea")) || Is(name, QLatin1String("title"))
        || Is(name, QLatin1String("xmp")) || Is(name, QLatin1String("iframe"))
        || Is(name, QLatin1String("noembed")) || Is(name, QLatin1String("noframes")))
        return Element::RawText;
    if (Is(name, QLatin1String("plaintext")))
        return Element::Plaintext;
    if (Is(name, QLatin1String("object")))
        return Element::Object;
    if (Is(name, QLatin1String("img")) || Is(name, QLatin1String("source")))
        return Element::Image;
    if (Is(name, QLatin1String("link")))
        return Element::Link;
    return Element::Other;
}

enum Attribute : unsigned {
    NoAttribute = 0,
    Src = 1 << 0,
    Href = 1 << 1,
    Poster = 1 << 2,
    Data = 1 << 3,
    Srcset = 1 << 4,
    ImageSrcset = 1 << 5,
    XlinkHref = 1 << 6,
    StyleAttribute = 1 << 7,
};

Attribute ClassifyAttribute(QStringView name)
{
    if (Is(name, QLatin1String("src")))
        return Src;
    if (Is(name, QLatin1String("href")))
        return Href;
    if (Is(name, QLatin1String("poster")))
        return Poster;
    if (Is(name, QLatin1String("data")))
        return Data;
    if (Is(name, QLatin1String("srcset")))
        return Srcset;
    if (Is(name, QLatin1String("imagesrcset")))
        return ImageSrcset;
    if (Is(name, QLatin1String("xlink:href")))
        return XlinkHref;
    if (Is(name, QLatin1String("style")))
        return StyleAttribute;
    return NoAttribute;
}

bool ClosesName(QStringView text, qsizetype at)
{
    return at < text.size()
        && (IsSpace(text.at(at)) || text.at(at) == QLatin1Char('/')
            || text.at(at) == QLatin1Char('>'));
}

// At '<': whether "</name" follows, closed as an end tag's name is.
bool IsEndTag(QStringView text, qsizetype at, QLatin1String name)
{
    return at + 1 < text.size() && text.at(at + 1) == QLatin1Char('/')
        && ClosesName(text, at + 2 + name.size()) && Is(text.mid(at + 2, name.size()), name);
}

qsizetype FindRawTextEnd(QStringView text, qsizetype from, QStringView name)
{
    for (qsizetype at = text.indexOf(QLatin1String("</"), from); at != -1;
         at = text.indexOf(QLatin1String("</"), at + 2)) {
        if (ClosesName(text, at + 2 + name.size())
            && text.mid(at + 2, name.size()).compare(name, Qt::CaseInsensitive) == 0)
            return at;
    }
    return text.size();
}

// The end of the ASCII letters from @p at.
qsizetype LettersEnd(QStringView text, qsizetype at)
{
    while (at < text.size() && IsAsciiAlpha(text.at(at)))
        ++at;
    return at;
}

// Script content ends at the first "</script" outside of the "<!-- <script> ... </script>"
// nesting that old pages use to hide scripts, as the HTML tokenizer's script states decide.
// Quotes mean nothing there, so a "</script>" inside a string ends the script too.
qsizetype FindScriptEnd(QStringView text, qsizetype from)
{
    enum class State { Data, Escaped, DoubleEscaped };
    const QLatin1String script("script");
    const qsizetype size = text.size();
    State state = State::Data;
    int dashes = 0;
    qsizetype at = from;
    while (at < size) {
        const QChar c = text.at(at);
        if (state != State::Data && c == QLatin1Char('-')) {
            ++dashes;
            ++at;
            continue;
        }
        if (state != State::Data && c == QLatin1Char('>') && dashes >= 2) {
            state = State::Data;
            dashes = 0;
            ++at;
            continue;
        }
        dashes = 0;
        if (c != QLatin1Char('<') || at + 1 == size) {
            ++at;
            continue;
        }
        const QChar next = text.at(at + 1);
        if (state != State::DoubleEscaped && next == QLatin1Char('/')) {
            if (IsEndTag(text, at, script))
                return at;
            at += 2;
        } else if (state == State::Data) {
            if (StartsAt(text, at, QLatin1String("<!--"))) {
                state = State::Escaped;
                dashes = 2;
                at += 4;
            } else {
                ++at;
            }
        } else if (state == State::Escaped && IsAsciiAlpha(next)) {
            const qsizetype end = LettersEnd(text, at + 1);
            if (ClosesName(text, end)) {
                if (Is(text.mid(at + 1, end - at - 1), script))
                    state = State::DoubleEscaped;
                at = end + 1;
            } else {
                at = end;
            }
        } else if (state == State::DoubleEscaped && next == QLatin1Char('/')) {
            const qsizetype end = LettersEnd(text, at + 2);
            if (ClosesName(text, end)) {
                if (Is(text.mid(at + 2, end - at - 2), script))
                    state = State::Escaped;
                at = end + 1;
            } else {
                at = end;
            }
        } else {
            ++at;
        }
    }
    return size;
}

class Scanner : public WindowReader {
public:
    bool Step();
    qsizetype Mark() const { return at; }
    void Restore(qsizetype mark)
    {
        at = mark;
        references.resize(added);
    }

    References references;

private:
    void Markup();
    void Comment();
    void SkipTo(QChar c);
    void StartTag();
    void EndTag();
    bool Attributes(Element element);
    void AddAttribute(Element element, Attribute attribute, qsizetype begin, qsizetype end);
    void AddUrl(const Value& value, qsizetype begin, qsizetype end);
    void AddSrcset(const Value& value);
    void AddCss(const References& found, const Value* value, qsizetype start);

    qsizetype added = 0; // the references before the last markup read
    References pending; // a tag's, kept only once its '>' shows that it is a tag
};

// The next markup; the text before it is passed over, which no later text changes.
bool Scanner::Step()
{
    at = text.indexOf(QLatin1Char('<'), at);
    if (at == -1) {
        at = size;
        return true;
    }
    added = references.size();
    Markup();
    for (qsizetype i = added; i < references.size(); ++i)
        references[i].offset += base;
    return false;
}

void Scanner::Markup()
{
    if (at + 1 == size) {
        at = size;
        return;
    }
    const QChar next = text.at(at + 1);
    if (IsAsciiAlpha(next)) {
        StartTag();
    } else if (next == QLatin1Char('!')) {
        if (StartsAt(text, at, QLatin1String("<!--"))) {
            at += 4;
            Comment();
        } else {
            // <!DOCTYPE>, <![CDATA[...]]> and other bogus comments end at the first '>'.
            SkipTo(QLatin1Char('>'));
        }
    } else if (next == QLatin1Char('/')) {
        if (at + 2 < size && IsAsciiAlpha(text.at(at + 2)))
            EndTag();
        else
            SkipTo(QLatin1Char('>'));
    } else if (next == QLatin1Char('?')) {
        SkipTo(QLatin1Char('>'));
    } else {
        ++at;
    }
}

void Scanner::SkipTo(QChar c)
{
    const qsizetype end = text.indexOf(c, at + 1);
    at = end == -1 ? size : end + 1;
}

// After "<!--". Besides "-->", "<!-->", "<!--->" and "--!>" end a comment.
void Scanner::Comment()
{
    if (at < size && text.at(at) == QLatin1Char('>')) {
        ++at;
        return;
    }
    if (StartsAt(text, at, QLatin1String("->"))) {
        at += 2;
        return;
    }
    for (qsizetype dashes = text.indexOf(QLatin1String("--"), at); dashes != -1;
         dashes = text.indexOf(QLatin1String("--"), at)) {
        at = dashes + 2;
        while (at < size && text.at(at) == QLatin1Char('-'))
            ++at;
        if (at < size && text.at(at) == QLatin1Char('>')) {
            ++at;
            return;
        }
        if (StartsAt(text, at, QLatin1String("!>"))) {
            at += 2;
            return;
        }
    }
    at = size;
}

void Scanner::StartTag()
{
    const qsizetype nameBegin = at + 1;
    at = nameBegin;
    while (at < size && !IsSpace(text.at(at)) && text.at(at) != QLatin1Char('/')
        && text.at(at) != QLatin1Char('>'))
        ++at;
    const QStringView name = text.mid(nameBegin, at - nameBegin);
    const Element element = Classify(name);
    pending.clear();
    if (!Attributes(element))
        return;
    references += pending;
    pending.clear();

    switch (element) {
    case Element::Script: {
        // What an inline script names, it names in JavaScript.
        const qsizetype end = FindScriptEnd(text, at);
        for (Reference reference : ScanJavaScript(text.mid(at, end - at), false)) {
            reference.offset += at;
            references.append(reference);
        }
        at = end;
        break;
    }
    case Element::Style: {
        // An unclosed style element still styles the page, up to the end of the text.
        const qsizetype end = FindRawTextEnd(text, at, name);
        AddCss(ScanCss(text.mid(at, end - at)), nullptr, at);
        references += pending;
        pending.clear();
        at = end;
        break;
    }
    case Element::RawText:
        at = FindRawTextEnd(text, at, name);
        break;
    case Element::Plaintext:
        at = size;
        break;
    default:
        break;
    }
}

// Its attributes are read only to find where it ends, and what they hold is not kept.
void Scanner::EndTag()
{
    at += 2;
    while (at < size && !IsSpace(text.at(at)) && text.at(at) != QLatin1Char('/')
        && text.at(at) != QLatin1Char('>'))
        ++at;
    pending.clear();
    Attributes(Element::Other);
    pending.clear();
}

// Reads the attributes up to and past the '>' that ends the tag; false when the text ends first,
// and the tag with it, as in a browser.
bool Scanner::Attributes(Element element)
{
    unsigned seen = 0;
    while (true) {
        while (at < size && IsSpace(text.at(at)))
            ++at;
        if (at == size)
            return false;
        const QChar c = text.at(at);
        if (c == QLatin1Char('>')) {
            ++at;
            return true;
        }
        if (c == QLatin1Char('/')) {
            ++at;
            continue;
        }
        // A leading '=' belongs to the name.
        const qsizetype nameBegin = at++;
        while (at < size && !IsSpace(text.at(at)) && text.at(at) != QLatin1Char('/')
            && text.at(at) != QLatin1Char('>') && text.at(at) != QLatin1Char('='))
            ++at;
        const Attribute attribute = ClassifyAttribute(text.mid(nameBegin, at - nameBegin));
        while (at < size && IsSpace(text.at(at)))
            ++at;
        qsizetype valueBegin = at;
        qsizetype valueEnd = at;
        if (at < size && text.at(at) == QLatin1Char('=')) {
            ++at;
            while (at < size && IsSpace(text.at(at)))
                ++at;
            if (at == size)
                return false;
            const QChar quote = text.at(at);
            if (quote == QLatin1Char('"') || quote == QLatin1Char('\'')) {
                valueBegin = at + 1;
                valueEnd = text.indexOf(quote, valueBegin);
                if (valueEnd == -1) {
                    at = size;
                    return false;
                }
                at = valueEnd + 1;
            } else {
                valueBegin = at;
                while (at < size && !IsSpace(text.at(at)) && text.at(at) != QLatin1Char('>'))
                    ++at;
                valueEnd = at;
            }
        }
        // Of the same attribute given twice, a browser keeps the first.
        if (attribute != NoAttribute && !(seen & attribute)) {
            seen |= attribute;
            AddAttribute(element, attribute, valueBegin, valueEnd);
        }
    }
}

void Scanner::AddAttribute(Element element, Attribute attribute, qsizetype begin, qsizetype end)
{
    switch (attribute) {
    case Data:
        if (element != Element::Object)
            return;
        break;
    case Srcset:
        if (element != Element::Image)
            return;
        AddSrcset(Value(text, begin, end));
        return;
    case ImageSrcset:
        if (element != Element::Link)
            return;
        AddSrcset(Value(text, begin, end));
        return;
    case StyleAttribute: {
        const Value value(text, begin, end);
        AddCss(ScanCss(value.Text()), &value, 0);
        return;
    }
    default:
        break;
    }
    const Value value(text, begin, end);
    AddUrl(value, 0, value.Text().size());
}

// A URL attribute may have blanks around its URL.
void Scanner::AddUrl(const Value& value, qsizetype begin, qsizetype end)
{
    const QString& decoded = value.Text();
    while (begin < end && IsSpace(decoded.at(begin)))
        ++begin;
    while (end > begin && IsSpace(decoded.at(end - 1)))
        --end;
    const QStringView url = QStringView(decoded).mid(begin, end - begin);
    if (!Followable(url))
        return;
    Reference reference;
    reference.kind = Kind::HtmlAttribute;
    reference.certainty = Certainty::Certain;
    reference.value = url.toString();
    reference.offset = value.Offset(begin);
    pending.append(reference);
}

// Candidates are split as browsers split them: a URL runs to a blank, and a comma ends its
// descriptors unless it stands in parentheses. A comma that ends the URL itself ends the
// candidate too, so a data: URL keeps the commas inside it.
void Scanner::AddSrcset(const Value& value)
{
    const QString& set = value.Text();
    const qsizetype length = set.size();
    qsizetype at = 0;
    while (at < length) {
        while (at < length && (IsSpace(set.at(at)) || set.at(at) == QLatin1Char(',')))
            ++at;
        if (at == length)
            break;
        const qsizetype urlBegin = at;
        while (at < length && !IsSpace(set.at(at)))
            ++at;
        qsizetype urlEnd = at;
        const bool endsCandidate = set.at(urlEnd - 1) == QLatin1Char(',');
        while (urlEnd > urlBegin && set.at(urlEnd - 1) == QLatin1Char(','))
            --urlEnd;
        AddUrl(value, urlBegin, urlEnd);
        if (endsCandidate)
            continue;
        bool inParentheses = false;
        for (; at < length; ++at) {
            const QChar c = set.at(at);
            if (inParentheses) {
                inParentheses = c != QLatin1Char(')');
            } else if (c == QLatin1Char(',')) {
                ++at;
                break;
            } else if (c == QLatin1Char('(')) {
                inParentheses = true;
            }
        }
    }
}

void Scanner::AddCss(const References& found, const Value* value, qsizetype start)
{
    for (Reference reference : found) {
        reference.offset = value ? value->Offset(reference.offset) : start + reference.offset;
        pending.append(reference);
    }
}

} // namespace

References ScanHtml(QStringView text)
{
    Scanner scanner;
    ScanWith(text, scanner);
    return std::move(scanner.references);
}

References ScanHtml(const TextWindows& text)
{
    Scanner scanner;
    ScanWith(text, scanner);
    return std::move(scanner.references);
}

} // namespace Orvanta::Tessary::Tool::Scan
