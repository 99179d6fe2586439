#include "gather/scan/jslexer_p.h"

#include "gather/scan/reference.h"

#include <algorithm>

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

// Whether @p c begins one of the Punctuators, and whether @p c is the second character of one:
// any other punctuator is one character long, so the table need not be searched for the braces,
// brackets, commas, colons and member dots that make up most of them.
bool BeginsLongerPunctuator(QChar c)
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

bool ContinuesLongerPunctuator(QChar c)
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

// The longest look past where a construct stands is three units: a window's last units are read
// only by the next window.
constexpr qsizetype margin = 8;

} // namespace

Lexer::Lexer(QStringView text, qsizetype base, bool last, bool windowed)
    : text(text)
    , base(base)
    , last(last)
    , windowed(windowed)
{
    // A first line "#!..." is passed over as a comment is, however long it is.
    if (base == 0 && text.size() >= 2 && text.at(0) == QLatin1Char('#')
        && text.at(1) == QLatin1Char('!')) {
        at = 2;
        within = Within::LineComment;
    }
}

std::size_t Lexer::Lex(Token* out, std::size_t room)
{
    if (spanned) {
        spanned = false;
        pending.spelled = QString();
    }
    const qsizetype limit = last ? text.size() : text.size() - margin;
    std::size_t made = 0;
    if (within != Within::Nothing) {
        const bool token = within >= Within::Name;
        if (!Resume(limit)) {
            stopped = true;
            return 0;
        }
        if (token)
            out[made++] = previous;
    }
    if (!last)
        return made + LexWindow(out + made, room - made, limit);
    while (made < room) {
        if (!SkipBlanksAndComments(limit))
            break;
        LexToken(limit);
        out[made++] = previous;
    }
    return made;
}

bool Lexer::Ended()
{
    const qsizetype limit = text.size();
    return (within == Within::Nothing || Resume(limit)) && !SkipBlanksAndComments(limit);
}

void Lexer::Rebase(QStringView window, qsizetype windowBase, bool windowLast)
{
    // The token before is spelled from the window it was lexed in, until a window begins past it.
    if (any && !previousKept && qsizetype(previous.start) < windowBase) {
        const QStringView spelled = PreviousText();
        previousKept = true;
        previousLength = spelled.size() <= keptUnits ? int(spelled.size()) : -1;
        std::copy(
            spelled.cbegin(), spelled.cbegin() + std::max(previousLength, 0), previousSpelling);
    }
    at += base - windowBase;
    text = window;
    base = windowBase;
    last = windowLast;
    windowed = true;
    stopped = false;
}

void Lexer::Detach()
{
    if (!windowed)
        return;
    Rebase(QStringView(), Needed(), false);
    stopped = true;
    if (spanned) {
        spanned = false;
        pending.spelled = QString();
    }
}

QString Lexer::TakeSpanned()
{
    spanned = false;
    return std::move(pending.spelled);
}

Q_ALWAYS_INLINE bool Lexer::SkipBlanksAndComments(qsizetype limit)
{
    while (at < limit) {
        const QChar c = text.at(at);
        if (c == QLatin1Char(' ')) {
            // Indentation, by far the most frequent: its whole run at once, with local copies that
            // the compiler keeps in registers.
            const QChar* const data = text.data();
            qsizetype end = at + 1;
            while (end < limit && data[end] == QLatin1Char(' '))
                ++end;
            at = end;
        } else if (c > QLatin1Char(' ') && c.unicode() < 0x80 && c != QLatin1Char('/')) {
            return true; // a token's first character, in ASCII: no blank, line end or comment
        } else if (IsLineTerminator(c)) {
            newline = true;
            ++at;
        } else if (c.isSpace() || c.unicode() == 0xfeff) {
            ++at;
        } else if (c == QLatin1Char('/') && At(at + 1) == QLatin1Char('/')) {
            if (!ScanLine(limit)) {
                within = Within::LineComment;
                return false;
            }
        } else if (c == QLatin1Char('/') && At(at + 1) == QLatin1Char('*')) {
            at += 2;
            if (!ScanBlockComment(limit)) {
                within = Within::BlockComment;
                return false;
            }
        } else {
            return true;
        }
    }
    return false;
}

Q_ALWAYS_INLINE bool Lexer::ScanLine(qsizetype limit)
{
    while (at < limit && !IsLineTerminator(text.at(at)))
        ++at;
    return at < limit || last;
}

Q_ALWAYS_INLINE bool Lexer::ScanBlockComment(qsizetype limit)
{
    while (at < limit && !(text.at(at) == QLatin1Char('*') && At(at + 1) == QLatin1Char('/'))) {
        if (IsLineTerminator(text.at(at)))
            newline = true;
        ++at;
    }
    if (at >= limit && !last)
        return false;
    at = qMin(at + 2, text.size());
    return true;
}

Q_ALWAYS_INLINE bool Lexer::ScanName(qsizetype limit)
{
    // Local copies, which the compiler keeps in registers: names are most of the text.
    const QChar* const data = text.data();
    qsizetype end = at;
    while (end < limit && IsIdentifierPart(data[end]))
        ++end;
    at = end;
    return end < limit || last;
}

Q_ALWAYS_INLINE bool Lexer::ScanNumber(qsizetype start, bool prefixed, bool& dot, qsizetype limit)
{
    while (at < limit) {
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
            return true;
        }
    }
    return last;
}

Q_ALWAYS_INLINE bool Lexer::ScanString(QChar quote, bool& closed, qsizetype limit)
{
    while (at < limit) {
        const QChar c = text.at(at);
        if (c == quote) {
            closed = true;
            ++at;
            return true;
        }
        if (c == QLatin1Char('\\')) {
            ++at;
            if (At(at) == QLatin1Char('\r') && At(at + 1) == QLatin1Char('\n'))
                ++at;
            at = qMin(at + 1, text.size());
            continue;
        }
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            return true;
        ++at;
    }
    return last;
}

// From just after the backtick or the closing brace of a substitution.
Q_ALWAYS_INLINE bool Lexer::ScanTemplate(
    bool head, TokenType& type, bool& terminated, qsizetype limit)
{
    while (at < limit) {
        const QChar c = text.at(at);
        if (c == QLatin1Char('`')) {
            ++at;
            type = head ? TokenType::Template : TokenType::TemplateTail;
            return true;
        }
        if (c == QLatin1Char('\\')) {
            at = qMin(at + 2, text.size());
            continue;
        }
        if (c == QLatin1Char('$') && At(at + 1) == QLatin1Char('{')) {
            at += 2;
            braces.append(Brace::Substitution);
            type = head ? TokenType::TemplateHead : TokenType::TemplateMiddle;
            return true;
        }
        ++at;
    }
    if (!last)
        return false;
    type = head ? TokenType::Template : TokenType::TemplateTail;
    terminated = false;
    return true;
}

bool Lexer::ScanRegex(bool& inClass, bool& flags, bool& terminated, qsizetype limit)
{
    while (!flags && at < limit) {
        const QChar c = text.at(at);
        if (IsLineTerminator(c))
            return true;
        if (c == QLatin1Char('\\')) {
            if (at + 1 < text.size() && IsLineTerminator(text.at(at + 1))) {
                ++at;
                return true;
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
            flags = true;
        }
    }
    if (!flags)
        return last;
    while (at < limit && IsIdentifierPart(text.at(at)))
        ++at;
    return at < limit || last;
}

Q_ALWAYS_INLINE QStringView Lexer::PreviousText() const
{
    if (previousKept)
        return QStringView(previousSpelling, std::max(previousLength, 0));
    return QStringView(text.data() + (qsizetype(previous.start) - base),
        qsizetype(previous.end) - qsizetype(previous.start));
}

bool Lexer::PreviousIsExpressionKeyword() const
{
    // Every one of them begins with a lower-case letter, and most braces follow the name of a
    // type, which does not: that one comparison spares the whole list.
    const QStringView spelled = PreviousText();
    if (spelled.isEmpty() || spelled.at(0) < QLatin1Char('a') || spelled.at(0) > QLatin1Char('z'))
        return false;
    for (const QLatin1String& keyword : ExpressionKeywords) {
        if (Equals(spelled, keyword))
            return true;
    }
    return false;
}

// Whether an expression may start here rather than an operator follow, as JavaScript engines
// decide it for a slash: after an operand it is a division.
bool Lexer::ExpressionExpected() const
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

// An object literal opens where an expression is expected, except after a closing parenthesis, an
// arrow or a statement's end, where a block does.
Lexer::Brace Lexer::OpeningBrace() const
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

Q_ALWAYS_INLINE Token& Lexer::Add(TokenType type, qsizetype start)
{
    Token token;
    token.type = type;
    token.newlineBefore = newline;
    token.start = quint32(base + start);
    token.end = quint32(base + at);
    newline = false;
    previous = token;
    previousKept = false;
    any = true;
    return previous;
}

Q_ALWAYS_INLINE bool Lexer::LexToken(qsizetype limit)
{
    const qsizetype start = at;
    const QChar c = text.at(at);
    if (IsIdentifierStart(c)) {
        ++at;
        if (!ScanName(limit))
            return Unended(Within::Name, start);
        Add(TokenType::Identifier, start);
    } else if (c.isDigit() || (c == QLatin1Char('.') && At(at + 1).isDigit())) {
        const bool prefixed = c == QLatin1Char('0')
            && (At(at + 1).toLower() == QLatin1Char('x') || At(at + 1).toLower() == QLatin1Char('b')
                || At(at + 1).toLower() == QLatin1Char('o'));
        bool dot = false;
        if (!ScanNumber(start, prefixed, dot, limit)) {
            pending.prefixed = prefixed;
            pending.dot = dot;
            return Unended(Within::Number, start);
        }
        Add(TokenType::Number, start);
    } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
        ++at;
        bool closed = false;
        if (!ScanString(c, closed, limit)) {
            pending.quote = c;
            return Unended(Within::String, start);
        }
        Add(TokenType::String, start).terminated = closed;
    } else if (c == QLatin1Char('`')
        || (c == QLatin1Char('}') && !braces.isEmpty() && braces.last() == Brace::Substitution)) {
        const bool head = c == QLatin1Char('`');
        if (!head)
            braces.removeLast();
        ++at;
        TokenType type = TokenType::Template;
        bool terminated = true;
        if (!ScanTemplate(head, type, terminated, limit)) {
            pending.head = head;
            return Unended(Within::Template, start);
        }
        Add(type, start).terminated = terminated;
    } else if (c == QLatin1Char('/') && ExpressionExpected()) {
        ++at;
        bool inClass = false;
        bool flags = false;
        bool terminated = false;
        if (!ScanRegex(inClass, flags, terminated, limit)) {
            pending.inClass = inClass;
            pending.flags = flags;
            pending.terminated = terminated;
            return Unended(Within::Regex, start);
        }
        Add(TokenType::Regex, start).terminated = terminated;
    } else {
        LexPunctuator(start, c);
    }
    return true;
}

Q_ALWAYS_INLINE void Lexer::LexPunctuator(qsizetype start, QChar c)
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

bool Lexer::Unended(Within kind, qsizetype start)
{
    within = kind;
    pending.start = base + start;
    return false;
}

bool Lexer::Resume(qsizetype limit)
{
    TokenType type = TokenType::Identifier;
    bool terminated = true;
    switch (within) {
    case Within::Nothing:
        return true;
    case Within::LineComment:
        if (!ScanLine(limit))
            return false;
        within = Within::Nothing;
        return true;
    case Within::BlockComment:
        if (!ScanBlockComment(limit))
            return false;
        within = Within::Nothing;
        return true;
    case Within::Name:
        if (!ScanName(limit))
            return false;
        break;
    case Within::Number:
        if (!ScanNumber(pending.start - base, pending.prefixed, pending.dot, limit))
            return false;
        type = TokenType::Number;
        break;
    case Within::String:
        terminated = false;
        if (!ScanString(pending.quote, terminated, limit))
            return false;
        type = TokenType::String;
        break;
    case Within::Template:
        if (!ScanTemplate(pending.head, type, terminated, limit))
            return false;
        break;
    case Within::Regex:
        if (!ScanRegex(pending.inClass, pending.flags, pending.terminated, limit))
            return false;
        type = TokenType::Regex;
        terminated = pending.terminated;
        break;
    }
    // The token is made as Add() makes one, but that it began before this window; no keyword or
    // punctuator is as long, so what it spells decides nothing that follows.
    Token token;
    token.type = type;
    token.newlineBefore = newline;
    token.terminated = terminated;
    token.start = quint32(pending.start);
    token.end = quint32(base + at);
    newline = false;
    previous = token;
    any = true;
    previousKept = true;
    previousLength = -1;
    within = Within::Nothing;
    spanned = true;
    return true;
}

// Lex() in a window: a construct is lexed only as far as the window's last units, which only the
// next window reads. One that goes on past them is lexed again from its start in the next window,
// but for a comment, which goes on there, and for a token too long to keep whole, which goes on
// there once its first units are kept.
std::size_t Lexer::LexWindow(Token* out, std::size_t room, qsizetype limit)
{
    std::size_t made = 0;
    while (made < room) {
        if (!SkipBlanksAndComments(limit)) {
            stopped = true;
            break;
        }
        const Undo undo = Mark();
        if (!LexToken(limit)) {
            const qsizetype start = pending.start - base;
            if (text.size() - start > maxSpelledUnits + 1) {
                pending.spelled = text.mid(start, maxSpelledUnits + 1).toString();
                stopped = true;
            } else {
                Restore(undo);
            }
            break;
        }
        out[made++] = previous;
    }
    return made;
}

Q_ALWAYS_INLINE Lexer::Undo Lexer::Mark() const
{
    return { at, newline, closedExpression, any, previousKept, previous, braces.size(),
        braces.isEmpty() ? Brace::Block : braces.last() };
}

void Lexer::Restore(const Undo& undo)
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
    previousKept = undo.previousKept;
    previous = undo.previous;
    within = Within::Nothing;
    stopped = true;
}

} // namespace Orvanta::Tessary::Tool::Scan::Js
