// The condition of if(), elseif() and while(), read as CMake reads it: parentheses first, then
// the unary tests, the binary ones, NOT, AND and OR, each a pass over what the one before left.
// A value that is not known here makes what depends on it unknown.

#include "inputs/project/cmakeeval.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <optional>

namespace Orvanta::Tessary::Tool::CMake {

namespace {

// What CMake's sscanf("%lg") takes: the longest number at the start.
bool ScanNumber(const QString& text, double& value)
{
    // Hex has to be tried before the decimal pattern, which would match just the leading "0" of
    // "0x1F" and give 0. Here "0x1F" gives 31 and "-0x10" gives -16.
    static const QRegularExpression hex(QStringLiteral("^\\s*([+-]?)0[xX]([0-9a-fA-F]+)"));
    const QRegularExpressionMatch hexMatch = hex.match(text);
    if (hexMatch.hasMatch()) {
        value = double(hexMatch.captured(2).toULongLong(nullptr, 16));
        if (hexMatch.captured(1) == QLatin1String("-"))
            value = -value;
        return true;
    }
    // Anchored at the start but not at the end, so trailing text is ignored: "3.5rc1" scans as 3.5
    // and "1e" as 1, since the exponent is optional. Text with no number at its start, such as
    // "abc", fails the scan.
    static const QRegularExpression number(
        QStringLiteral(
            "^\\s*([+-]?(?:(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?|inf(?:inity)?|nan))"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch())
        return false;
    bool ok = false;
    value = match.captured(1).toDouble(&ok);
    return ok || match.captured(1).contains(QLatin1String("inf"), Qt::CaseInsensitive);
}

// Compares part by part as integers, giving -1, 0 or 1: "3.10" is above "3.9" because 10 > 9. A
// part counts up to its first non-digit, so "2rc1" is 2 and a part with no leading digit is 0.
int CompareVersions(const QString& left, const QString& right)
{
    const auto components = [](const QString& version) {
        QVector<quint64> parts;
        for (const QString& part : version.split(QLatin1Char('.'))) {
            qsizetype digits = 0;
            while (digits < part.size() && part.at(digits).isDigit())
                ++digits;
            parts.append(part.left(digits).toULongLong());
        }
        return parts;
    };
    const QVector<quint64> a = components(left);
    const QVector<quint64> b = components(right);
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        // value() gives 0 past the end of the shorter version, which makes "1.2" equal to "1.2.0".
        const quint64 x = a.value(i);
        const quint64 y = b.value(i);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

} // namespace

// Works on a vector of tokens that shrinks in place: a pass that recognises a test replaces its
// words with one reduced token holding the result. The final answer is read from the single token
// left. Evaluating is not free of side effects, since MATCHES writes the CMAKE_MATCH_ variables
// through the evaluator.
class ConditionEvaluator {
public:
    using Truth = Evaluator::Truth;
    // A token of a condition: an argument, or the result of a test already reduced.
    struct Token {
        QString text;
        bool quoted = false;
        // Once set, truth holds the value and text stays empty. IsKeyword() and Compare() check it
        // so that a result is not taken for a keyword or operator.
        bool reduced = false;
        Truth truth = Truth::False;
    };
    static Truth Of(bool value) { return value ? Truth::True : Truth::False; }

    explicit ConditionEvaluator(Evaluator& evaluator)
        : evaluator(evaluator)
        , quotedLiteral(evaluator.PolicyState().AtLeast(3, 1))
        , inList(evaluator.PolicyState().AtLeast(3, 3))
    {
    }

    // The order of the passes is the precedence. In "NOT EXISTS x AND 1 LESS 2", Unary() reduces
    // "EXISTS x", Binary() reduces "1 LESS 2", Not() negates the first result and Logical() joins
    // the two. Takes its tokens by value, so the recursion from Parentheses() can consume its own
    // copy.
    Truth Evaluate(QVector<Token> tokens)
    {
        if (!Parentheses(tokens))
            return Truth::False;
        Unary(tokens);
        Binary(tokens);
        Not(tokens);
        Logical(tokens);
        if (tokens.isEmpty())
            return Truth::False;
        // More than one token left means that some words fitted no test, as in "A B"; the
        // condition is malformed and counts as false.
        if (tokens.size() != 1) {
            failed = true;
            return Truth::False;
        }
        return BooleanOf(tokens.constFirst());
    }

    bool failed = false;

private:
    // Under policies of 3.1 or later a quoted word is plain text, so "AND" in quotes is an operand
    // there and an operator under older ones. The parentheses follow the same rule.
    bool IsKeyword(const Token& token, const char* keyword) const
    {
        return !token.reduced && !(token.quoted && quotedLiteral)
            && token.text == QLatin1String(keyword);
    }

    // Replaces each group, from its "(" to the matching ")", with the result of evaluating what
    // lies between. Nested groups are handled by the recursion, so the depth count here has just
    // to find the outer end.
    bool Parentheses(QVector<Token>& tokens)
    {
        for (qsizetype i = 0; i < tokens.size(); ++i) {
            if (!IsKeyword(tokens.at(i), "("))
                continue;
            int depth = 1;
            qsizetype close = i + 1;
            for (; close < tokens.size(); ++close) {
                if (IsKeyword(tokens.at(close), "("))
                    ++depth;
                else if (IsKeyword(tokens.at(close), ")") && --depth == 0)
                    break;
            }
            if (close >= tokens.size()) {
                failed = true;
                return false;
            }
            // For "( A OR B )" with i = 0, close is 4: tokens 1 to 3 are evaluated, tokens 1 to 4
            // are removed, and the "(" at 0 becomes the result.
            const Truth inner = Evaluate(tokens.mid(i + 1, close - i - 1));
            tokens.remove(i + 1, close - i);
            tokens[i] = Reduced(inner);
        }
        return true;
    }

    static Token Reduced(Truth truth)
    {
        Token token;
        token.reduced = true;
        token.truth = truth;
        return token;
    }

    // Reduces a keyword and the word after it. The operand is taken as written, not looked up as a
    // variable. A keyword with nothing after it is left for the later passes to read as an
    // ordinary word.
    void Unary(QVector<Token>& tokens)
    {
        for (qsizetype i = 0; i + 1 < tokens.size(); ++i) {
            // Both references point into tokens, so the result has to be worked out before
            // remove() shifts the elements.
            const Token& token = tokens.at(i);
            const Token& operand = tokens.at(i + 1);
            // Stays empty when the word is no unary keyword, which leaves the tokens alone. For
            // TARGET, a name that is no target yet contains "::" gives Unknown rather than False.
            std::optional<Truth> result;
            if (IsKeyword(token, "EXISTS"))
                result
                    = FileTest(operand.text, [](const QFileInfo& info) { return info.exists(); });
            else if (IsKeyword(token, "IS_DIRECTORY"))
                result = FileTest(operand.text, [](const QFileInfo& info) { return info.isDir(); });
            else if (IsKeyword(token, "IS_SYMLINK"))
                result = FileTest(
                    operand.text, [](const QFileInfo& info) { return info.isSymLink(); });
            else if (IsKeyword(token, "IS_READABLE"))
                result = FileTest(
                    operand.text, [](const QFileInfo& info) { return info.isReadable(); });
            else if (IsKeyword(token, "IS_ABSOLUTE"))
                result = Of(operand.text.startsWith(QLatin1Char('/'))
                    || operand.text.startsWith(QLatin1Char('~'))
                    || (operand.text.size() >= 2 && operand.text.at(1) == QLatin1Char(':')));
            else if (IsKeyword(token, "COMMAND"))
                result = Of(evaluator.IsCommand(operand.text));
            else if (IsKeyword(token, "POLICY"))
                result = Of(Policy(operand.text));
            else if (IsKeyword(token, "TARGET"))
                result = evaluator.IsTarget(operand.text)        ? Truth::True
                    : operand.text.contains(QLatin1String("::")) ? Truth::Unknown
                                                                 : Truth::False;
            else if (IsKeyword(token, "TEST"))
                result = Truth::Unknown;
            else if (IsKeyword(token, "DEFINED"))
                result = Defined(operand.text);
            if (!result)
                continue;
            tokens.remove(i + 1);
            tokens[i] = Reduced(*result);
        }
    }

    // Slides a window of three tokens from left to right. After a reduction the window moves on,
    // so a result is not taken as the left side of a further comparison.
    void Binary(QVector<Token>& tokens)
    {
        for (qsizetype i = 0; i + 2 < tokens.size(); ++i) {
            const std::optional<Truth> result
                = Compare(tokens.at(i), tokens.at(i + 1), tokens.at(i + 2));
            if (!result)
                continue;
            tokens.remove(i + 1, 2);
            tokens[i] = Reduced(*result);
        }
    }

    void Not(QVector<Token>& tokens)
    {
        for (qsizetype i = 0; i + 1 < tokens.size(); ++i) {
            if (!IsKeyword(tokens.at(i), "NOT"))
                continue;
            const Truth operand = BooleanOf(tokens.at(i + 1));
            tokens.remove(i + 1);
            // The negation of an unknown value stays unknown; turning it into True or False would
            // decide a branch on nothing.
            tokens[i] = Reduced(operand == Truth::Unknown ? operand : Of(operand == Truth::False));
        }
    }

    // AND and OR bind alike, from the left, as CMake reads them.
    void Logical(QVector<Token>& tokens)
    {
        for (qsizetype i = 0; i + 2 < tokens.size(); ++i) {
            const bool isAnd = IsKeyword(tokens.at(i + 1), "AND");
            if (!isAnd && !IsKeyword(tokens.at(i + 1), "OR"))
                continue;
            const Truth left = BooleanOf(tokens.at(i));
            const Truth right = BooleanOf(tokens.at(i + 2));
            // One side can settle the result even when the other is unknown: False AND Unknown is
            // False, True OR Unknown is True. Otherwise an unknown side makes the result unknown.
            Truth result;
            if (isAnd)
                result = left == Truth::False || right == Truth::False ? Truth::False
                    : left == Truth::True && right == Truth::True      ? Truth::True
                                                                       : Truth::Unknown;
            else
                result = left == Truth::True || right == Truth::True ? Truth::True
                    : left == Truth::False && right == Truth::False  ? Truth::False
                                                                     : Truth::Unknown;
            tokens.remove(i + 1, 2);
            tokens[i] = Reduced(result);
            // Steps back so that the result just stored at i becomes the left side of the next
            // operator: "1 OR 1 AND 0" is reduced to "1 AND 0", then to False.
            --i;
        }
    }

    // Answers from what the evaluator knows before it turns to the disk. The disk is asked last,
    // and just for paths that MayRead() allows; a file that the scripts themselves wrote counts as
    // present even if it is not on disk.
    template <typename Test> Truth FileTest(const QString& path, Test test) const
    {
        if (!IsKnown(path))
            return Truth::Unknown;
        if (!evaluator.MayRead(path))
            return Truth::Unknown;
        const QString clean = QDir::cleanPath(path);
        if (evaluator.WasWritten(clean))
            return Truth::True;
        // What lies in these folders cannot be judged from the disk. The added '/' keeps "/p/dep"
        // from covering "/p/dep2".
        for (const QString& folder : evaluator.settings.unfetched) {
            if (clean == folder || clean.startsWith(folder + QLatin1Char('/')))
                return Truth::Unknown;
        }
        return Of(test(QFileInfo(path)));
    }

    // Counts CMP0000 to CMP0143 as known policies; the name needs exactly four digits.
    static bool Policy(const QString& name)
    {
        static const QRegularExpression policy(QStringLiteral("^CMP(\\d{4})$"));
        const QRegularExpressionMatch match = policy.match(name);
        return match.hasMatch() && match.captured(1).toInt() <= 143;
    }

    Truth Defined(const QString& name) const
    {
        // Strips "ENV{" and "}": "ENV{HOME}" has 9 characters, so mid(4, 4) gives "HOME".
        // CACHE{...} below works alike with a prefix of 6.
        if (name.startsWith(QLatin1String("ENV{")) && name.endsWith(QLatin1Char('}')))
            return Of(evaluator.HasEnvironment(name.mid(4, name.size() - 5)));
        if (name.startsWith(QLatin1String("CACHE{")) && name.endsWith(QLatin1Char('}')))
            return Of(evaluator.InCache(name.mid(6, name.size() - 7)));
        if (evaluator.Defined(name))
            return Truth::True;
        // A name that is not defined may still read as unknown, and then it cannot be said to be
        // undefined.
        return IsKnown(evaluator.Get(name)) ? Truth::False : Truth::Unknown;
    }

    // An argument's value: a variable's, when it names one and may be read as a name.
    QString ValueOf(const Token& token) const
    {
        // Lets a reduced test stand as an operand: a true group in parentheses compares as "1", a
        // false one as "0".
        if (token.reduced)
            return token.truth == Truth::True ? QStringLiteral("1")
                : token.truth == Truth::False ? QStringLiteral("0")
                                              : Evaluator::Unknown();
        if (token.quoted && quotedLiteral)
            return token.text;
        if (evaluator.Defined(token.text))
            return evaluator.Get(token.text);
        const QString value = evaluator.Get(token.text);
        return IsKnown(value) ? token.text : value;
    }

    // Constants and numbers are tried before variables, so "ON" or "2" is true even when a
    // variable bears that name. What remains is read as a variable name, and an undefined one is
    // false: a bare word such as "hello" is true just when a variable "hello" holds no false
    // constant.
    Truth BooleanOf(const Token& token) const
    {
        if (token.reduced)
            return token.truth;
        const QString& text = token.text;
        if (!IsKnown(text))
            return Truth::Unknown;
        const QString upper = text.toUpper();
        static const QStringList trues { QStringLiteral("1"), QStringLiteral("ON"),
            QStringLiteral("YES"), QStringLiteral("TRUE"), QStringLiteral("Y") };
        if (trues.contains(upper))
            return Truth::True;
        if (IsFalseConstant(text))
            return Truth::False;
        bool number = false;
        const double value = text.toDouble(&number);
        if (number)
            return Of(value != 0.0);
        // Quoted text is not looked up as a variable here, so what is neither a true constant nor
        // a non-zero number is false.
        if (token.quoted && quotedLiteral)
            return Truth::False;
        if (!evaluator.Defined(text))
            return IsKnown(evaluator.Get(text)) ? Truth::False : Truth::Unknown;
        const QString variable = evaluator.Get(text);
        if (!IsKnown(variable))
            return Truth::Unknown;
        return Of(!IsFalseConstant(variable));
    }

    // An empty result means that the middle token is no operator, and Binary() moves on. Unknown
    // means that it is one, but an operand is not known.
    std::optional<Truth> Compare(const Token& left, const Token& op, const Token& right)
    {
        static const QStringList numeric { QStringLiteral("EQUAL"), QStringLiteral("LESS"),
            QStringLiteral("LESS_EQUAL"), QStringLiteral("GREATER"),
            QStringLiteral("GREATER_EQUAL") };
        static const QStringList strings { QStringLiteral("STREQUAL"), QStringLiteral("STRLESS"),
            QStringLiteral("STRLESS_EQUAL"), QStringLiteral("STRGREATER"),
            QStringLiteral("STRGREATER_EQUAL") };
        static const QStringList versions { QStringLiteral("VERSION_EQUAL"),
            QStringLiteral("VERSION_LESS"), QStringLiteral("VERSION_LESS_EQUAL"),
            QStringLiteral("VERSION_GREATER"), QStringLiteral("VERSION_GREATER_EQUAL") };
        if (op.reduced || (op.quoted && quotedLiteral))
            return std::nullopt;
        const QString& name = op.text;
        // Turns a three-way order into the answer for the operator's ending, so that one function
        // serves the plain, STR and VERSION_ families. Names with none of the four endings, such
        // as STREQUAL, ask for equality.
        const auto ordered = [&](int order, const QString& kind) {
            if (kind.endsWith(QLatin1String("LESS_EQUAL")))
                return order <= 0;
            if (kind.endsWith(QLatin1String("GREATER_EQUAL")))
                return order >= 0;
            if (kind.endsWith(QLatin1String("LESS")))
                return order < 0;
            if (kind.endsWith(QLatin1String("GREATER")))
                return order > 0;
            return order == 0;
        };
        // The pattern is the right word itself, while the left may name a variable. The subject is
        // copied out before Matches() clears the captures, so a condition may match on
        // CMAKE_MATCH_1 itself.
        if (name == QLatin1String("MATCHES")) {
            const QString subject = ValueOf(left);
            if (!IsKnown(subject) || !IsKnown(right.text)) {
                // What the match would capture is as unknown as what it is matched against.
                for (int i = 0; i < 10; ++i)
                    evaluator.Set(QStringLiteral("CMAKE_MATCH_") + QString::number(i),
                        Evaluator::Unknown());
                evaluator.Set(QStringLiteral("CMAKE_MATCH_COUNT"), Evaluator::Unknown());
                return Truth::Unknown;
            }
            return Matches(subject, right.text);
        }
        if (numeric.contains(name) || strings.contains(name) || versions.contains(name)
            || name == QLatin1String("PATH_EQUAL")) {
            const QString a = ValueOf(left);
            const QString b = ValueOf(right);
            if (!IsKnown(a) || !IsKnown(b))
                return Truth::Unknown;
            if (numeric.contains(name)) {
                double x = 0;
                double y = 0;
                // If either side does not scan as a number the test is false whatever the
                // operator, so "a EQUAL a" is false too.
                if (!ScanNumber(a, x) || !ScanNumber(b, y))
                    return Truth::False;
                return Of(ordered(x < y ? -1 : x > y ? 1 : 0, name));
            }
            if (versions.contains(name))
                return Of(ordered(CompareVersions(a, b), name));
            if (name == QLatin1String("PATH_EQUAL"))
                return Of(QDir::cleanPath(a) == QDir::cleanPath(b));
            return Of(ordered(a.compare(b), name));
        }
        // The right word is the list variable's name and goes to Get() directly. Under policies
        // before 3.3, IN_LIST is no operator and its three words stay unreduced.
        if (name == QLatin1String("IN_LIST") && inList) {
            const QString item = ValueOf(left);
            const QString list = evaluator.Get(right.text);
            if (!IsKnown(item) || !IsKnown(list))
                return Truth::Unknown;
            // An empty list is given one empty item, so an empty string is found in a variable
            // that is defined but empty.
            const QStringList items
                = list.isEmpty() ? QStringList { QString() } : SplitList(list, true);
            return Of(evaluator.Defined(right.text) && items.contains(item));
        }
        // File times are not compared here, so the answer stays open.
        if (name == QLatin1String("IS_NEWER_THAN"))
            return Truth::Unknown;
        return std::nullopt;
    }

    Truth Matches(const QString& subject, const QString& pattern)
    {
        const QRegularExpression& expression = evaluator.Expression(pattern);
        // Captures of an earlier match are cleared first, or a pattern with fewer groups would
        // leave old values behind.
        for (int i = 0; i < 10; ++i)
            evaluator.Unset(QStringLiteral("CMAKE_MATCH_") + QString::number(i));
        if (!expression.isValid()) {
            failed = true;
            return Truth::False;
        }
        const QRegularExpressionMatch match = expression.match(subject);
        if (!match.hasMatch()) {
            evaluator.Set(QStringLiteral("CMAKE_MATCH_COUNT"), QStringLiteral("0"));
            return Truth::False;
        }
        // Matching "v1.2" against "v([0-9]+)\.([0-9]+)" sets CMAKE_MATCH_0 to "v1.2", _1 to "1",
        // _2 to "2" and the count to 2.
        for (int i = 0; i <= match.lastCapturedIndex() && i < 10; ++i)
            evaluator.Set(QStringLiteral("CMAKE_MATCH_") + QString::number(i), match.captured(i));
        evaluator.Set(
            QStringLiteral("CMAKE_MATCH_COUNT"), QString::number(match.lastCapturedIndex()));
        return Truth::True;
    }

    Evaluator& evaluator;
    // Set when the policies are of 3.1 or later: a quoted argument is then neither a keyword nor a
    // variable name. Read once at construction, so it holds for the whole condition.
    const bool quotedLiteral;
    const bool inList;
};

Evaluator::Truth Evaluator::Condition(const QVector<ScriptWord>& arguments)
{
    // A loop's condition costs as a command does, so that a loop with nothing in it ends too.
    if (++commandsRun > settings.maxCommands) {
        Stop(QStringLiteral("the scripts run too long; stopped"));
        return Truth::False;
    }
    QVector<ConditionEvaluator::Token> tokens;
    // The quoted flag travels with the text, because after expansion nothing else tells "AND" in
    // quotes from the operator.
    for (const ScriptWord& word : ExpandArguments(arguments))
        tokens.append({ word.text, word.quoted, false, Truth::False });
    ConditionEvaluator condition(*this);
    return condition.Evaluate(tokens);
}

} // namespace Orvanta::Tessary::Tool::CMake
