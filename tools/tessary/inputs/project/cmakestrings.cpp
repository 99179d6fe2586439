// string() and math(), in the forms that build scripts use them, and the regular expressions
// that list() shares with string().

#include "inputs/project/cmakeeval_p.h"

#include <QRegularExpression>

namespace Orvanta::Tessary::Tool::CMake {

namespace {

// Caps the matches AllMatches() collects at 1048576, so a pattern that matches everywhere in a
// huge input cannot grow the list without limit.
constexpr qsizetype maxItems = 1 << 20;

// A CMake list is one string with semicolons between its items. An item that itself holds a
// semicolon is not escaped here, so it reads back as two.
QString Joined(const QStringList& items)
{
    return items.join(QLatin1Char(';'));
}

} // namespace

// The replacement text of a regex REPLACE, with \1 to \9 and \0 put in.
QString Replacement(const QString& pattern, const QRegularExpressionMatch& match)
{
    QString out;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        // A backslash takes the next character with it: a digit puts in that group, n a line
        // break, and another character stands for itself. Only one digit is read, so \12 is group
        // 1 followed by "2". A backslash at the very end has nothing to take and is copied as it
        // is.
        if (c == QLatin1Char('\\') && i + 1 < pattern.size()) {
            const QChar next = pattern.at(i + 1);
            if (next.isDigit()) {
                out += match.captured(next.digitValue());
                ++i;
                continue;
            }
            if (next == QLatin1Char('n')) {
                out += QLatin1Char('\n');
                ++i;
                continue;
            }
            out += next;
            ++i;
            continue;
        }
        out += c;
    }
    return out;
}

// Publishes a match to the script as CMAKE_MATCH_0 to CMAKE_MATCH_9 and CMAKE_MATCH_COUNT. A
// default-built match counts as no match, which callers rely on when their search found nothing.
void StoreMatch(Evaluator& evaluator, const QRegularExpressionMatch& match)
{
    // All ten go first, so that groups of an earlier, longer match cannot show through after this
    // one.
    for (int i = 0; i < 10; ++i)
        evaluator.Unset(QStringLiteral("CMAKE_MATCH_") + QString::number(i));
    if (!match.hasMatch()) {
        evaluator.Set(QStringLiteral("CMAKE_MATCH_COUNT"), QStringLiteral("0"));
        return;
    }
    // Groups after the last one that captured stay unset: (a)(b)? on "a" sets CMAKE_MATCH_0 and
    // CMAKE_MATCH_1 and a count of 1. The count may pass 9, though the variables stop there.
    for (int i = 0; i <= match.lastCapturedIndex() && i < 10; ++i)
        evaluator.Set(QStringLiteral("CMAKE_MATCH_") + QString::number(i), match.captured(i));
    evaluator.Set(QStringLiteral("CMAKE_MATCH_COUNT"), QString::number(match.lastCapturedIndex()));
}

// Every match of @p expression in @p input, as CMake finds them: each search begins where the
// last match ended, and '^' holds there, as at the start. A match of nothing ends the search
// one character further on, so that it cannot loop.
QVector<QPair<qsizetype, QRegularExpressionMatch>> AllMatches(
    const QRegularExpression& expression, const QString& input)
{
    QVector<QPair<qsizetype, QRegularExpressionMatch>> matches;
    qsizetype base = 0;
    while (base <= input.size() && matches.size() < maxItems) {
        // Matching a copy cut at base is what makes '^' hold there: "^a" on "aaab" matches at
        // bases 0, 1 and 2. The match's own offsets then count from base, so base is stored with
        // it and must be added to get a place in the input.
        const QRegularExpressionMatch match = expression.match(input.mid(base));
        if (!match.hasMatch())
            break;
        matches.append({ base, match });
        // The loop admits a base equal to the size, so an empty match at the very end is found
        // too. "x*" on "axb" gives an empty match at 0, "x" at 1, and empty ones at 2 and 3; base
        // then becomes 4 and the loop ends.
        base += match.capturedLength() == 0 ? match.capturedStart() + 1 : match.capturedEnd();
    }
    return matches;
}

// Builds the output from the text between matches and the replacement of each, with at marking how
// much input is already copied. The final match goes to last for StoreMatch(); with no match, last
// is left as the caller passed it and the input comes back unchanged.
QString ReplacedAll(const QRegularExpression& expression, const QString& input,
    const QString& replacement, QRegularExpressionMatch& last)
{
    QString out;
    qsizetype at = 0;
    for (const auto& [base, match] : AllMatches(expression, input)) {
        const qsizetype start = base + match.capturedStart();
        out += input.mid(at, start - at) + Replacement(replacement, match);
        at = base + match.capturedEnd();
        // AllMatches() steps over one character after an empty match, so that character must be
        // copied here or it would be lost. Replacing "x*" by "-" in "axb" thus gives "-a--b-".
        if (match.capturedLength() == 0 && at < input.size())
            out += input.at(at++);
        last = match;
    }
    return at < input.size() ? out + input.mid(at) : out;
}

namespace {

// The arguments of string() after its mode and any sub-mode, and where the output goes.
void String(Evaluator& evaluator, const Call& call)
{
    // Each mode checks its argument count before it reads them; a call with too few sets no
    // variable.
    const QStringList words = call.Texts();
    if (words.isEmpty())
        return;
    const QString& mode = words.at(0);
    const QStringList rest = words.mid(1);
    const auto set
        = [&](const QString& variable, const QString& value) { evaluator.Set(variable, value); };
    if (mode == QLatin1String("APPEND") || mode == QLatin1String("PREPEND")) {
        if (rest.isEmpty())
            return;
        // Several pieces are run together with nothing between them, so APPEND with "a" and "b"
        // adds "ab".
        const QString added = rest.mid(1).join(QString());
        if (mode == QLatin1String("APPEND")) {
            evaluator.Append(rest.at(0), added, QString());
            return;
        }
        set(rest.at(0), added + evaluator.Get(rest.at(0)));
    } else if (mode == QLatin1String("CONCAT")) {
        if (!rest.isEmpty())
            set(rest.at(0), rest.mid(1).join(QString()));
    } else if (mode == QLatin1String("JOIN")) {
        // The glue comes first and the output variable second; what is joined starts at the third
        // word.
        if (rest.size() >= 2)
            set(rest.at(1), rest.mid(2).join(rest.at(0)));
    } else if (mode == QLatin1String("LENGTH")) {
        // Length is counted in UTF-8 bytes, not characters, so "é" gives 2. The length of an
        // unknown value is itself unknown, not the length of its marker.
        if (rest.size() >= 2)
            set(rest.at(1),
                IsKnown(rest.at(0)) ? QString::number(rest.at(0).toUtf8().size())
                                    : Evaluator::Unknown());
    } else if (mode == QLatin1String("SUBSTRING")) {
        if (rest.size() < 4)
            return;
        // Indexes are UTF-8 byte offsets, the same unit LENGTH and FIND give, so a script can pass
        // their results straight in.
        const QByteArray bytes = rest.at(0).toUtf8();
        const qsizetype begin = rest.at(1).toLongLong();
        const qsizetype length = rest.at(2).toLongLong();
        // A begin equal to the size is allowed and gives an empty string; only one past it stops
        // the script. A negative length means up to the end.
        if (begin < 0 || begin > bytes.size()) {
            evaluator.Stop(QStringLiteral("string(SUBSTRING) begin index out of range"));
            return;
        }
        set(rest.at(3), QString::fromUtf8(bytes.mid(begin, length < 0 ? -1 : length)));
    } else if (mode == QLatin1String("FIND")) {
        if (rest.size() < 3)
            return;
        // The search runs on bytes to give byte offsets, and sets -1 when the part is absent.
        // REVERSE asks for the last occurrence instead of the first.
        const QByteArray bytes = rest.at(0).toUtf8();
        const QByteArray part = rest.at(1).toUtf8();
        const bool reverse = rest.size() >= 4 && rest.at(3) == QLatin1String("REVERSE");
        set(rest.at(2), QString::number(reverse ? bytes.lastIndexOf(part) : bytes.indexOf(part)));
    } else if (mode == QLatin1String("REPLACE")) {
        if (rest.size() < 3)
            return;
        QString input = rest.mid(3).join(QString());
        // An empty search text is skipped, because QString::replace() would insert the replacement
        // around every character.
        if (!rest.at(0).isEmpty())
            input.replace(rest.at(0), rest.at(1));
        set(rest.at(2), input);
    } else if (mode == QLatin1String("REGEX")) {
        if (rest.size() < 3)
            return;
        // The words here are the sub-mode, the expression, and then the output variable, except
        // that REPLACE has its replacement text before the variable. Whatever follows is joined
        // into one input.
        const QString& how = rest.at(0);
        const QRegularExpression& expression = evaluator.Expression(rest.at(1));
        if (!expression.isValid()) {
            evaluator.Stop(QStringLiteral("string(REGEX) cannot compile '%1'").arg(rest.at(1)));
            return;
        }
        if (how == QLatin1String("MATCH") && rest.size() >= 3) {
            const QString input = rest.mid(3).join(QString());
            // Without a match, captured(0) is empty, so the output variable is still set, to an
            // empty string.
            const QRegularExpressionMatch match = expression.match(input);
            StoreMatch(evaluator, match);
            set(rest.at(2), match.captured(0));
        } else if (how == QLatin1String("MATCHALL")) {
            const QString input = rest.mid(3).join(QString());
            QStringList all;
            QRegularExpressionMatch last;
            for (const auto& found : AllMatches(expression, input)) {
                // The first empty match ends the list, and last keeps the match before it, so the
                // CMAKE_MATCH_ variables describe the final item listed.
                if (found.second.capturedLength() == 0)
                    break;
                last = found.second;
                all.append(last.captured(0));
            }
            StoreMatch(evaluator, last);
            set(rest.at(2), Joined(all));
        } else if (how == QLatin1String("REPLACE") && rest.size() >= 4) {
            const QString input = rest.mid(4).join(QString());
            QRegularExpressionMatch last;
            const QString out = ReplacedAll(expression, input, rest.at(2), last);
            StoreMatch(evaluator, last);
            set(rest.at(3), out);
        }
    } else if (mode == QLatin1String("TOLOWER") || mode == QLatin1String("TOUPPER")) {
        if (rest.size() >= 2)
            set(rest.at(1),
                mode == QLatin1String("TOLOWER") ? rest.at(0).toLower() : rest.at(0).toUpper());
    } else if (mode == QLatin1String("STRIP")) {
        if (rest.size() >= 2)
            set(rest.at(1), rest.at(0).trimmed());
    } else if (mode == QLatin1String("REPEAT")) {
        // A count that is no number reads as 0 and gives an empty string; the upper bound of 65536
        // keeps a script from asking for an enormous result.
        if (rest.size() >= 3)
            set(rest.at(2), rest.at(0).repeated(std::clamp(rest.at(1).toInt(), 0, 1 << 16)));
    } else if (mode == QLatin1String("COMPARE")) {
        if (rest.size() < 4)
            return;
        // QString's compare() goes by character code and heeds case, so "B" is LESS than "a". The
        // last arm below answers GREATER_EQUAL.
        const int order = rest.at(1).compare(rest.at(2));
        const QString& how = rest.at(0);
        const bool holds = how == QLatin1String("EQUAL") ? order == 0
            : how == QLatin1String("NOTEQUAL")           ? order != 0
            : how == QLatin1String("LESS")               ? order < 0
            : how == QLatin1String("GREATER")            ? order > 0
            : how == QLatin1String("LESS_EQUAL")         ? order <= 0
                                                         : order >= 0;
        set(rest.at(3), holds ? QStringLiteral("1") : QStringLiteral("0"));
    } else if (mode == QLatin1String("MAKE_C_IDENTIFIER")) {
        if (rest.size() < 2)
            return;
        QString identifier = rest.at(0);
        for (QChar& c : identifier) {
            if (!c.isLetterOrNumber() || c.unicode() > 127)
                c = QLatin1Char('_');
        }
        // An identifier cannot begin with a digit, so "3d-view" becomes "3d_view" above and
        // "_3d_view" here.
        if (!identifier.isEmpty() && identifier.at(0).isDigit())
            identifier.prepend(QLatin1Char('_'));
        set(rest.at(1), identifier);
    } else if (mode == QLatin1String("GENEX_STRIP")) {
        if (rest.size() >= 2)
            set(rest.at(1),
                rest.at(0).contains(QLatin1String("$<")) ? Evaluator::Unknown() : rest.at(0));
    } else if (mode == QLatin1String("HEX")) {
        if (rest.size() >= 2)
            set(rest.at(1), QString::fromLatin1(rest.at(0).toUtf8().toHex()));
    } else if (mode == QLatin1String("CONFIGURE")) {
        if (rest.size() >= 2)
            set(rest.at(1), evaluator.Configure(rest.at(0), rest.contains(QLatin1String("@ONLY"))));
    } else if (!rest.isEmpty()) {
        // What depends on the machine or the moment (TIMESTAMP, RANDOM, a hash...) is not known.
        // The result is named first, but last by RANDOM and the forms that end in it.
        static const QRegularExpression first(QStringLiteral("^(TIMESTAMP|UUID|MD5|SHA\\w+)$"));
        set(first.match(mode).hasMatch() ? rest.constFirst() : rest.constLast(),
            Evaluator::Unknown());
    }
}

// An integer expression of math(EXPR), with C's operators and precedence.
class Expression {
public:
    // Keeps a reference to the text, not a copy, so the string must outlive this object.
    explicit Expression(const QString& text)
        : text(text)
    {
    }

    // The parser goes from the loosest operator down to the tightest, each method calling the next
    // for its operands. Failures only clear ok, so value means something only when this returns
    // true. Text left over is a failure too: "1 2" reads 1 and stops before the 2.
    bool Evaluate(qint64& value)
    {
        value = Or();
        Skip();
        return ok && at == text.size();
    }

private:
    void Skip()
    {
        while (at < text.size() && text.at(at).isSpace())
            ++at;
    }
    // Steps past the spaces and, if op comes next, past op as well. Without a match only the
    // spaces are consumed, so callers can try one operator after another.
    bool Take(const char* op)
    {
        Skip();
        const QLatin1String token(op);
        if (QStringView(text).mid(at).startsWith(token)) {
            at += token.size();
            return true;
        }
        return false;
    }
    // In "1|6&3" the right operand comes from Xor(), which reaches And() and yields 2, so the
    // result is 3.
    qint64 Or()
    {
        qint64 value = Xor();
        while (Take("|"))
            value |= Xor();
        return value;
    }
    qint64 Xor()
    {
        qint64 value = And();
        while (Take("^"))
            value ^= And();
        return value;
    }
    qint64 And()
    {
        qint64 value = Shift();
        while (Take("&"))
            value &= Shift();
        return value;
    }
    qint64 Shift()
    {
        qint64 value = Sum();
        for (;;) {
            // The count is cut to its low 6 bits, as shifting a 64-bit value by 64 or more is
            // undefined in C++: 1 << 65 gives 2. Shifting left unsigned also keeps negative values
            // defined.
            if (Take("<<"))
                value = qint64(quint64(value) << (Sum() & 63));
            else if (Take(">>"))
                value >>= (Sum() & 63);
            else
                return value;
        }
    }
    qint64 Sum()
    {
        qint64 value = Product();
        for (;;) {
            // Unsigned arithmetic wraps where signed overflow would be undefined. Looping, not
            // recursing, groups from the left: 10-4-3 is 6-3, which is 3.
            if (Take("+"))
                value = qint64(quint64(value) + quint64(Product()));
            else if (Take("-"))
                value = qint64(quint64(value) - quint64(Product()));
            else
                return value;
        }
    }
    qint64 Product()
    {
        qint64 value = Unary();
        for (;;) {
            if (Take("*")) {
                value = qint64(quint64(value) * quint64(Unary()));
            } else if (Take("/") || Take("%")) {
                // Take() leaves at just past the operator, so the character before it tells which
                // of the two was taken. This must be read before Unary() moves at.
                const bool divide = text.at(at - 1) == QLatin1Char('/');
                const qint64 by = Unary();
                if (by == 0) {
                    // Division by zero makes the whole expression fail; the 0 returned is never
                    // used as a result, since Evaluate() then returns false.
                    ok = false;
                    return 0;
                }
                value = divide ? value / by : value % by;
            } else {
                return value;
            }
        }
    }
    qint64 Unary()
    {
        if (Take("-"))
            return qint64(0 - quint64(Unary()));
        if (Take("+"))
            return Unary();
        if (Take("~"))
            return ~Unary();
        // Parentheses start again at the loosest level, so any expression may stand inside.
        if (Take("(")) {
            const qint64 value = Or();
            if (!Take(")"))
                ok = false;
            return value;
        }
        Skip();
        qsizetype end = at;
        const bool hex = QStringView(text).mid(at).startsWith(QLatin1String("0x"))
            || QStringView(text).mid(at).startsWith(QLatin1String("0X"));
        if (hex)
            end += 2;
        while (end < text.size()
            && (hex ? QStringLiteral("0123456789abcdefABCDEF").contains(text.at(end))
                    : text.at(end).isDigit()))
            ++end;
        bool parsed = false;
        // Hexadecimal is read unsigned, so 0xffffffffffffffff is accepted and becomes -1, while a
        // decimal number above 9223372036854775807 fails. With no digits at all, as in "0x" or a
        // missing operand, parsing fails as well.
        const qint64 value = hex ? qint64(text.mid(at + 2, end - at - 2).toULongLong(&parsed, 16))
                                 : text.mid(at, end - at).toLongLong(&parsed);
        if (!parsed)
            ok = false;
        at = end;
        return value;
    }

    const QString& text;
    qsizetype at = 0;
    bool ok = true;
};

void Math(Evaluator& evaluator, const Call& call)
{
    const QStringList words = call.Texts();
    if (words.size() < 3 || words.at(0) != QLatin1String("EXPR"))
        return;
    // An unknown operand makes the result unknown instead of stopping the script on text the
    // parser cannot read.
    if (!IsKnown(words.at(2))) {
        evaluator.Set(words.at(1), Evaluator::Unknown());
        return;
    }
    qint64 value = 0;
    if (!Expression(words.at(2)).Evaluate(value)) {
        evaluator.Stop(QStringLiteral("math(EXPR) cannot read '%1'").arg(words.at(2)));
        return;
    }
    // Hexadecimal output shows the 64-bit pattern, so -1 prints as 0xffffffffffffffff.
    const bool hex = words.size() >= 5 && words.at(3) == QLatin1String("OUTPUT_FORMAT")
        && words.at(4) == QLatin1String("HEXADECIMAL");
    evaluator.Set(words.at(1),
        hex ? QStringLiteral("0x") + QString::number(quint64(value), 16) : QString::number(value));
}

} // namespace

// Runs AddListHandlers() as well, so a caller needs no separate call for it.
void AddStringHandlers(Evaluator& evaluator)
{
    AddListHandlers(evaluator);
    evaluator.SetHandler(QStringLiteral("string"), String);
    evaluator.SetHandler(QStringLiteral("math"), Math);
}

} // namespace Orvanta::Tessary::Tool::CMake
