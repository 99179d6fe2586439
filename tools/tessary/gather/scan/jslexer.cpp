#include "gather/scan/jslexer.h"

#include "gather/scan/reference.h"

#include <algorithm>
#include <stdexcept>

namespace Orvanta::Tessary::Tool::Scan::Js {

namespace {

bool IsLineTerminator(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\r' || u == 0x2028 || u == 0x2029;
}

// Longest first, so that the first match is the longest one.
const QLatin1String Punctuators[] = {
    QLatin1String(">>>="),
    QLatin1String("..."),
    QLatin1String("==="),
    QLatin1String("!=="),
    QLatin1String("**="),
    QLatin1String("<<="),
    QLatin1String(">>="),
    QLatin1String(">>>"),
    QLatin1String("&&="),
    QLatin1String("||="),
    QLatin1String("?\?="),
    QLatin1String("=>"),
    QLatin1String("=="),
    QLatin1String("!="),
    QLatin1String("<="),
    QLatin1String(">="),
    QLatin1String("&&"),
    QLatin1String("||"),
    QLatin1String("??"),
    QLatin1String("?."),
    QLatin1String("++"),
    QLatin1String("--"),
    QLatin1String("+="),
    QLatin1String("-="),
    QLatin1String("*="),
    QLatin1String("/="),
    QLatin1String("%="),
    QLatin1String("&="),
    QLatin1String("|="),
    QLatin1String("^="),
    QLatin1String("<<"),
    QLatin1String(">>"),
    QLatin1String("**"),
};

// After these keywords an expression starts, so a slash begins a regular expression and a brace
// an object literal.
const QLatin1String ExpressionKeywords[] = {
    QLatin1String("return"),
    QLatin1String("typeof"),
    QLatin1String("instanceof"),
    QLatin1String("in"),
    QLatin1String("of"),
    QLatin1String("new"),
    QLatin1String("delete"),
    QLatin1String("void"),
    QLatin1String("throw"),
    QLatin1String("case"),
    QLatin1String("yield"),
    QLatin1String("await"),
};

} // namespace

class Lexer {
public:
    // Lexes @p text whole; or, where @p windowed, a window of a larger text, whose first unit
    // stands at @p base in the whole: unless the window is the @p last, it then stops short of the
    // window's end (Short()), wherever what follows could change a token, until Rebase() gives it
    // the next window.
    explicit Lexer(QStringView text, qsizetype base = 0, bool last = true, bool windowed = false)
        : text(text)
        , base(base)
        , last(last)
        , windowed(windowed)
    {
        if (text.size() >= 2 && text.at(0) == QLatin1Char('#') && text.at(1) == QLatin1Char('!'))
            SkipLine();
    }

    /** Lexes up to @p room tokens into @p out: fewer only where the text or its window ends. */
    std::size_t Lex(Token* out, std::size_t room)
    {
        if (!last)
            return LexWindow(out, room);
        std::size_t made = 0;
        while (made < room) {
            SkipBlanksAndComments();
            if (at >= text.size())
                break;
            LexToken();
            out[made++] = Placed(previous);
        }
        return made;
    }

    /** Whether the text ends where the lexer stands; lexing the whole text only. */
    bool Ended()
    {
        SkipBlanksAndComments();
        return at >= text.size();
    }

    /** Whether the lexer stopped for the want of the text past its window. */
    bool Short() const { return stopped; }

    /** Where the next window must begin: at the token before, which decides what a slash is. */
    qsizetype Needed() const { return base + (any ? qsizetype(previous.start) : at); }
    /** Where the window ends, in the whole text. */
    qsizetype WindowEnd() const { return base + text.size(); }

    /** Goes on in @p window, which starts at or before Needed(). */
    void Rebase(QStringView window, qsizetype windowBase, bool windowLast)
    {
        windowed = true;
        const qsizetype shift = base - windowBase;
        at += shift;
        previous.start = quint32(previous.start + shift);
        previous.end = quint32(previous.end + shift);
        text = window;
        base = windowBase;
        last = windowLast;
        stopped = false;
    }

    /** Lets go of the window: a copy kept to lex again from here is given its own. */
    void Detach()
    {
        if (!windowed)
            return;
        Rebase(QStringView(), Needed(), false);
        stopped = true;
    }

    // Whether a copy of this lexer is worth keeping to lex a chunk again: a brace nesting deeper
    // than this would make each copy as large as the nesting.
    bool Shallow() const { return braces.size() <= 256; }

private:
    enum class Brace : quint8 { Block, Expression, Substitution };

    QChar At(qsizetype index) const { return index < text.size() ? text.at(index) : QChar(); }

    void SkipLine()
    {
        while (at < text.size() && !IsLineTerminator(text.at(at)))
            ++at;
    }

    void SkipBlanksAndComments()
    {
        while (at < text.size()) {
            const QChar c = text.at(at);
            if (c == QLatin1Char(' ')) {
                // Indentation, by far the most frequent: its whole run at once, with local copies
                // that the compiler keeps in registers.
                const QChar* const data = text.data();
                const qsizetype size = text.size();
                qsizetype end = at + 1;
                while (end < size && data[end] == QLatin1Char(' '))
                    ++end;
                at = end;
            } else if (c > QLatin1Char(' ') && c.unicode() < 0x80 && c != QLatin1Char('/')) {
                return; // a token's first character, in ASCII: no blank, line end or comment
            } else if (IsLineTerminator(c)) {
                newline = true;
                ++at;
            } else if (c.isSpace() || c.unicode() == 0xfeff) {
                ++at;
            } else if (c == QLatin1Char('/') && At(at + 1) == QLatin1Char('/')) {
                SkipLine();
            } else if (c == QLatin1Char('/') && At(at + 1) == QLatin1Char('*')) {
                at += 2;
                while (at < text.size()
                    && !(text.at(at) == QLatin1Char('*') && At(at + 1) == QLatin1Char('/'))) {
                    if (IsLineTerminator(text.at(at)))
                        newline = true;
                    ++at;
                }
                at = qMin(at + 2, text.size());
            } else {
                return;
            }
        }
    }

    bool PreviousIs(QLatin1String literal) const
    {
        return Equals(Spelling(text, previous), literal);
    }

    bool PreviousIsExpressionKeyword() const
    {
        // Every one of them begins with a lower-case letter, and most braces follow the name of a
        // type, which does not: that one comparison spares the whole list.
        const QChar first = text.at(previous.start);
        if (first < QLatin1Char('a') || first > QLatin1Char('z'))
            return false;
        for (const QLatin1String& keyword : ExpressionKeywords) {
            if (PreviousIs(keyword))
                return true;
        }
        return false;
    }

    // Whether an expression may start here rather than an operator follow, as JavaScript engines
    // decide it for a slash: after an operand it is a division.
    bool ExpressionExpected() const
    {
        if (!any)
            return true;
        switch (previous.type) {
        case TokenType::Identifier:
            return PreviousIsExpressionKeyword() || PreviousIs(QLatin1String("do"))
                || PreviousIs(QLatin1String("else"));
        case TokenType::Number:
        case TokenType::String:
        case TokenType::Template:
        case TokenType::TemplateTail:
        case TokenType::Regex:
            return false;
        case TokenType::TemplateHead:
        case TokenType::TemplateMiddle:
            return true;
        case TokenType::Punctuator:
            break;
        }
        if (PreviousIs(QLatin1String(")")) || PreviousIs(QLatin1String("]"))
            || PreviousIs(QLatin1String("++")) || PreviousIs(QLatin1String("--"))) {
            return false;
        }
        if (PreviousIs(QLatin1String("}")))
            return !closedExpression;
        return true;
    }

    // An object literal opens where an expression is expected, except after a closing
    // parenthesis, an arrow or a statement's end, where a block does.
    Brace OpeningBrace() const
    {
        if (!any)
            return Brace::Block;
        if (previous.type == TokenType::Identifier)
            return PreviousIsExpressionKeyword() ? Brace::Expression : Brace::Block;
        if (previous.type != TokenType::Punctuator)
            return Brace::Expression;
        if (PreviousIs(QLatin1String(")")) || PreviousIs(QLatin1String("=>"))
            || PreviousIs(QLatin1String(";")) || PreviousIs(QLatin1String("{"))
            || PreviousIs(QLatin1String("}"))) {
            return Brace::Block;
        }
        return Brace::Expression;
    }

    Token& Add(TokenType type, qsizetype start)
    {
        Token token;
        token.type = type;
        token.newlineBefore = newline;
        token.start = quint32(start);
        token.end = quint32(at);
        newline = false;
        previous = token;
        any = true;
        return previous;
    }

    void LexToken()
    {
        const qsizetype start = at;
        const QChar c = text.at(at);
        if (IsIdentifierStart(c)) {
            // Local copies, which the compiler keeps in registers: names are most of the text.
            const QChar* const data = text.data();
            const qsizetype size = text.size();
            qsizetype end = at + 1;
            while (end < size && IsIdentifierPart(data[end]))
                ++end;
            at = end;
            Add(TokenType::Identifier, start);
        } else if (c.isDigit() || (c == QLatin1Char('.') && At(at + 1).isDigit())) {
            LexNumber(start);
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            LexString(start, c);
        } else if (c == QLatin1Char('`')) {
            ++at;
            LexTemplateChunk(start, true);
        } else if (c == QLatin1Char('}') && !braces.isEmpty()
            && braces.last() == Brace::Substitution) {
            braces.removeLast();
            ++at;
            LexTemplateChunk(start, false);
        } else if (c == QLatin1Char('/') && ExpressionExpected()) {
            LexRegex(start);
        } else {
            LexPunctuator(start, c);
        }
    }

    void LexNumber(qsizetype start)
    {
        const bool prefixed = text.at(at) == QLatin1Char('0')
            && (At(at + 1).toLower() == QLatin1Char('x') || At(at + 1).toLower() == QLatin1Char('b')
                || At(at + 1).toLower() == QLatin1Char('o'));
        bool dot = false;
        while (at < text.size()) {
            const QChar c = text.at(at);
            if (c.isLetterOrNumber() || c == QLatin1Char('_')) {
                ++at;
            } else if (c == QLatin1Char('.') && !dot && !prefixed) {
                dot = true;
                ++at;
            } else if ((c == QLatin1Char('+') || c == QLatin1Char('-')) && !prefixed && at > start
                && text.at(at - 1).toLower() == QLatin1Char('e')) {
                ++at;
            } else {
                break;
            }
        }
        Add(TokenType::Number, start);
    }

    void LexString(qsizetype start, QChar quote)
    {
        ++at;
        bool closed = false;
        while (at < text.size()) {
            const QChar c = text.at(at);
            if (c == quote) {
                closed = true;
                ++at;
                break;
            }
            if (c == QLatin1Char('\\')) {
                ++at;
                if (At(at) == QLatin1Char('\r') && At(at + 1) == QLatin1Char('\n'))
                    ++at;
                at = qMin(at + 1, text.size());
                continue;
            }
            if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
                break;
            ++at;
        }
        Add(TokenType::String, start).terminated = closed;
    }

    // From just after the backtick or the closing brace of a substitution.
    void LexTemplateChunk(qsizetype start, bool head)
    {
        while (at < text.size()) {
            const QChar c = text.at(at);
            if (c == QLatin1Char('`')) {
                ++at;
                Add(head ? TokenType::Template : TokenType::TemplateTail, start);
                return;
            }
            if (c == QLatin1Char('\\')) {
                at = qMin(at + 2, text.size());
                continue;
            }
            if (c == QLatin1Char('$') && At(at + 1) == QLatin1Char('{')) {
                at += 2;
                braces.append(Brace::Substitution);
                Add(head ? TokenType::TemplateHead : TokenType::TemplateMiddle, start);
                return;
            }
            ++at;
        }
        Add(head ? TokenType::Template : TokenType::TemplateTail, start).terminated = false;
    }

    void LexRegex(qsizetype start)
    {
        ++at;
        bool inClass = false;
        bool terminated = false;
        while (at < text.size()) {
            const QChar c = text.at(at);
            if (IsLineTerminator(c))
                break;
            if (c == QLatin1Char('\\')) {
                if (at + 1 < text.size() && IsLineTerminator(text.at(at + 1))) {
                    ++at;
                    break;
                }
                at = qMin(at + 2, text.size());
                continue;
            }
            ++at;
            if (inClass) {
                inClass = c != QLatin1Char(']');
            } else if (c == QLatin1Char('[')) {
                inClass = true;
            } else if (c == QLatin1Char('/')) {
                terminated = true;
                while (at < text.size() && IsIdentifierPart(text.at(at)))
                    ++at;
                break;
            }
        }
        Add(TokenType::Regex, start).terminated = terminated;
    }

    // Whether @p c begins one of the Punctuators, and whether @p c is the second character of one:
    // any other punctuator is one character long, so the table need not be searched for the
    // braces, brackets, commas, colons and member dots that make up most of them.
    static bool BeginsLongerPunctuator(QChar c)
    {
        switch (c.unicode()) {
        case u'>':
        case u'.':
        case u'=':
        case u'!':
        case u'*':
        case u'<':
        case u'&':
        case u'|':
        case u'?':
        case u'+':
        case u'-':
        case u'/':
        case u'%':
        case u'^':
            return true;
        default:
            return false;
        }
    }

    static bool ContinuesLongerPunctuator(QChar c)
    {
        switch (c.unicode()) {
        case u'>':
        case u'.':
        case u'=':
        case u'*':
        case u'<':
        case u'&':
        case u'|':
        case u'?':
        case u'+':
        case u'-':
            return true;
        default:
            return false;
        }
    }

    void LexPunctuator(qsizetype start, QChar c)
    {
        int length = 1;
        if (BeginsLongerPunctuator(c) && ContinuesLongerPunctuator(At(at + 1))) {
            for (const QLatin1String& punctuator : Punctuators) {
                if (QLatin1Char(punctuator.at(0)) != c || text.size() - at < punctuator.size())
                    continue;
                if (Equals(text.mid(at, punctuator.size()), punctuator)) {
                    length = int(punctuator.size());
                    break;
                }
            }
        }
        // "a?.5:b" is a conditional with a number, not an optional chain.
        if (length == 2 && c == QLatin1Char('?') && At(at + 2).isDigit())
            length = 1;
        if (c == QLatin1Char('{') && length == 1) {
            braces.append(OpeningBrace());
        } else if (c == QLatin1Char('}') && length == 1) {
            closedExpression = !braces.isEmpty() && braces.last() == Brace::Expression;
            if (!braces.isEmpty())
                braces.removeLast();
        }
        at += length;
        Add(TokenType::Punctuator, start);
    }

    // What the lexer needs to lex the next token again, once the window it began in turned out
    // too short: all that one token changes, the brace it opened or closed included.
    struct Undo {
        qsizetype at;
        bool newline;
        bool closedExpression;
        bool any;
        Token previous;
        qsizetype braces;
        Brace innermost;
    };

    Undo Mark() const
    {
        return { at, newline, closedExpression, any, previous, braces.size(),
            braces.isEmpty() ? Brace::Block : braces.last() };
    }

    void Restore(const Undo& undo)
    {
        // A token closes one brace, opens one, or closes one and opens another.
        if (braces.size() > undo.braces)
            braces.removeLast();
        if (braces.size() < undo.braces)
            braces.append(undo.innermost);
        else if (!braces.isEmpty())
            braces.last() = undo.innermost;
        at = undo.at;
        newline = undo.newline;
        closedExpression = undo.closedExpression;
        any = undo.any;
        previous = undo.previous;
        stopped = true;
    }

    // Lex() in a window: a token, and the blanks and comments before it, are kept only if they end
    // far enough from the window's end that what follows cannot change them; the longest look
    // past a token's end is three units.
    std::size_t LexWindow(Token* out, std::size_t room)
    {
        constexpr qsizetype margin = 8;
        std::size_t made = 0;
        while (made < room) {
            const Undo undo = Mark();
            SkipBlanksAndComments();
            if (text.size() - at < margin) {
                Restore(undo);
                break;
            }
            LexToken();
            if (text.size() - at < margin) {
                Restore(undo);
                break;
            }
            out[made++] = Placed(previous);
        }
        return made;
    }

    Token Placed(Token token) const
    {
        token.start = quint32(token.start + base);
        token.end = quint32(token.end + base);
        return token;
    }

    QStringView text;
    qsizetype base = 0; // where the text stands in the whole
    bool last = true; // the text reaches the whole's end
    bool windowed = false; // the text is a window, which the lexer may be given again
    bool stopped = false;
    qsizetype at = 0;
    bool newline = false;
    bool closedExpression = false;
    Token previous; // the token made last, which decides what a slash or a brace opens
    bool any = false; // whether there is one
    QVector<Brace> braces;
};

Tokens::Tokens(QStringView text)
    : text(text.left(std::min(text.size(), maxTokenizedSize)))
    , lexer(std::make_unique<Lexer>(this->text))
{
}

namespace {

// What a lexer is given of TextWindows at a time, at the least, in units per byte of a piece.
constexpr qsizetype windowPieces = 4;

} // namespace

Tokens::Tokens(const TextWindows& windows)
    : windows(&windows)
    , recentEnd(-1)
{
    // The first window holds the first line whole, which the lexer passes over if it is "#!".
    qsizetype least = windowPieces * windows.CutBytes();
    TextWindows::Window first = windows.Decode(0, least);
    while (!first.last && first.text.startsWith(QLatin1String("#!"))) {
        const auto end = std::find_if(first.text.cbegin(), first.text.cend(), IsLineTerminator);
        if (first.text.cend() - end > 8)
            break;
        least *= 2;
        first = windows.Decode(0, least);
    }
    lexerWindow = std::make_shared<const TextWindows::Window>(std::move(first));
    lexer = std::make_unique<Lexer>(lexerWindow->text, 0, lexerWindow->last, true);
}

Tokens::~Tokens() = default;

std::size_t Tokens::LexChunk(
    Lexer& lexer, Window& window, Token* out, std::vector<Window>* used) const
{
    if (!windows)
        return lexer.Lex(out, chunkSize);
    std::size_t made = 0;
    for (;;) {
        if (lexer.Short()) {
            // Twice what was left of the last window at the least, so that a token longer than
            // a window is lexed again only a few times.
            const qsizetype from = lexer.Needed();
            const qsizetype left = std::max<qsizetype>(lexer.WindowEnd() - from, 0);
            window = std::make_shared<const TextWindows::Window>(
                windows->Decode(from, std::max(windowPieces * windows->CutBytes(), 2 * left)));
            lexer.Rebase(window->text, window->base, window->last);
        }
        if (used && (used->empty() || used->back() != window))
            used->push_back(window);
        made += lexer.Lex(out + made, chunkSize - made);
        if (made == chunkSize || !lexer.Short())
            return made;
    }
}

bool Tokens::LexTo(std::size_t index) const
{
    while (lexer && index >= lexed) {
        // A whole chunk at a time; its lexer is kept first, to lex it again once it is let go.
        std::unique_ptr<Lexer> start;
        if (lexer->Shallow()) {
            start = std::make_unique<Lexer>(*lexer);
            start->Detach();
        }
        Chunk chunk = NewChunk();
        std::vector<Window> used;
        const std::size_t made
            = LexChunk(*lexer, lexerWindow, chunk.get(), windows ? &used : nullptr);
        if (made == 0 && !chunks.empty()) {
            lexer.reset();
            lexerWindow.reset();
            break;
        }
        starts.push_back(std::move(start));
        lexed += made;
        if (chunks.empty()) {
            head = chunk.get();
            headCount = made;
        }
        chunks.push_back(std::move(chunk));
        if (windows) {
            chunkWindows.push_back(std::move(used));
            chunkFirsts.push_back(made > 0 ? chunks.back()[0].start : quint32(-1));
        }
        ++held;
        // Windows tell the text's end only once a lexer has met it.
        if (made < chunkSize || (!windows && lexer->Ended())) {
            lexer.reset();
            lexerWindow.reset();
        }
    }
    return index < lexed;
}

const Token* Tokens::Relex(std::size_t chunk) const
{
    // From the nearest chunk before it whose start was kept, which the first one's always is; or
    // on from where the last chunk lexed again ended, if that is nearer, as it is when a pass
    // reads the text again in order.
    std::size_t from = chunk;
    while (!starts[from])
        --from;
    if (!relexer || relexerChunk > chunk || relexerChunk < from) {
        relexer = std::make_unique<Lexer>(*starts[from]);
        relexerChunk = from;
    }
    Chunk again = NewChunk();
    for (; relexerChunk < chunk; ++relexerChunk)
        LexChunk(*relexer, relexerWindow, again.get(), nullptr);
    std::vector<Window> used;
    LexChunk(*relexer, relexerWindow, again.get(), windows ? &used : nullptr);
    ++relexerChunk;
    chunks[chunk] = std::move(again);
    if (windows)
        chunkWindows[chunk] = std::move(used);
    ++held;
    if (chunk == 0) {
        // Only a full one is let go: a text of one chunk is held whole.
        head = chunks[0].get();
        headCount = chunkSize;
    }
    releasedBelow = std::min(releasedBelow, chunk);
    return chunks[chunk].get();
}

void Tokens::Windowed(qsizetype start, qsizetype end) const
{
    // The chunk that holds the token, whose windows hold its text: a token lies within the window
    // that it was lexed in.
    const auto after = std::upper_bound(chunkFirsts.cbegin(), chunkFirsts.cend(), quint32(start));
    const std::size_t chunk
        = std::size_t(std::max<std::ptrdiff_t>(after - chunkFirsts.cbegin() - 1, 0));
    if (windows && chunk < chunkWindows.size()) {
        for (const Window& window : chunkWindows[chunk]) {
            if (start >= window->base && end <= window->End()) {
                recentData = window->text.constData();
                recentBase = window->base;
                recentEnd = window->End();
                return;
            }
        }
    }
    throw std::logic_error("a token asked of a chunk that is not held");
}

void Tokens::ReleaseBefore(std::size_t floor, const int* pins, std::size_t pinCount) const
{
    const std::size_t end = std::min(floor >> chunkShift, chunks.size());
    if (end <= releasedBelow)
        return;
    std::vector<bool> pinned(end - releasedBelow);
    for (std::size_t i = 0; i < pinCount; ++i) {
        const std::size_t chunk = pins[i] >= 0 ? std::size_t(pins[i]) >> chunkShift : end;
        if (chunk >= releasedBelow && chunk < end)
            pinned[chunk - releasedBelow] = true;
    }
    std::size_t kept = end;
    for (std::size_t chunk = releasedBelow; chunk < end; ++chunk) {
        if (!chunks[chunk])
            continue;
        if (pinned[chunk - releasedBelow]) {
            kept = std::min(kept, chunk);
            continue;
        }
        chunks[chunk].reset();
        if (windows) {
            chunkWindows[chunk] = {};
            recentEnd = -1;
        }
        --held;
        if (chunk == 0) {
            head = nullptr;
            headCount = 0;
        }
    }
    releasedBelow = kept;
}

void Tokens::OutOfRange()
{
    throw std::out_of_range("token index");
}

std::size_t Tokens::size() const
{
    LexTo(std::size_t(-1) - 1);
    return lexed;
}

bool EndsWith(QStringView view, QLatin1String literal)
{
    return view.size() >= literal.size() && Equals(view.mid(view.size() - literal.size()), literal);
}

void AppendCooked(QStringView raw, QString& out)
{
    qsizetype plain = 0; // where the run of characters without escapes began
    qsizetype i = 0;
    while (i < raw.size()) {
        if (raw.at(i) != QLatin1Char('\\')) {
            ++i;
            continue;
        }
        out.append(raw.mid(plain, i - plain));
        ++i;
        if (i >= raw.size()) {
            plain = i;
            break;
        }
        const QChar e = raw.at(i++);
        switch (e.unicode()) {
        case u'n':
            out.append(QLatin1Char('\n'));
            break;
        case u't':
            out.append(QLatin1Char('\t'));
            break;
        case u'r':
            out.append(QLatin1Char('\r'));
            break;
        case u'b':
            out.append(QLatin1Char('\b'));
            break;
        case u'f':
            out.append(QLatin1Char('\f'));
            break;
        case u'v':
            out.append(QLatin1Char('\v'));
            break;
        case u'0':
            out.append(QChar(0));
            break;
        case u'\r':
            if (i < raw.size() && raw.at(i) == QLatin1Char('\n'))
                ++i;
            break;
        case u'\n':
        case 0x2028:
        case 0x2029:
            break;
        case u'x':
            if (i + 1 < raw.size() && HexValue(raw.at(i)) >= 0 && HexValue(raw.at(i + 1)) >= 0) {
                out.append(QChar(char16_t(HexValue(raw.at(i)) * 16 + HexValue(raw.at(i + 1)))));
                i += 2;
            } else {
                out.append(e);
            }
            break;
        case u'u': {
            char32_t code = 0;
            qsizetype next = i;
            bool valid = false;
            if (next < raw.size() && raw.at(next) == QLatin1Char('{')) {
                ++next;
                const qsizetype digits = next;
                while (next < raw.size() && HexValue(raw.at(next)) >= 0 && code <= 0x10ffff)
                    code = code * 16 + char32_t(HexValue(raw.at(next++)));
                valid = next > digits && next < raw.size() && raw.at(next) == QLatin1Char('}')
                    && code <= 0x10ffff;
                ++next;
            } else if (next + 3 < raw.size()) {
                valid = true;
                for (int k = 0; k < 4 && valid; ++k) {
                    const int digit = HexValue(raw.at(next + k));
                    valid = digit >= 0;
                    code = code * 16 + char32_t(digit);
                }
                next += 4;
            }
            if (!valid) {
                out.append(e);
                break;
            }
            if (QChar::requiresSurrogates(code)) {
                out.append(QChar(QChar::highSurrogate(code)));
                out.append(QChar(QChar::lowSurrogate(code)));
            } else {
                out.append(QChar(char16_t(code)));
            }
            i = next;
            break;
        }
        default:
            out.append(e);
            break;
        }
        plain = i;
    }
    out.append(raw.mid(plain, raw.size() - plain));
}

QStringView Cooked(QStringView raw, QString& scratch)
{
    if (!raw.contains(QLatin1Char('\\')))
        return raw;
    scratch.clear();
    AppendCooked(raw, scratch);
    return scratch;
}

bool IsExplicitResource(QStringView value)
{
    return value.startsWith(QLatin1String("qrc:")) || value.startsWith(QLatin1String(":/"));
}

bool IsPathLike(QStringView value)
{
    if (value.isEmpty())
        return false;
    bool slash = false;
    bool alphanumeric = false; // "/" and "*/" name nothing
    for (const QChar c : value) {
        if (c.isSpace() || c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('{')
            || c == QLatin1Char('}') || c == QLatin1Char('"')) {
            return false;
        }
        slash = slash || c == QLatin1Char('/');
        alphanumeric = alphanumeric || c.isLetterOrNumber();
    }
    if (!alphanumeric)
        return false;
    if (slash || value.startsWith(QLatin1String("qrc:")) || value.startsWith(QLatin1String(":/")))
        return true;
    // An extension: one to five letters or digits after the last dot, at least one a letter, so
    // that numbers and versions ("1.0") do not pass for file names.
    qsizetype dot = value.size() - 1;
    bool letter = false;
    while (dot >= 0 && value.size() - 1 - dot <= 5 && value.at(dot).isLetterOrNumber()) {
        letter = letter || value.at(dot).isLetter();
        --dot;
    }
    const qsizetype length = value.size() - 1 - dot;
    return dot >= 0 && value.at(dot) == QLatin1Char('.') && length >= 1 && length <= 5 && letter;
}

} // namespace Orvanta::Tessary::Tool::Scan::Js
