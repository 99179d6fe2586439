/*
 * Turns the text of a qmake file into a tree of blocks and statements that point into the text by
 * offset. Parse() and ParseEvaluated() set up a Source whose comments and line continuations are
 * blanked without changing its length, then ParseSource() runs a recursive descent parser over it.
 * The parser's methods share one cursor, pos: ParseBlock() collects statements up to the closing
 * brace, and ParseStatement() reads one chain and calls ParseBlock() again for a scope. The first
 * failure sets error, which unwinds the whole parse and leaves an empty block.
 */
#include "inputs/project/qmakeparser.h"

#include <algorithm>

namespace Orvanta::Tessary::Tool::Qmake::Detail {

namespace {

// Scopes nested deeper than this are refused rather than followed, so that the parser's own stack
// stays small whatever the file holds.
constexpr int maxNesting = 200;

// A newline ends a statement, so it does not count as blank here and skipping blanks stays on the
// line.
bool IsBlank(QChar c)
{
    return c != QLatin1Char('\n') && c.isSpace();
}

// The dot counts, so "$$icons.files" is passed as one name.
bool IsNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.');
}

// A '#' begins a comment wherever it stands, quoted or not, and the comment takes a trailing '\'
// with it. A line that is all comment leaves a continued statement going, as qmake has it.
QString Blanked(const QString& text)
{
    // Characters are overwritten with spaces, never removed, because offsets into this copy are
    // later turned into lines and columns of the file.
    QString out = text;
    const int size = out.size();
    bool continued = false;
    int start = 0;
    while (start < size) {
        int end = out.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = size;
        const int hash = out.indexOf(QLatin1Char('#'), start);
        if (hash >= 0 && hash < end) {
            bool onlyComment = true;
            for (int i = start; i < hash && onlyComment; ++i)
                onlyComment = out.at(i).isSpace();
            std::fill(out.begin() + hash, out.begin() + end, QLatin1Char(' '));
            // With the lines "A = 1 \", "# note" and "2", the second is all comment while
            // continued is true, so its newline is blanked too and continued stays true. The value
            // of A then runs on to the 2.
            if (onlyComment && continued && end < size) {
                out[end] = QLatin1Char(' ');
                start = end + 1;
                continue;
            }
        }
        // Trailing whitespace is stepped over first, so a '\' followed by spaces or a carriage
        // return still continues the line. An empty line finds no '\', which clears continued and
        // ends the statement.
        int last = end - 1;
        while (last >= start && out.at(last).isSpace())
            --last;
        continued = last >= start && out.at(last) == QLatin1Char('\\');
        if (continued) {
            out[last] = QLatin1Char(' ');
            if (end < size)
                out[end] = QLatin1Char(' ');
        }
        start = end + 1;
    }
    return out;
}

// A single forward pass over one text. Methods that return false or null have already called
// Fail(), so their callers return at once and do not put pos back.
class Parser {
public:
    explicit Parser(const QString& text)
        : t(text)
        , n(text.size())
    {
    }

    // Expects pos just past the '{' when nested, and leaves it just past the matching '}'. It
    // returns nothing, so a caller has to look at error to learn whether the block was read.
    void ParseBlock(Block& block, bool nested, int depth)
    {
        // The file itself is depth 0 and each brace adds one, so 200 nested scopes are accepted
        // and the 201st is refused.
        if (depth > maxNesting) {
            Fail(QStringLiteral("Scopes are nested too deeply."));
            return;
        }
        // The condition an 'else' read next would belong to; null when there is none, as at the
        // start of a block.
        std::shared_ptr<Statement> elseTarget;
        while (error.isEmpty()) {
            // Newlines are skipped here as well, so an 'else' may stand on a line below the '}' it
            // follows.
            while (pos < n && t.at(pos).isSpace())
                ++pos;
            if (pos >= n) {
                if (nested)
                    Fail(QStringLiteral("Missing closing brace."));
                return;
            }
            if (t.at(pos) == QLatin1Char('}')) {
                if (!nested)
                    Fail(QStringLiteral("Excess closing brace."));
                ++pos;
                return;
            }
            std::shared_ptr<Statement> statement = ParseStatement(depth);
            if (!statement)
                return;
            const bool isElse = statement->kind == Statement::Kind::Condition
                && !statement->terms.isEmpty()
                && statement->terms.constFirst().kind == Term::Kind::Else;
            if (!isElse) {
                block.statements.append(statement);
                // An assignment clears the target, so an 'else' after "a {}" and then "B = 1" is
                // refused.
                elseTarget = statement->kind == Statement::Kind::Condition ? statement : nullptr;
                continue;
            }
            // "a {} else: b {} else {}" is "a {} else { b {} else {} }": each else belongs to the
            // condition just before it.
            if (!elseTarget || elseTarget->otherwise) {
                Fail(QStringLiteral("Unexpected 'else'."));
                return;
            }
            statement->terms.removeFirst();
            if (statement->terms.isEmpty()) {
                // A bare 'else' ends the chain, so a second one has no target. With nothing after
                // it there is no then, and an empty block stands in so that otherwise is still
                // set.
                elseTarget->otherwise
                    = statement->then ? statement->then : std::make_shared<Block>();
                elseTarget = nullptr;
            } else {
                // With the 'else' term gone this term is the first, with nothing before it to be
                // joined to, so a '|' left from "else|b" must not remain.
                statement->terms.first().joiner = QLatin1Char(':');
                elseTarget->otherwise = std::make_shared<Block>();
                elseTarget->otherwise->statements.append(statement);
                elseTarget = statement;
            }
        }
    }

    /** Past the bracketed stretch at @p at, as SkipBracketed() goes; -1 when it is not closed. */
    int Bracketed(int at, QVector<Range>* arguments)
    {
        // The character at this offset is read without a bounds check, so it must lie within the
        // text and be an opening bracket.
        pos = at;
        return SkipBracketed(arguments) ? pos : -1;
    }

    QString error;
    int errorOffset = 0;

private:
    void Fail(const QString& message)
    {
        // The first message and its place are kept; a later call changes neither.
        if (error.isEmpty()) {
            error = message;
            errorOffset = std::min(pos, n);
        }
    }

    void SkipBlanks()
    {
        while (pos < n && IsBlank(t.at(pos)))
            ++pos;
    }

    QString OperatorHere() const
    {
        if (pos < n && t.at(pos) == QLatin1Char('='))
            return QStringLiteral("=");
        // The sign counts only with '=' right after it, so "a-b" stays one word while "A-=b" gives
        // "-=".
        if (pos + 1 < n && t.at(pos + 1) == QLatin1Char('=')
            && QStringLiteral("+-*~").contains(t.at(pos)))
            return t.mid(pos, 2);
        return QString();
    }

    // Past a quoted stretch that begins at pos; qmake's quotes end on their own line.
    bool SkipQuote()
    {
        const QChar quote = t.at(pos++);
        while (pos < n && t.at(pos) != QLatin1Char('\n')) {
            // An escaped character is passed as a pair, so \" does not end the quote. A '\' just
            // before the newline is not paired, or pos would run over the end of the line.
            if (t.at(pos) == QLatin1Char('\\') && pos + 1 < n && t.at(pos + 1) != QLatin1Char('\n'))
                pos += 2;
            else if (t.at(pos++) == quote)
                return true;
        }
        Fail(QStringLiteral("Missing closing %1 quote").arg(quote));
        return false;
    }

    // Past the bracketed stretch that begins at pos, '(' to its ')' or '{' to '}' or '[' to ']';
    // the top-level arguments of a '(' are added to @p arguments when given.
    bool SkipBracketed(QVector<Range>* arguments)
    {
        // The closers still awaited, innermost last. Only '(' adds to them: other brackets inside
        // are passed as plain characters unless they match the awaited closer.
        QVector<QChar> closers;
        const auto closerOf = [](QChar open) {
            return open == QLatin1Char('(') ? QLatin1Char(')')
                : open == QLatin1Char('{')  ? QLatin1Char('}')
                                            : QLatin1Char(']');
        };
        closers.append(closerOf(t.at(pos)));
        int argumentStart = ++pos;
        while (pos < n && t.at(pos) != QLatin1Char('\n')) {
            const QChar c = t.at(pos);
            if (c == QLatin1Char('\\') && pos + 1 < n && t.at(pos + 1) != QLatin1Char('\n')) {
                pos += 2;
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                if (!SkipQuote())
                    return false;
            } else if (c == QLatin1Char('(')) {
                closers.append(QLatin1Char(')'));
                ++pos;
            } else if (c == closers.constLast()) {
                closers.removeLast();
                if (closers.isEmpty()) {
                    // For "f(a, b)" the ranges are 2 to 3 and 4 to 6, so the blank before b is
                    // kept. "f()" yields one empty range, not none.
                    if (arguments)
                        arguments->append({ argumentStart, pos });
                    ++pos;
                    return true;
                }
                ++pos;
            } else if (c == QLatin1Char(',') && closers.size() == 1 && arguments) {
                // A comma counts only while the outermost closer alone is awaited, so "contains(X,
                // f(a, b))" has two arguments.
                arguments->append({ argumentStart, pos });
                argumentStart = ++pos;
            } else {
                ++pos;
            }
        }
        Fail(QStringLiteral("Missing closing parenthesis."));
        return false;
    }

    // Past a reference that begins at pos, just after its "$$".
    bool SkipReference()
    {
        if (pos >= n)
            return true;
        const QChar c = t.at(pos);
        if (c == QLatin1Char('{') || c == QLatin1Char('[') || c == QLatin1Char('('))
            return SkipBracketed(nullptr);
        while (pos < n && IsNameChar(t.at(pos)))
            ++pos;
        // A name followed directly by '(' is a function call such as "$$f(x)", whose parentheses
        // belong to the reference.
        if (pos < n && t.at(pos) == QLatin1Char('('))
            return SkipBracketed(nullptr);
        return true;
    }

    // Stops before the character that ends the word and succeeds even when nothing was read;
    // ParseStatement() compares the offsets to detect an empty word.
    bool ReadWord()
    {
        while (pos < n) {
            const QChar c = t.at(pos);
            if (c.isSpace() || c == QLatin1Char(':') || c == QLatin1Char('|')
                || c == QLatin1Char('{') || c == QLatin1Char('}') || c == QLatin1Char('(')
                || c == QLatin1Char(')') || !OperatorHere().isEmpty())
                return true;
            if (c == QLatin1Char('\\') && pos + 1 < n && t.at(pos + 1) != QLatin1Char('\n')) {
                pos += 2;
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                if (!SkipQuote())
                    return false;
            } else if (c == QLatin1Char('$') && pos + 1 < n && t.at(pos + 1) == QLatin1Char('$')) {
                // The reference is passed as a unit, since the brace in "$${A}" or the parenthesis
                // in "$$f(x)" would otherwise end the word.
                pos += 2;
                if (!SkipReference())
                    return false;
            } else {
                ++pos;
            }
        }
        return true;
    }

    // A value runs to the end of its line, or to a '}' that closes the scope it stands in.
    bool ReadValue()
    {
        int braces = 0;
        while (pos < n && t.at(pos) != QLatin1Char('\n')) {
            const QChar c = t.at(pos);
            if (c == QLatin1Char('\\') && pos + 1 < n && t.at(pos + 1) != QLatin1Char('\n')) {
                pos += 2;
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                if (!SkipQuote())
                    return false;
            } else if (c == QLatin1Char('$') && pos + 1 < n && t.at(pos + 1) == QLatin1Char('$')) {
                pos += 2;
                if (!SkipReference())
                    return false;
            } else if (c == QLatin1Char('{')) {
                ++braces;
                ++pos;
            } else if (c == QLatin1Char('}')) {
                // The brace is left unread for ParseBlock(), which closes the scope with it. In "a
                // { B = {x} }" the inner pair is counted and the last '}' ends the value.
                if (braces == 0)
                    return true;
                --braces;
                ++pos;
            } else {
                ++pos;
            }
        }
        return true;
    }

    // Reads terms joined by ':' or '|' until an assignment, a scope or the end of the line.
    // Returns null on failure, with error set.
    std::shared_ptr<Statement> ParseStatement(int depth)
    {
        auto chain = std::make_shared<Statement>();
        chain->offset = pos;
        QChar joiner = QLatin1Char(':');
        for (;;) {
            SkipBlanks();
            const int termStart = pos;
            bool negated = false;
            // Each '!' flips the sense, so "!!a" is the same as "a".
            while (pos < n && t.at(pos) == QLatin1Char('!')) {
                negated = !negated;
                ++pos;
                SkipBlanks();
            }
            const int begin = pos;
            if (!ReadWord())
                return nullptr;
            const Range word { begin, pos };
            // qmake takes "for (x, list)" as a call too: blanks may stand before the parenthesis.
            int open = pos;
            while (open < n && (t.at(open) == QLatin1Char(' ') || t.at(open) == QLatin1Char('\t')))
                ++open;
            const bool call = open < n && t.at(open) == QLatin1Char('(') && word.end > word.begin;
            if (call)
                pos = open;
            Term term;
            term.kind = call ? Term::Kind::Call : Term::Kind::Word;
            term.negated = negated;
            term.joiner = joiner;
            term.name = word;
            term.offset = termStart;
            if (call && !SkipBracketed(&term.arguments))
                return nullptr;
            SkipBlanks();
            const QString op = call ? QString() : OperatorHere();
            if (!op.isEmpty()) {
                // An assignment may follow a condition with ':' but not with '|', so "a: B = 1" is
                // taken and "a|B = 1" refused.
                if (negated || joiner == QLatin1Char('|') || word.end == word.begin) {
                    Fail(
                        QStringLiteral("Assignment needs exactly one word on the left hand side."));
                    return nullptr;
                }
                pos += op.size();
                auto assignment = std::make_shared<Statement>();
                assignment->kind = Statement::Kind::Assignment;
                assignment->offset = begin;
                assignment->name = word;
                assignment->op = op;
                const int valueStart = pos;
                if (!ReadValue())
                    return nullptr;
                // The range starts right after the operator, so blanks around the value are still
                // in it.
                assignment->value = { valueStart, pos };
                // A lone assignment is returned as it is; after conditions it becomes the one
                // statement in the block they guard.
                if (chain->terms.isEmpty())
                    return assignment;
                chain->then = std::make_shared<Block>();
                chain->then->statements.append(assignment);
                return Nested(chain);
            }
            if (word.end == word.begin) {
                Fail(pos < n && t.at(pos) == QLatin1Char(')')
                        ? QStringLiteral("Extra characters after test expression.")
                        : QStringLiteral("Missing name of a condition or variable."));
                return nullptr;
            }
            // Only a plain first word counts as 'else'; "!else", "else(x)" or "a:else" yields an
            // ordinary term.
            if (!call && !negated && chain->terms.isEmpty()
                && QStringView(t).mid(word.begin, word.end - word.begin) == QLatin1String("else"))
                term.kind = Term::Kind::Else;
            chain->terms.append(term);
            if (pos >= n || t.at(pos) == QLatin1Char('\n') || t.at(pos) == QLatin1Char('}'))
                return Nested(chain);
            const QChar c = t.at(pos);
            if (c == QLatin1Char(':') || c == QLatin1Char('|')) {
                joiner = c;
                ++pos;
                SkipBlanks();
                // "a: {" falls through and opens a scope just as "a {" does. After '|' another
                // term is required, so "a| {" fails with an empty word.
                if (c == QLatin1Char('|') || pos >= n || t.at(pos) != QLatin1Char('{'))
                    continue;
            }
            if (t.at(pos) == QLatin1Char('{')) {
                ++pos;
                chain->then = std::make_shared<Block>();
                ParseBlock(*chain->then, true, depth + 1);
                return error.isEmpty() ? Nested(chain) : nullptr;
            }
            Fail(QStringLiteral("Extra characters after test expression."));
            return nullptr;
        }
    }

    // "for(x, list): a: b = 1" loops over "a: b = 1": what follows a loop or a definition in its
    // chain is its body.
    std::shared_ptr<Statement> Nested(std::shared_ptr<Statement> chain) const
    {
        // A loop or definition that ends the chain already has its body in then, so the last term
        // is not examined.
        for (int i = 0; i + 1 < chain->terms.size(); ++i) {
            const Term& term = chain->terms.at(i);
            const QStringView name
                = QStringView(t).mid(term.name.begin, term.name.end - term.name.begin);
            if (term.kind != Term::Kind::Call
                || (name != QLatin1String("for") && name != QLatin1String("defineTest")
                    && name != QLatin1String("defineReplace")))
                continue;
            // For "for(x, list): a: b = 1" the chain arrives with the terms for and a. Here a
            // moves to a new statement that takes over the assignment, and the for is left
            // guarding that statement alone.
            auto rest = std::make_shared<Statement>();
            rest->offset = chain->terms.at(i + 1).offset;
            rest->terms = chain->terms.mid(i + 1);
            rest->terms.first().joiner = QLatin1Char(':');
            rest->then = chain->then;
            chain->terms.resize(i + 1);
            chain->then = std::make_shared<Block>();
            // The recursion splits further loops or definitions in the rest, which is why this
            // loop can stop after the first one.
            chain->then->statements.append(Nested(rest));
            break;
        }
        return chain;
    }

    // A reference, not a copy: the text must outlive the parser and stay unchanged, as n is taken
    // once.
    const QString& t;
    const int n;
    int pos = 0;
};

Parsed ParseSource(std::shared_ptr<Source> source)
{
    Parsed parsed;
    parsed.block = std::make_shared<Block>();
    Parser parser(source->text);
    parser.ParseBlock(*parsed.block, false, 0);
    if (!parser.error.isEmpty()) {
        parsed.error = parser.error;
        parsed.errorLine = source->At(parser.errorOffset).line;
        // Statements read before the error are dropped, so block is never null but holds nothing
        // when error is set.
        parsed.block = std::make_shared<Block>();
    }
    parsed.source = std::move(source);
    return parsed;
}

} // namespace

// On -1, arguments may already hold those found before the line ended.
int BracketedEnd(const QString& text, int at, QVector<Range>* arguments)
{
    Parser parser(text);
    return parser.Bracketed(at, arguments);
}

TextPosition Source::At(int offset) const
{
    if (fixedLine > 0)
        return { fixedLine, fixedColumn };
    const auto after = std::upper_bound(lineStarts.cbegin(), lineStarts.cend(), offset);
    const int line = int(after - lineStarts.cbegin());
    return { line, offset - lineStarts.at(line - 1) + 1 };
}

Parsed Parse(const QString& path, const QString& folder, const QString& text)
{
    auto source = std::make_shared<Source>();
    source->path = path;
    source->folder = folder;
    source->lineStarts.append(0);
    // Taken from the text as given, because Blanked() overwrites the newlines of continued lines
    // and those lines would go uncounted.
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('\n'))
            source->lineStarts.append(i + 1);
    }
    source->text = Blanked(text);
    return ParseSource(std::move(source));
}

Parsed ParseEvaluated(const Source& within, int offset, const QString& text)
{
    auto source = std::make_shared<Source>();
    source->path = within.path;
    source->folder = within.folder;
    source->lineStarts.append(0);
    // When within was itself given to eval(), At() returns its fixed place, so nested calls report
    // where the outermost one stands.
    const TextPosition place = within.At(offset);
    source->fixedLine = place.line;
    source->fixedColumn = place.column;
    source->text = Blanked(text);
    return ParseSource(std::move(source));
}

} // namespace Orvanta::Tessary::Tool::Qmake::Detail
