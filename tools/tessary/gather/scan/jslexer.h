#ifndef TESSARY_TOOL_SCAN_JSLEXER_H
#define TESSARY_TOOL_SCAN_JSLEXER_H

// JavaScript split into tokens, for the JavaScript and QML scanners. What the tokens refer to is
// gather/scan/jsreferences.h's.

#include <QString>
#include <QStringView>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace Orvanta::Tessary::Tool::Scan::Js {

enum class TokenType : quint8 {
    Identifier, // keywords too: the scanners tell them apart by their text
    Number,
    String,
    Template, // a template literal without substitutions
    TemplateHead, // `...${
    TemplateMiddle, // }...${
    TemplateTail, // }...`
    Regex,
    Punctuator,
};

// Twelve bytes, as a text has a token for every few characters: its ends in 32 bits, which every
// text that Tokenize() reads fits, and no content range, which its type and ends give.
struct Token {
    quint32 start = 0;
    quint32 end = 0;
    TokenType type = TokenType::Punctuator;
    bool newlineBefore = false;
    bool terminated = true; // false for a string, template chunk or regex that the text cut off

    /** Where the text between the delimiters of a string or template chunk starts; else 0. */
    qsizetype ContentStart() const
    {
        return type == TokenType::String || IsTemplateChunk() ? qsizetype(start) + 1 : 0;
    }
    /** Where it ends: before the closing quote, backtick or "${", if any; else 0. */
    qsizetype ContentEnd() const
    {
        if (type == TokenType::TemplateHead || type == TokenType::TemplateMiddle)
            return qsizetype(end) - 2;
        if (type == TokenType::String || IsTemplateChunk())
            return qsizetype(end) - (terminated ? 1 : 0);
        return 0;
    }

private:
    bool IsTemplateChunk() const
    {
        return type == TokenType::Template || type == TokenType::TemplateHead
            || type == TokenType::TemplateMiddle || type == TokenType::TemplateTail;
    }
};

static_assert(std::is_trivially_copyable_v<Token>);

// The tokens of one text, read as a std::vector is. The lexer appends one for every few characters,
// so the block grows by realloc(), which moves a large one by remapping its pages: a std::vector
// would hold the old block beside the new one and copy the tokens across, twice their size at once.
class Tokens {
public:
    Tokens() = default;
    Tokens(Tokens&& other) noexcept
        : tokens(std::exchange(other.tokens, nullptr))
        , count(std::exchange(other.count, 0))
        , capacity(std::exchange(other.capacity, 0))
    {
    }
    Tokens& operator=(Tokens&& other) noexcept
    {
        std::swap(tokens, other.tokens);
        std::swap(count, other.count);
        std::swap(capacity, other.capacity);
        return *this;
    }
    Tokens(const Tokens&) = delete;
    Tokens& operator=(const Tokens&) = delete;
    ~Tokens() { std::free(tokens); }

    void reserve(std::size_t size)
    {
        if (size > capacity)
            Resize(size);
    }
    void push_back(const Token& token)
    {
        if (count == capacity)
            Resize(std::max<std::size_t>(16, 2 * capacity));
        new (tokens + count++) Token(token);
    }

    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }
    const Token& at(std::size_t index) const
    {
        if (index >= count)
            throw std::out_of_range("token index");
        return tokens[index];
    }
    const Token& operator[](std::size_t index) const { return tokens[index]; }
    const Token& back() const { return tokens[count - 1]; }
    Token& back() { return tokens[count - 1]; }

private:
    void Resize(std::size_t size)
    {
        void* grown = std::realloc(tokens, size * sizeof(Token));
        if (!grown)
            throw std::bad_alloc();
        tokens = static_cast<Token*>(grown);
        capacity = size;
    }

    Token* tokens = nullptr;
    std::size_t count = 0;
    std::size_t capacity = 0;
};

/** What @p token spells, @p token being one of those that Tokenize() made of @p text. */
inline QStringView Spelling(QStringView text, const Token& token)
{
    // Not text.mid(), which clamps its arguments: a token lies within its text, and the scanners
    // ask this several times of every token.
    return QStringView(text.data() + token.start, token.end - token.start);
}

/** The most of a text that Tokenize() reads, in UTF-16 units: more than any bundle's cap. */
constexpr qsizetype maxTokenizedSize = qsizetype(0xffffffffu);

/**
 * Splits JavaScript (or QML, whose lexical grammar is JavaScript's) into tokens, leaving out
 * blanks and comments. Whether a slash starts a regular expression is decided by the token before
 * it. Never fails: unterminated literals and comments end where the text or their line ends, and
 * a text past maxTokenizedSize where that ends.
 */
Tokens Tokenize(QStringView text);

/** Appends @p raw, the content of a string or template chunk, with its escapes decoded. */
void AppendCooked(QStringView raw, QString& out);

/**
 * @p raw with its escapes decoded: @p raw itself when it holds none, as nearly every string does,
 * which spares making a copy; else decoded into @p scratch, which the answer then views.
 */
QStringView Cooked(QStringView raw, QString& scratch);

// Which ASCII characters may continue a name, as a table: the lexer asks it for every character
// of every name, and one look-up costs less than the comparisons it stands for.
struct AsciiNameParts {
    bool part[0x80] = {};
    constexpr AsciiNameParts()
    {
        for (int c = 0; c < 0x80; ++c) {
            part[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                || c == '_' || c == '$';
        }
    }
};
inline constexpr AsciiNameParts asciiNameParts {};

// Inline, with ASCII answered first, since the lexer asks them for every character of a name.
inline bool IsIdentifierStart(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80) {
        return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || u == u'_' || u == u'$';
    }
    return c.isLetter() || c.isSurrogate();
}

inline bool IsIdentifierPart(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return asciiNameParts.part[u];
    return c.isLetterOrNumber() || c.isSurrogate();
}

/** Compares @p view with an ASCII literal; inline, since the scanners ask it for every token. */
inline bool Equals(QStringView view, QLatin1String literal)
{
    if (view.size() != literal.size())
        return false;
    for (qsizetype i = 0; i < view.size(); ++i) {
        if (view.at(i) != QLatin1Char(literal.at(int(i))))
            return false;
    }
    return true;
}

bool EndsWith(QStringView view, QLatin1String literal);

/**
 * Whether a literal may name a file: no blanks or markup characters, a letter or digit, and a
 * slash, an extension, or a qrc: or :/ prefix.
 */
bool IsPathLike(QStringView value);

/** Whether @p value is an explicit resource URL: "qrc:..." or ":/...". */
bool IsExplicitResource(QStringView value);

} // namespace Orvanta::Tessary::Tool::Scan::Js

#endif // TESSARY_TOOL_SCAN_JSLEXER_H
