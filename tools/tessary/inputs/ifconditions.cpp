// The #if conditions of C++ text: the expression that the preprocessor reads, with what decides
// it.

#include "inputs/preprocessor.h"

namespace Orvanta::Tessary::Tool {

namespace {

// Names that the evaluator answers from the Qt version it works with, before it looks in the macro
// table. A definition of one of them in the text therefore has no effect on a condition.
bool IsQtVersion(const QString& name)
{
    return name == QLatin1String("QT_VERSION") || name == QLatin1String("QT_VERSION_MAJOR")
        || name == QLatin1String("QT_VERSION_MINOR") || name == QLatin1String("QT_VERSION_PATCH")
        || name == QLatin1String("QT_VERSION_CHECK");
}

// One piece of a condition. A Number whose text could not be read keeps known false, and its value
// then counts as undecided rather than as zero.
struct Token {
    enum Kind { Number, Name, Op, Other } kind = Other;
    QString text;
    qint64 number = 0;
    bool known = false; // a number that is read
};

// An integer literal as the preprocessor reads it: 10, 0x1F, 017, 0b11, 1'000, 5u, 6ULL.
bool ParseNumber(QString text, qint64& value)
{
    // Digit separators go first, since toLongLong accepts none: 1'000 is read as 1000.
    text.remove(QLatin1Char('\''));
    // No digit of any base is a 'u' or an 'l'.
    while (text.endsWith(QLatin1Char('u'), Qt::CaseInsensitive)
        || text.endsWith(QLatin1Char('l'), Qt::CaseInsensitive))
        text.chop(1);
    bool ok = false;
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = text.mid(2).toLongLong(&ok, 16);
    else if (text.startsWith(QLatin1String("0b"), Qt::CaseInsensitive))
        value = text.mid(2).toLongLong(&ok, 2);
    else if (text.size() > 1 && text.startsWith(QLatin1Char('0')))
        value = text.mid(1).toLongLong(&ok, 8);
    else
        value = text.toLongLong(&ok, 10);
    // False for what has no value here: "1.5", "08" with its digit outside base 8, a bare "0x", or
    // a number too large for qint64. A lone "0" fails the size test of the octal case and is read
    // as decimal.
    return ok;
}

// Cuts the text into names, numbers and operators, without judging whether they form an
// expression. Every pass of the loop moves at forward, so it ends on any input.
QVector<Token> Tokenize(const QString& text)
{
    // Operators of two characters are tried before single ones. Otherwise "<=" would come out as
    // "<" and "=", and no level of Binary knows a lone "=".
    static const QStringList pairs { QStringLiteral("||"), QStringLiteral("&&"),
        QStringLiteral("=="), QStringLiteral("!="), QStringLiteral("<="), QStringLiteral(">="),
        QStringLiteral("<<"), QStringLiteral(">>") };
    QVector<Token> tokens;
    const qsizetype size = text.size();
    qsizetype at = 0;
    while (at < size && tokens.size() < 4096) {
        const QChar c = text.at(at);
        if (c.isSpace()) {
            ++at;
            continue;
        }
        Token token;
        const qsizetype start = at;
        if (c.isLetter() || c == QLatin1Char('_')) {
            while (at < size && (text.at(at).isLetterOrNumber() || text.at(at) == QLatin1Char('_')))
                ++at;
            token.kind = Token::Name;
        } else if (c.isDigit()) {
            // The run is wider than a valid literal on purpose: "1.5" stays one token that
            // ParseNumber turns down, instead of falling apart into pieces that could be read.
            while (at < size
                && (text.at(at).isLetterOrNumber() || text.at(at) == QLatin1Char('_')
                    || text.at(at) == QLatin1Char('\'') || text.at(at) == QLatin1Char('.')))
                ++at;
            token.kind = Token::Number;
            token.known = ParseNumber(text.mid(start, at - start), token.number);
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A character or a string: no value that is worth reading here.
            ++at;
            // A backslash takes the next character with it, so that an escaped quote does not end
            // the literal.
            while (at < size && text.at(at) != c)
                at += text.at(at) == QLatin1Char('\\') ? 2 : 1;
            ++at;
            token.kind = Token::Number;
        } else {
            at += pairs.contains(text.mid(at, 2)) ? 2 : 1;
            token.kind = Token::Op;
        }
        // An unclosed literal, or a backslash at the very end, leaves at beyond the text; the qMin
        // keeps the token inside it.
        token.text = text.mid(start, qMin(at, size) - start);
        tokens.append(token);
    }
    return tokens;
}
// What one condition may cost, however its text and its macros nest: a macro of four others,
// each of four more, would be read a great many times.
struct Budget {
    // Holds only the names on the current path of expansion. A name is taken out when its body is
    // done, so "A + A" may expand A twice, while A defined through B and B through A stops at the
    // second A.
    QSet<QString> expanding; // the macros being expanded, none of which expands itself again
    int expansions = 0;
    int nesting = 0; // of parentheses, operators and macros
};

// Counts every expansion in one condition and never goes down, unlike nesting, which falls again
// as levels end.
constexpr int maxExpansions = 4096;
constexpr int maxNesting = 256;

} // namespace

// One #if condition, read as the preprocessor reads it, with what decides it.
class Preprocessor::Evaluation {
public:
    // Keeps references to the tokens and the budget, so both must outlive the evaluation. A
    // macro's body gets an evaluation of its own with the same budget, one level deeper.
    Evaluation(
        const Preprocessor& preprocessor, const QVector<Token>& tokens, Budget& budget, int depth)
        : preprocessor(preprocessor)
        , tokens(tokens)
        , budget(budget)
        , depth(depth)
    {
    }

    // Reads a range as a condition: 0..0 is No, a range without zero such as 2..5 is Yes, and one
    // that holds zero among others, such as 0..5, is undecided.
    static Live Truth(const Value& value)
    {
        if (!value.known)
            return Live::Unknown;
        if (value.low == 0 && value.high == 0)
            return Live::No;
        return value.low > 0 || value.high < 0 ? Live::Yes : Live::Unknown;
    }

    // Evaluates the whole token list. Tokens left over mean that the text was not an expression
    // this parser follows, as with "1 2", so the value read so far is dropped.
    Value Run()
    {
        Value value = Conditional();
        if (at != tokens.size())
            return Value();
        return value;
    }

private:
    const Preprocessor& preprocessor;
    const QVector<Token>& tokens;
    Budget& budget;
    const int depth;
    // The next token to read. All parsing methods share it and only move it forward, so an operand
    // whose value does not matter must still be parsed to get past it.
    qsizetype at = 0;

    bool Is(const char* op) const
    {
        return at < tokens.size() && tokens.at(at).kind == Token::Op
            && tokens.at(at).text == QLatin1String(op);
    }
    bool Take(const char* op)
    {
        if (!Is(op))
            return false;
        ++at;
        return true;
    }

    static Value Exact(qint64 number, const Why& why)
    {
        Value value;
        value.known = true;
        value.low = value.high = number;
        value.why = why;
        return value;
    }
    // What decides a result that every part of decides: the part that a platform or the project
    // could change. Where any part alone decides, the one that holds for every build.
    static Why Needed(const Why& a, const Why& b)
    {
        const auto rank = [](Source source) {
            return source == Source::Platform ? 2 : source == Source::Project ? 1 : 0;
        };
        // A tie keeps the left part. In "A && B", with A from the project and B from the platform,
        // the platform is named.
        return rank(b.source) > rank(a.source) ? b : a;
    }
    static Why Enough(const Why& a, const Why& b)
    {
        const auto rank = [](Source source) {
            return source == Source::Fixed ? 2 : source == Source::Project ? 1 : 0;
        };
        // Here Fixed ranks first. When both sides of "&&" are No, one for a Fixed reason and one
        // because of the platform, the result is No on every platform, and the Fixed reason says
        // so.
        return rank(b.source) > rank(a.source) ? b : a;
    }

    // Counts a level of nesting while it lasts; past the budget, the rest of the text is skipped.
    struct Nested {
        explicit Nested(Evaluation& evaluation)
            : evaluation(evaluation)
        {
            // Moving at to the end makes each later Take fail, so the callers unwind without
            // reading more. The destructor gives the level back on every return path.
            if (++evaluation.budget.nesting > maxNesting)
                evaluation.at = evaluation.tokens.size();
        }
        ~Nested() { --evaluation.budget.nesting; }
        bool Over() const { return evaluation.budget.nesting > maxNesting; }
        Evaluation& evaluation;
    };

    // The ternary operator, and the entry for any full expression: a whole condition, a
    // parenthesis, a version argument. Both branches are parsed whatever the condition says,
    // because at has to pass both. An undecided condition leaves the result undecided, even if the
    // branches agree.
    Value Conditional()
    {
        const Nested nested(*this);
        if (nested.Over())
            return Value();
        const Value condition = Or();
        if (!Take("?"))
            return condition;
        const Value yes = Conditional();
        if (!Take(":"))
            return Value();
        const Value no = Conditional();
        const Live truth = Truth(condition);
        if (truth == Live::Unknown)
            return Value();
        Value chosen = truth == Live::Yes ? yes : no;
        chosen.why = Needed(condition.why, chosen.why);
        return chosen;
    }

    // One method for both operators: the "||" form takes "&&" chains as its operands, and those
    // take Binary(0), which makes "&&" bind tighter.
    Value Logical(bool isOr)
    {
        Value left = isOr ? Logical(false) : Binary(0);
        while (Take(isOr ? "||" : "&&")) {
            const Value right = isOr ? Logical(false) : Binary(0);
            const Live l = Truth(left);
            const Live r = Truth(right);
            const Live deciding = isOr ? Live::Yes : Live::No;
            // One deciding side is enough, even when the other is undecided: "X || 1" is Yes and
            // "X && 0" is No whatever X is. The undecided case must come after this test.
            if (l == deciding || r == deciding) {
                const Why why = l == deciding && r == deciding ? Enough(left.why, right.why)
                    : l == deciding                            ? left.why
                                                               : right.why;
                left = Exact(isOr ? 1 : 0, why);
            } else if (l == Live::Unknown || r == Live::Unknown) {
                left = Value();
            } else {
                left = Exact(isOr ? 0 : 1, Needed(left.why, right.why));
            }
        }
        return left;
    }
    Value Or() { return Logical(true); }

    // The binary operators from "|" down to "*", loosest first.
    Value Binary(int level)
    {
        static const QVector<QStringList> levels { { QStringLiteral("|") }, { QStringLiteral("^") },
            { QStringLiteral("&") }, { QStringLiteral("=="), QStringLiteral("!=") },
            { QStringLiteral("<"), QStringLiteral(">"), QStringLiteral("<="),
                QStringLiteral(">=") },
            { QStringLiteral("<<"), QStringLiteral(">>") },
            { QStringLiteral("+"), QStringLiteral("-") },
            { QStringLiteral("*"), QStringLiteral("/"), QStringLiteral("%") } };
        if (level >= levels.size())
            return Unary();
        Value left = Binary(level + 1);
        while (at < tokens.size() && tokens.at(at).kind == Token::Op
            && levels.at(level).contains(tokens.at(at).text)) {
            const QString op = tokens.at(at++).text;
            const Value right = Binary(level + 1);
            left = Apply(op, left, right);
        }
        return left;
    }

    // Works on ranges, since a Qt version may be known only by its major. With major 6, QT_VERSION
    // is 393216..458751: ">= QT_VERSION_CHECK(5, 15, 0)", which is 331520, holds for the whole
    // range, but ">= QT_VERSION_CHECK(6, 5, 0)", 394496, falls inside it and stays undecided.
    static Value Apply(const QString& op, const Value& a, const Value& b)
    {
        if (!a.known || !b.known)
            return Value();
        const Why why = Needed(a.why, b.why);
        // A comparison holds or fails over the whole of a range, or is not decided.
        const auto decided = [&](bool always, bool never) {
            return always ? Exact(1, why) : never ? Exact(0, why) : Value();
        };
        if (op == QLatin1String("<"))
            return decided(a.high < b.low, a.low >= b.high);
        if (op == QLatin1String("<="))
            return decided(a.high <= b.low, a.low > b.high);
        if (op == QLatin1String(">"))
            return decided(a.low > b.high, a.high <= b.low);
        if (op == QLatin1String(">="))
            return decided(a.low >= b.high, a.high < b.low);
        const bool exact = a.low == a.high && b.low == b.high;
        // Equality needs two single numbers, and overlapping ranges decide nothing; ranges that do
        // not meet are surely unequal.
        if (op == QLatin1String("=="))
            return decided(exact && a.low == b.low, a.high < b.low || b.high < a.low);
        if (op == QLatin1String("!="))
            return decided(a.high < b.low || b.high < a.low, exact && a.low == b.low);
        // Arithmetic and bit operators work on single numbers only, so "QT_VERSION >> 16" is
        // undecided when just the major is known.
        if (!exact)
            return Value();
        const qint64 x = a.low;
        const qint64 y = b.low;
        if (op == QLatin1String("|"))
            return Exact(x | y, why);
        if (op == QLatin1String("^"))
            return Exact(x ^ y, why);
        if (op == QLatin1String("&"))
            return Exact(x & y, why);
        // C++ leaves a shift by a negative count, or by the full width of the type, undefined, so
        // counts outside 0 to 62 give no value.
        if (op == QLatin1String("<<"))
            return y >= 0 && y < 63 ? Exact(x << y, why) : Value();
        if (op == QLatin1String(">>"))
            return y >= 0 && y < 63 ? Exact(x >> y, why) : Value();
        if (op == QLatin1String("+"))
            return Exact(x + y, why);
        if (op == QLatin1String("-"))
            return Exact(x - y, why);
        if (op == QLatin1String("*"))
            return Exact(x * y, why);
        // Only "/" and "%" are left at this point, and neither has a value for a zero divisor.
        if (y == 0)
            return Value();
        return Exact(op == QLatin1String("/") ? x / y : x % y, why);
    }

    Value Unary()
    {
        const Nested nested(*this);
        if (nested.Over())
            return Value();
        if (Take("!")) {
            Value inner = Unary();
            const Live truth = Truth(inner);
            return truth == Live::Unknown ? Value() : Exact(truth == Live::Yes ? 0 : 1, inner.why);
        }
        if (Take("-")) {
            Value inner = Unary();
            // Negation swaps the ends to keep low below high: 2..5 becomes -5..-2.
            return inner.known ? Value { true, -inner.high, -inner.low, inner.why } : Value();
        }
        if (Take("~")) {
            Value inner = Unary();
            return inner.known && inner.low == inner.high ? Exact(~inner.low, inner.why) : Value();
        }
        if (Take("+"))
            return Unary();
        return Primary();
    }

    // Skips a call's arguments, up to its closing parenthesis.
    void SkipArguments()
    {
        if (!Take("("))
            return;
        // Counts the parentheses inside the arguments, so "F(a, (b))" ends at the outer one. The
        // step in the loop head still runs after the last ")" and leaves at just beyond it; with
        // no closing one, the loop stops at the end of the tokens.
        for (int open = 1; at < tokens.size() && open > 0; ++at) {
            if (tokens.at(at).kind == Token::Op && tokens.at(at).text == QLatin1String("("))
                ++open;
            else if (tokens.at(at).kind == Token::Op && tokens.at(at).text == QLatin1String(")"))
                --open;
        }
    }

    // Reads one operand: a literal, a parenthesis, defined, or a name. It takes at least one token
    // when there is one, and whatever it cannot follow comes back as an undecided value, not as an
    // error.
    Value Primary()
    {
        if (at >= tokens.size())
            return Value();
        const Token& token = tokens.at(at++);
        if (token.kind == Token::Number)
            return token.known ? Exact(token.number, Why()) : Value();
        if (token.kind == Token::Op) {
            if (token.text != QLatin1String("("))
                return Value();
            const Value inner = Conditional();
            return Take(")") ? inner : Value();
        }
        if (token.kind != Token::Name)
            return Value();
        const QString& name = token.text;
        if (name == QLatin1String("defined")) {
            // Both "defined X" and "defined(X)" are valid; only the second needs its closing
            // parenthesis.
            const bool parenthesized = Take("(");
            if (at >= tokens.size() || tokens.at(at).kind != Token::Name)
                return Value();
            const QString asked = tokens.at(at++).text;
            if (parenthesized && !Take(")"))
                return Value();
            if (IsQtVersion(asked))
                return Exact(1, Why());
            const Macro macro = preprocessor.Lookup(asked);
            if (macro.state == Macro::State::Unknown)
                return Value();
            const bool defined = macro.state == Macro::State::Defined;
            // A platform reason carries no text, because Off writes the platform's name itself. A
            // project reason carries the sentence to show.
            return Exact(defined ? 1 : 0,
                macro.platform ? Why { Source::Platform, QString() }
                               : Why { Source::Project,
                                   asked
                                       + (defined ? QStringLiteral(" is defined")
                                                  : QStringLiteral(" is not defined")) });
        }
        if (name == QLatin1String("true") || name == QLatin1String("false"))
            return Exact(name == QLatin1String("true") ? 1 : 0, Why());
        if (name == QLatin1String("QT_VERSION_CHECK")) {
            if (!Take("("))
                return Value();
            // Packs the three numbers as Qt does, one byte each for minor and patch: (5, 15, 2)
            // gives 327680 + 3840 + 2, which is 331522. An argument that is undecided or a range
            // clears known, but parsing goes on to the closing parenthesis.
            qint64 parts[3] = { 0, 0, 0 };
            bool known = true;
            for (int i = 0; i < 3; ++i) {
                const Value part = Conditional();
                known = known && part.known && part.low == part.high;
                parts[i] = part.low;
                if (i < 2 && !Take(","))
                    return Value();
            }
            if (!Take(")") || !known)
                return Value();
            return Exact((parts[0] << 16) | (parts[1] << 8) | parts[2], Why());
        }
        if (IsQtVersion(name))
            return QtVersion(name);
        const Macro macro = preprocessor.Lookup(name);
        const bool call = Is("(");
        // A call is not expanded, but its arguments are skipped so that the rest can still decide:
        // "__has_include(<a.h>) || 1" is Yes.
        if (macro.state == Macro::State::Unknown || macro.function || call) {
            SkipArguments();
            return Value();
        }
        if (macro.platform)
            return Exact(
                macro.state == Macro::State::Defined ? 1 : 0, Why { Source::Platform, QString() });
        // The preprocessor replaces an undefined name by 0. Only a name known to be undefined gets
        // here; one that nothing is known about was returned as undecided above.
        if (macro.state == Macro::State::Undefined)
            return Exact(0, Why { Source::Project, name + QStringLiteral(" is not defined") });
        // The increment stands last, so only an expansion that really takes place is counted.
        if (!macro.valueKnown || budget.expanding.contains(name) || depth >= maxDepth
            || ++budget.expansions > maxExpansions)
            return Value();
        // Its value is what its body is worth, as the code would see it expanded.
        const QVector<Token> body = Tokenize(macro.body);
        // After a plain "#define X", "defined(X)" holds but "#if X" has no expression to read.
        if (body.isEmpty())
            return Value();
        budget.expanding.insert(name);
        Value value = Evaluation(preprocessor, body, budget, depth + 1).Run();
        budget.expanding.remove(name);
        // The reason now names the macro used in the condition instead of what its body rests on,
        // such as "X is 3"; a body over 32 characters gives "X is defined". A platform reason is
        // kept, so a macro that stands for a platform test still counts as one.
        if (value.known && value.why.source != Source::Platform) {
            const QString shown = macro.body.simplified();
            value.why = { Source::Project,
                shown.size() <= 32 ? name + QStringLiteral(" is ") + shown
                                   : name + QStringLiteral(" is defined") };
        }
        return value;
    }

    // A major of 0 means that none was given, and the Qt that this tool is built with answers.
    // With a major alone, QT_VERSION spans every minor and patch, 6 giving 0x060000..0x06FFFF, and
    // the minor and patch on their own are undecided.
    Value QtVersion(const QString& name) const
    {
        const int major = preprocessor.qtMajor;
        Value value;
        value.known = true;
        if (name == QLatin1String("QT_VERSION")) {
            value.low = major > 0 ? qint64(major) << 16 : QT_VERSION;
            value.high = major > 0 ? value.low | 0xFFFF : QT_VERSION;
        } else if (name == QLatin1String("QT_VERSION_MAJOR")) {
            value.low = value.high = major > 0 ? major : QT_VERSION_MAJOR;
        } else if (major == 0) {
            value.low = value.high
                = name == QLatin1String("QT_VERSION_MINOR") ? QT_VERSION_MINOR : QT_VERSION_PATCH;
        } else {
            return Value();
        }
        return value;
    }
};

Preprocessor::Live Preprocessor::Decide(const QString& condition, Why& why) const
{
    // Each condition starts with a fresh budget. An empty condition has no operand to read and
    // comes out as Unknown, which Conditional relies on for an #ifdef without a name.
    Budget budget;
    const QVector<Token> tokens = Tokenize(condition);
    const Value value = Evaluation(*this, tokens, budget, 0).Run();
    why = value.why;
    return Evaluation::Truth(value);
}

} // namespace Orvanta::Tessary::Tool
