#ifndef TESSARY_TOOL_SCAN_JSLEXER_P_H
#define TESSARY_TOOL_SCAN_JSLEXER_P_H

// The lexer behind Tokens, which gather/scan/jslexer.h declares: JavaScript split into tokens, a
// text whole or a window of it at a time.

#include "gather/scan/jslexer.h"

#include <QString>
#include <QStringView>
#include <QVector>

#include <algorithm>

namespace Orvanta::Tessary::Tool::Scan::Js {

class Lexer {
public:
    // Lexes @p text whole; or, where @p windowed, a window of a larger text, whose first unit
    // stands at @p base in the whole: unless the window is the @p last, it then stops short of the
    // window's end (Short()), wherever what follows could change a token, until Rebase() gives it
    // the next window.
    explicit Lexer(QStringView text, qsizetype base = 0, bool last = true, bool windowed = false);

    /**
     * Lexes up to @p room tokens into @p out: fewer only where the text or its window ends. The
     * tokens' places are the whole text's.
     */
    std::size_t Lex(Token* out, std::size_t room);

    /** Whether the text ends where the lexer stands; lexing the whole text only. */
    bool Ended();

    /** Whether the lexer stopped for the want of the text past its window. */
    bool Short() const { return stopped; }

    /** Where the next window must begin: one unit before where the lexer stands. */
    qsizetype Needed() const { return std::max<qsizetype>(base + at - 1, 0); }
    /** Where the window ends, in the whole text. */
    qsizetype WindowEnd() const { return base + text.size(); }

    /** Goes on in @p window, which starts at or before Needed(). */
    void Rebase(QStringView window, qsizetype windowBase, bool windowLast);

    /** Lets go of the window: a copy kept to lex again from here is given its own. */
    void Detach();

    // Whether a copy of this lexer is worth keeping to lex a chunk again: a brace nesting deeper
    // than this would make each copy as large as the nesting.
    bool Shallow() const { return braces.size() <= 256; }

    /**
     * Whether the first token that Lex() made last began in an earlier window than the one it
     * ended in; then TakeSpanned() gives its first maxSpelledUnits units and one more, which is
     * as much as Tokens spell of it.
     */
    bool Spanned() const { return spanned; }
    QString TakeSpanned();

private:
    enum class Brace : quint8 { Block, Expression, Substitution };

    // What the lexer stood within where a window's text ran out: a comment, or a token that it
    // goes on lexing in the next window, as it was too long to lex again.
    enum class Within : quint8 {
        Nothing,
        LineComment,
        BlockComment,
        Name,
        Number,
        String,
        Template,
        Regex,
    };

    // What a token that goes on past its window needs to go on.
    struct Pending {
        qsizetype start = 0; // in the whole text
        QChar quote; // a string's
        bool head = false; // a template chunk's, begun with a backtick
        bool prefixed = false; // a number's: 0x, 0b or 0o
        bool dot = false;
        bool inClass = false; // a regular expression's: within [...]
        bool flags = false; // past its closing slash
        bool terminated = false;
        QString spelled; // its first units, as Tokens spell it
    };

    // What the lexer needs to lex the next token again, once the window it began in turned out
    // too short: all that one token changes, the brace it opened or closed included.
    struct Undo {
        qsizetype at;
        bool newline;
        bool closedExpression;
        bool any;
        bool previousKept;
        Token previous;
        qsizetype braces;
        Brace innermost;
    };

    QChar At(qsizetype index) const { return index < text.size() ? text.at(index) : QChar(); }

    // Each of these reads on from at to its construct's end, and says whether it reached it: in a
    // window but the last, what stands at @p limit or past it is not read.
    bool SkipBlanksAndComments(qsizetype limit);
    bool ScanLine(qsizetype limit);
    bool ScanBlockComment(qsizetype limit);
    bool ScanName(qsizetype limit);
    bool ScanNumber(qsizetype start, bool prefixed, bool& dot, qsizetype limit);
    bool ScanString(QChar quote, bool& closed, qsizetype limit);
    bool ScanTemplate(bool head, TokenType& type, bool& terminated, qsizetype limit);
    bool ScanRegex(bool& inClass, bool& flags, bool& terminated, qsizetype limit);

    bool LexToken(qsizetype limit);
    void LexPunctuator(qsizetype start, QChar c);
    bool Unended(Within kind, qsizetype start);
    bool Resume(qsizetype limit);
    std::size_t LexWindow(Token* out, std::size_t room, qsizetype limit);

    QStringView PreviousText() const;
    bool PreviousIs(QLatin1String literal) const { return Equals(PreviousText(), literal); }
    bool PreviousIsExpressionKeyword() const;
    bool ExpressionExpected() const;
    Brace OpeningBrace() const;
    Token& Add(TokenType type, qsizetype start);

    Undo Mark() const;
    void Restore(const Undo& undo);

    QStringView text;
    qsizetype base = 0; // where the text stands in the whole
    bool last = true; // the text reaches the whole's end
    bool windowed = false; // the text is a window, which the lexer may be given again
    bool stopped = false;
    qsizetype at = 0;
    bool newline = false;
    bool closedExpression = false;
    // The token made last, which decides what a slash or a brace opens, placed in the whole text;
    // once a window begins past it, its spelling is kept here, as far as any keyword's.
    Token previous;
    bool any = false; // whether there is one
    bool previousKept = false;
    static constexpr int keptUnits = 12;
    int previousLength = 0; // of the spelling kept; -1 for one longer than keptUnits
    QChar previousSpelling[keptUnits];
    QVector<Brace> braces;
    Within within = Within::Nothing;
    Pending pending;
    bool spanned = false;
};

} // namespace Orvanta::Tessary::Tool::Scan::Js

#endif // TESSARY_TOOL_SCAN_JSLEXER_P_H
