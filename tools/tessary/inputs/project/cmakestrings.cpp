// list(), string() and math(), in the forms that build scripts use them.

#include "inputs/project/cmakeeval.h"

#include <QRegularExpression>

namespace Orvanta::Tessary::Tool::CMake {

namespace {

constexpr qsizetype maxItems = 1 << 20;

// A list variable's items: empty ones are kept once the scripts ask for CMake 2.6.
QStringList ListOf(const Evaluator& evaluator, const QString& name)
{
    return SplitList(evaluator.Get(name), evaluator.PolicyState().AtLeast(2, 6));
}

QString Joined(const QStringList& items)
{
    return items.join(QLatin1Char(';'));
}

// An index of a list, counted from its end when negative; -1 when it lies outside.
qsizetype IndexIn(const QString& text, qsizetype size)
{
    bool ok = false;
    qsizetype index = text.toLongLong(&ok);
    if (!ok)
        return -1;
    if (index < 0)
        index += size;
    return index >= 0 && index < size ? index : -1;
}

// The replacement text of a regex REPLACE, with \1 to \9 and \0 put in.
QString Replacement(const QString& pattern, const QRegularExpressionMatch& match)
{
    QString out;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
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

void StoreMatch(Evaluator& evaluator, const QRegularExpressionMatch& match)
{
    for (int i = 0; i < 10; ++i)
        evaluator.Unset(QStringLiteral("CMAKE_MATCH_") + QString::number(i));
    if (!match.hasMatch()) {
        evaluator.Set(QStringLiteral("CMAKE_MATCH_COUNT"), QStringLiteral("0"));
        return;
    }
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
        const QRegularExpressionMatch match = expression.match(input.mid(base));
        if (!match.hasMatch())
            break;
        matches.append({ base, match });
        base += match.capturedLength() == 0 ? match.capturedStart() + 1 : match.capturedEnd();
    }
    return matches;
}

QString ReplacedAll(const QRegularExpression& expression, const QString& input,
    const QString& replacement, QRegularExpressionMatch& last)
{
    QString out;
    qsizetype at = 0;
    for (const auto& [base, match] : AllMatches(expression, input)) {
        const qsizetype start = base + match.capturedStart();
        out += input.mid(at, start - at) + Replacement(replacement, match);
        at = base + match.capturedEnd();
        if (match.capturedLength() == 0 && at < input.size())
            out += input.at(at++);
        last = match;
    }
    return at < input.size() ? out + input.mid(at) : out;
}

QString Transformed(
    const QString& item, const QString& action, const QStringList& arguments, Evaluator& evaluator)
{
    if (action == QLatin1String("APPEND"))
        return item + arguments.value(0);
    if (action == QLatin1String("PREPEND"))
        return arguments.value(0) + item;
    if (action == QLatin1String("TOLOWER"))
        return item.toLower();
    if (action == QLatin1String("TOUPPER"))
        return item.toUpper();
    if (action == QLatin1String("STRIP"))
        return item.trimmed();
    if (action == QLatin1String("GENEX_STRIP"))
        return item.contains(QLatin1String("$<")) ? QString() : item;
    if (action == QLatin1String("REPLACE")) {
        QRegularExpressionMatch last;
        const QString out
            = ReplacedAll(QRegularExpression(arguments.value(0)), item, arguments.value(1), last);
        if (last.hasMatch())
            StoreMatch(evaluator, last);
        return out;
    }
    return item;
}

// Runs of digits compared by their numbers, and the rest by code units, as strverscmp() does.
bool NaturalLess(const QString& a, const QString& b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a.at(i).isDigit() && b.at(j).isDigit()) {
            qsizetype endA = i;
            qsizetype endB = j;
            while (endA < a.size() && a.at(endA).isDigit())
                ++endA;
            while (endB < b.size() && b.at(endB).isDigit())
                ++endB;
            const QString x = a.mid(i, endA - i);
            const QString y = b.mid(j, endB - j);
            const QString trimmedX = x.mid(x.size() - QString::number(x.toULongLong()).size());
            const QString trimmedY = y.mid(y.size() - QString::number(y.toULongLong()).size());
            if (trimmedX.size() != trimmedY.size())
                return trimmedX.size() < trimmedY.size();
            if (trimmedX != trimmedY)
                return trimmedX < trimmedY;
            i = endA;
            j = endB;
            continue;
        }
        if (a.at(i) != b.at(j))
            return a.at(i) < b.at(j);
        ++i;
        ++j;
    }
    return a.size() - i < b.size() - j;
}

void List(Evaluator& evaluator, const Call& call)
{
    const QStringList words = call.Texts();
    if (words.size() < 2)
        return;
    const QString& mode = words.at(0);
    const QString& name = words.at(1);
    const QStringList rest = words.mid(2);
    QStringList items = ListOf(evaluator, name);
    const bool known = IsKnown(evaluator.Get(name));
    const auto result = [&](const QString& value) {
        if (!rest.isEmpty())
            evaluator.Set(rest.constLast(), known ? value : Evaluator::Unknown());
    };
    if (mode == QLatin1String("LENGTH")) {
        result(QString::number(items.size()));
    } else if (mode == QLatin1String("GET")) {
        QStringList got;
        for (qsizetype i = 0; i + 1 < rest.size(); ++i) {
            const qsizetype index = IndexIn(rest.at(i), items.size());
            if (index < 0) {
                evaluator.Stop(QStringLiteral("list(GET) index out of range"));
                return;
            }
            got.append(items.at(index));
        }
        result(Joined(got));
    } else if (mode == QLatin1String("JOIN")) {
        if (rest.size() >= 2)
            evaluator.Set(rest.at(1), items.join(rest.at(0)));
    } else if (mode == QLatin1String("SUBLIST")) {
        if (rest.size() < 3)
            return;
        const qsizetype begin = rest.at(0).toLongLong();
        const qsizetype length = rest.at(1).toLongLong();
        if (begin < 0 || begin > items.size() || length < -1) {
            evaluator.Stop(QStringLiteral("list(SUBLIST) index out of range"));
            return;
        }
        evaluator.Set(rest.at(2), Joined(items.mid(begin, length < 0 ? -1 : length)));
    } else if (mode == QLatin1String("FIND")) {
        if (rest.size() >= 2)
            evaluator.Set(rest.at(1), QString::number(items.indexOf(rest.at(0))));
    } else if (mode == QLatin1String("APPEND") || mode == QLatin1String("PREPEND")) {
        if (rest.isEmpty()) {
            // Appending nothing still defines the variable, as CMake does.
            if (!evaluator.Defined(name))
                evaluator.Set(name, QString());
            return;
        }
        const QString current = evaluator.Get(name);
        const QString added = Joined(rest);
        if (current.isEmpty())
            evaluator.Set(name, added);
        else if (mode == QLatin1String("APPEND"))
            evaluator.Set(name, current + QLatin1Char(';') + added);
        else
            evaluator.Set(name, added + QLatin1Char(';') + current);
    } else if (mode == QLatin1String("INSERT")) {
        if (rest.isEmpty())
            return;
        qsizetype index = rest.at(0).toLongLong();
        if (index < 0)
            index += items.size();
        if (index < 0 || index > items.size()) {
            evaluator.Stop(QStringLiteral("list(INSERT) index out of range"));
            return;
        }
        for (qsizetype i = 1; i < rest.size(); ++i)
            items.insert(index + i - 1, rest.at(i));
        evaluator.Set(name, Joined(items));
    } else if (mode == QLatin1String("POP_BACK") || mode == QLatin1String("POP_FRONT")) {
        const bool back = mode == QLatin1String("POP_BACK");
        QStringList popped;
        for (qsizetype i = 0; i < std::max<qsizetype>(1, rest.size()) && !items.isEmpty(); ++i)
            popped.append(back ? items.takeLast() : items.takeFirst());
        for (qsizetype i = 0; i < rest.size(); ++i) {
            if (i < popped.size())
                evaluator.Set(rest.at(i), popped.at(i));
            else
                evaluator.Unset(rest.at(i));
        }
        if (evaluator.Defined(name))
            evaluator.Set(name, Joined(items));
    } else if (mode == QLatin1String("REMOVE_ITEM")) {
        if (!evaluator.Defined(name))
            return;
        for (const QString& value : rest)
            items.removeAll(value);
        evaluator.Set(name, Joined(items));
    } else if (mode == QLatin1String("REMOVE_AT")) {
        QVector<qsizetype> indices;
        for (const QString& text : rest) {
            const qsizetype index = IndexIn(text, items.size());
            if (index < 0) {
                evaluator.Stop(QStringLiteral("list(REMOVE_AT) index out of range"));
                return;
            }
            indices.append(index);
        }
        std::sort(indices.begin(), indices.end());
        indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
        for (auto it = indices.crbegin(); it != indices.crend(); ++it)
            items.removeAt(*it);
        evaluator.Set(name, Joined(items));
    } else if (mode == QLatin1String("REMOVE_DUPLICATES")) {
        if (!evaluator.Defined(name))
            return;
        items.removeDuplicates();
        evaluator.Set(name, Joined(items));
    } else if (mode == QLatin1String("REVERSE")) {
        if (!evaluator.Defined(name))
            return;
        std::reverse(items.begin(), items.end());
        evaluator.Set(name, Joined(items));
    } else if (mode == QLatin1String("SORT")) {
        if (!evaluator.Defined(name))
            return;
        const bool descending = rest.contains(QLatin1String("DESCENDING"));
        const bool insensitive = rest.contains(QLatin1String("INSENSITIVE"));
        const bool natural = rest.contains(QLatin1String("NATURAL"));
        const bool basename = rest.contains(QLatin1String("FILE_BASENAME"));
        std::stable_sort(items.begin(), items.end(), [&](const QString& a, const QString& b) {
            QString x = insensitive ? a.toLower() : a;
            QString y = insensitive ? b.toLower() : b;
            if (basename) {
                x = x.mid(x.lastIndexOf(QLatin1Char('/')) + 1);
                y = y.mid(y.lastIndexOf(QLatin1Char('/')) + 1);
            }
            return natural ? NaturalLess(x, y) : x < y;
        });
        if (descending)
            std::reverse(items.begin(), items.end());
        evaluator.Set(name, Joined(items));
    } else if (mode == QLatin1String("FILTER")) {
        if (rest.size() < 3 || !evaluator.Defined(name))
            return;
        const bool include = rest.at(0) == QLatin1String("INCLUDE");
        const QRegularExpression expression(rest.at(2));
        QStringList kept;
        for (const QString& item : std::as_const(items)) {
            if (expression.match(item).hasMatch() == include)
                kept.append(item);
        }
        evaluator.Set(name, Joined(kept));
    } else if (mode == QLatin1String("TRANSFORM")) {
        if (rest.isEmpty())
            return;
        const QString action = rest.at(0);
        QStringList arguments;
        qsizetype i = 1;
        const int argumentCount = action == QLatin1String("REPLACE")                  ? 2
            : action == QLatin1String("APPEND") || action == QLatin1String("PREPEND") ? 1
                                                                                      : 0;
        for (; i < rest.size() && arguments.size() < argumentCount; ++i)
            arguments.append(rest.at(i));
        QString output = name;
        QVector<bool> chosen(items.size(), true);
        for (; i < rest.size(); ++i) {
            const QString& word = rest.at(i);
            if (word == QLatin1String("OUTPUT_VARIABLE") && i + 1 < rest.size()) {
                output = rest.at(++i);
            } else if (word == QLatin1String("AT")) {
                chosen.fill(false);
                while (i + 1 < rest.size() && rest.at(i + 1) != QLatin1String("OUTPUT_VARIABLE")) {
                    const qsizetype index = IndexIn(rest.at(++i), items.size());
                    if (index >= 0)
                        chosen[index] = true;
                }
            } else if (word == QLatin1String("FOR") && i + 2 < rest.size()) {
                chosen.fill(false);
                const qsizetype start = rest.at(++i).toLongLong();
                const qsizetype stop = rest.at(++i).toLongLong();
                qsizetype step = 1;
                if (i + 1 < rest.size() && rest.at(i + 1) != QLatin1String("OUTPUT_VARIABLE"))
                    step = std::max<qsizetype>(1, rest.at(++i).toLongLong());
                for (qsizetype at = start; at <= stop && at < items.size(); at += step) {
                    if (at >= 0)
                        chosen[at] = true;
                }
            } else if (word == QLatin1String("REGEX") && i + 1 < rest.size()) {
                const QRegularExpression expression(rest.at(++i));
                for (qsizetype at = 0; at < items.size(); ++at)
                    chosen[at] = expression.match(items.at(at)).hasMatch();
            }
        }
        for (qsizetype at = 0; at < items.size(); ++at) {
            if (chosen.at(at))
                items[at] = Transformed(items.at(at), action, arguments, evaluator);
        }
        evaluator.Set(output, Joined(items));
    }
}

// The arguments of string() after its mode and any sub-mode, and where the output goes.
void String(Evaluator& evaluator, const Call& call)
{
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
        const QString added = rest.mid(1).join(QString());
        const QString current = evaluator.Get(rest.at(0));
        set(rest.at(0), mode == QLatin1String("APPEND") ? current + added : added + current);
    } else if (mode == QLatin1String("CONCAT")) {
        if (!rest.isEmpty())
            set(rest.at(0), rest.mid(1).join(QString()));
    } else if (mode == QLatin1String("JOIN")) {
        if (rest.size() >= 2)
            set(rest.at(1), rest.mid(2).join(rest.at(0)));
    } else if (mode == QLatin1String("LENGTH")) {
        if (rest.size() >= 2)
            set(rest.at(1),
                IsKnown(rest.at(0)) ? QString::number(rest.at(0).toUtf8().size())
                                    : Evaluator::Unknown());
    } else if (mode == QLatin1String("SUBSTRING")) {
        if (rest.size() < 4)
            return;
        const QByteArray bytes = rest.at(0).toUtf8();
        const qsizetype begin = rest.at(1).toLongLong();
        const qsizetype length = rest.at(2).toLongLong();
        if (begin < 0 || begin > bytes.size()) {
            evaluator.Stop(QStringLiteral("string(SUBSTRING) begin index out of range"));
            return;
        }
        set(rest.at(3), QString::fromUtf8(bytes.mid(begin, length < 0 ? -1 : length)));
    } else if (mode == QLatin1String("FIND")) {
        if (rest.size() < 3)
            return;
        const QByteArray bytes = rest.at(0).toUtf8();
        const QByteArray part = rest.at(1).toUtf8();
        const bool reverse = rest.size() >= 4 && rest.at(3) == QLatin1String("REVERSE");
        set(rest.at(2), QString::number(reverse ? bytes.lastIndexOf(part) : bytes.indexOf(part)));
    } else if (mode == QLatin1String("REPLACE")) {
        if (rest.size() < 3)
            return;
        QString input = rest.mid(3).join(QString());
        if (!rest.at(0).isEmpty())
            input.replace(rest.at(0), rest.at(1));
        set(rest.at(2), input);
    } else if (mode == QLatin1String("REGEX")) {
        if (rest.size() < 3)
            return;
        const QString& how = rest.at(0);
        const QRegularExpression expression(rest.at(1));
        if (!expression.isValid()) {
            evaluator.Stop(QStringLiteral("string(REGEX) cannot compile '%1'").arg(rest.at(1)));
            return;
        }
        if (how == QLatin1String("MATCH") && rest.size() >= 3) {
            const QString input = rest.mid(3).join(QString());
            const QRegularExpressionMatch match = expression.match(input);
            StoreMatch(evaluator, match);
            set(rest.at(2), match.captured(0));
        } else if (how == QLatin1String("MATCHALL")) {
            const QString input = rest.mid(3).join(QString());
            QStringList all;
            QRegularExpressionMatch last;
            for (const auto& found : AllMatches(expression, input)) {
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
        if (rest.size() >= 3)
            set(rest.at(2), rest.at(0).repeated(std::clamp(rest.at(1).toInt(), 0, 1 << 16)));
    } else if (mode == QLatin1String("COMPARE")) {
        if (rest.size() < 4)
            return;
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
        set(rest.constLast(), Evaluator::Unknown());
    }
}

// An integer expression of math(EXPR), with C's operators and precedence.
class Expression {
public:
    explicit Expression(const QString& text)
        : text(text)
    {
    }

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
                const bool divide = text.at(at - 1) == QLatin1Char('/');
                const qint64 by = Unary();
                if (by == 0) {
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
    if (!IsKnown(words.at(2))) {
        evaluator.Set(words.at(1), Evaluator::Unknown());
        return;
    }
    qint64 value = 0;
    if (!Expression(words.at(2)).Evaluate(value)) {
        evaluator.Stop(QStringLiteral("math(EXPR) cannot read '%1'").arg(words.at(2)));
        return;
    }
    const bool hex = words.size() >= 5 && words.at(3) == QLatin1String("OUTPUT_FORMAT")
        && words.at(4) == QLatin1String("HEXADECIMAL");
    evaluator.Set(words.at(1),
        hex ? QStringLiteral("0x") + QString::number(quint64(value), 16) : QString::number(value));
}

} // namespace

void AddStringHandlers(Evaluator& evaluator)
{
    evaluator.SetHandler(QStringLiteral("list"), List);
    evaluator.SetHandler(QStringLiteral("string"), String);
    evaluator.SetHandler(QStringLiteral("math"), Math);
}

} // namespace Orvanta::Tessary::Tool::CMake
