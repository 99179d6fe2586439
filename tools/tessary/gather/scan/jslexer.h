#ifndef TESSARY_TOOL_SCAN_JSLEXER_H
#define TESSARY_TOOL_SCAN_JSLEXER_H

// JavaScript split into tokens, for the JavaScript and QML scanners. What the tokens refer to is
// gather/scan/jsreferences.h's.

#include "gather/scan/textwindows.h"

#include <QString>
#include <QStringView>

#include <algorithm>
#include <memory>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <vector>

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
// text that Tokens reads fits, and no content range, which its type and ends give.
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

class Lexer;

/**
 * The most of a token's text that Tokens spell, in UTF-16 units: a longer name, number or comment
 * decides nothing by what it spells, and a longer string is judged by its first this many, which
 * is as long as a reference can be.
 */
constexpr qsizetype maxSpelledUnits = qsizetype(64) << 10;

// JavaScript (or QML, whose lexical grammar is JavaScript's) split into tokens, leaving out blanks
// and comments. Whether a slash starts a regular expression is decided by the token before it.
// Never fails: unterminated literals and comments end where the text or their line ends, and a
// text past maxTokenizedSize where that ends.
//   The tokens are lexed as they are asked for. A text has a token for every few characters, so a
// large one's would take several times its size: once more than heldChunks are held, Release()
// lets go of those behind where the scanner reads, and a chunk asked for again is lexed again from
// where it began. Small texts are lexed once and held whole. Asking is logically const: the tokens
// are the text's, whenever they are made.
//   A text too large to decode whole is lexed from TextWindows: each chunk then holds the windows
// that its tokens began in, and what a token spells is read from one of them. A token or comment
// longer than a window is lexed on through the windows after it, which are let go; of a token,
// only the first units that it is spelled by are kept.
class Tokens {
public:
    // A chunk's tokens, and the most held before Release() lets any go: 3 MiB of tokens.
    static constexpr std::size_t chunkShift = 12;
    static constexpr std::size_t chunkSize = std::size_t(1) << chunkShift;
    static constexpr std::size_t heldChunks = 64;

    /** The tokens of @p text, whose first maxTokenizedSize units are read. */
    explicit Tokens(QStringView text);
    /** The tokens of the text that @p windows decode, which must outlive them. */
    explicit Tokens(const TextWindows& windows);
    Tokens(const Tokens&) = delete;
    Tokens& operator=(const Tokens&) = delete;
    ~Tokens();

    /** Whether the text has a token at @p index. */
    bool Has(std::size_t index) const { return index < lexed || LexTo(index); }

    /** The token at @p index, or null past the text's last: the scanners' one look-up per ask. */
    const Token* Find(std::size_t index) const
    {
        // Most texts fit in their first chunk, which is asked for as an array is.
        if (Q_LIKELY(index < headCount))
            return head + index;
        if (Q_UNLIKELY(index >= lexed) && !LexTo(index))
            return nullptr;
        const Token* chunk = chunks[index >> chunkShift].get();
        if (Q_UNLIKELY(!chunk))
            chunk = Relex(index >> chunkShift);
        return chunk + (index & (chunkSize - 1));
    }

    /** The token at @p index, which must exist. */
    const Token& operator[](std::size_t index) const { return *Find(index); }
    const Token& at(std::size_t index) const
    {
        const Token* token = Find(index);
        if (Q_UNLIKELY(!token))
            OutOfRange();
        return *token;
    }

    /**
     * What @p token spells, @p token being one of these tokens, as far as maxSpelledUnits: valid
     * while the token's chunk is held, until Release() is called.
     */
    QStringView Spelling(const Token& token) const { return Text(token.start, token.end); }

    /**
     * The text between the delimiters of a string or template chunk, as Spelling() holds it, as
     * far as maxSpelledUnits.
     */
    QStringView Content(const Token& token) const
    {
        const qsizetype start = token.ContentStart();
        const qsizetype end = token.ContentEnd();
        if (Q_LIKELY(!windows))
            return text.mid(start, std::min(end - start, maxSpelledUnits));
        return end > start ? Text(start, end) : QStringView(u"");
    }

    /** How many tokens the text has: lexes it to its end. */
    std::size_t size() const;

    /** How many tokens are held: those of the chunks lexed and not let go. */
    std::size_t Held() const { return held * chunkSize; }

    /**
     * How many units of text are held to spell the tokens by: the windows that the held chunks
     * and the lexers hold, and what is kept of tokens longer than a window; none for a text
     * decoded whole, which its caller holds.
     */
    qsizetype HeldText() const;

    /**
     * Lets go of the chunks wholly before @p floor, but for those that hold one of @p pins, once
     * more than heldChunks are held. A pin below 0 holds nothing.
     */
    void Release(qsizetype floor, const int* pins = nullptr, std::size_t pinCount = 0) const
    {
        if (held > heldChunks && floor >= qsizetype(chunkSize))
            ReleaseBefore(std::size_t(floor), pins, pinCount);
    }

private:
    // A chunk's storage, left unwritten until the lexer fills it: most texts have a few hundred
    // tokens, and writing a whole chunk for each would cost more than lexing them.
    struct Free {
        void operator()(Token* tokens) const { ::operator delete(tokens); }
    };
    using Chunk = std::unique_ptr<Token[], Free>;
    static Chunk NewChunk()
    {
        return Chunk(static_cast<Token*>(::operator new(chunkSize * sizeof(Token))));
    }

    // The window that a lexer reads, kept while a chunk lexed in it is.
    using Window = std::shared_ptr<const TextWindows::Window>;
    // What a chunk's tokens are spelled from: the windows that they began in, and the first units
    // of each that began in an earlier window than the one it ended in.
    struct Spanned {
        quint32 start;
        QString spelled;
    };
    struct ChunkText {
        std::vector<Window> windows;
        std::vector<Spanned> spanned;
    };

    bool LexTo(std::size_t index) const;
    std::size_t LexChunk(Lexer& lexer, Window& window, Token* out, ChunkText* kept) const;

    // Not text.mid(), which clamps its arguments: a token lies within its text, and the scanners
    // ask this several times of every token.
    QStringView Text(qsizetype start, qsizetype end) const
    {
        end = std::min(end, start + maxSpelledUnits);
        if (Q_LIKELY(!windows))
            return QStringView(text.data() + start, end - start);
        if (Q_UNLIKELY(start < recentBase || end > recentEnd))
            Windowed(start, end);
        return QStringView(recentData + (start - recentBase), end - start);
    }
    void Windowed(qsizetype start, qsizetype end) const;
    [[noreturn]] static void OutOfRange();
    const Token* Relex(std::size_t chunk) const;
    void ReleaseBefore(std::size_t floor, const int* pins, std::size_t pinCount) const;

    QStringView text; // when it is decoded whole
    const TextWindows* windows = nullptr; // else
    mutable std::vector<Chunk> chunks;
    mutable const Token* head = nullptr; // the first chunk, while it is held
    mutable std::size_t headCount = 0; // its tokens then; else 0
    mutable std::size_t lexed = 0;
    mutable std::size_t held = 0; // chunks
    mutable std::size_t releasedBelow = 0; // no chunk below it is held, but for pinned ones
    // The lexer where it stopped, null once the text has ended; and as it stood where each chunk
    // began, for lexing that chunk again (null where its state was too deep to keep).
    mutable std::unique_ptr<Lexer> lexer;
    mutable std::vector<std::unique_ptr<Lexer>> starts;
    mutable std::unique_ptr<Lexer> relexer; // the one that lexed a chunk again last
    mutable std::size_t relexerChunk = 0; // the chunk it would lex next
    // From windows: the windows that the lexers read, what each chunk is spelled from, and where
    // each chunk's first token starts, which tells a token's chunk; and the text that answered
    // Text() last, until a chunk is let go.
    mutable Window lexerWindow;
    mutable Window relexerWindow;
    mutable std::vector<ChunkText> chunkTexts;
    mutable std::vector<quint32> chunkFirsts;
    mutable const QChar* recentData = nullptr;
    mutable qsizetype recentBase = 0;
    mutable qsizetype recentEnd = 0;
};

/** What @p token spells, @p token lexed from @p text whole. */
inline QStringView Spelling(QStringView text, const Token& token)
{
    // Not text.mid(), which clamps its arguments: a token lies within its text, and the scanners
    // ask this several times of every token.
    return QStringView(text.data() + token.start, token.end - token.start);
}

/** The most of a text that Tokens reads, in UTF-16 units: more than any bundle's cap. */
constexpr qsizetype maxTokenizedSize = qsizetype(0xffffffffu);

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

/**
 * Compares @p view with an ASCII literal; always inline, since the scanners ask it for every token
 * and most literals are a character or two.
 */
Q_ALWAYS_INLINE bool Equals(QStringView view, QLatin1String literal)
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
