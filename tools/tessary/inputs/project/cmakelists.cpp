// list(), in the forms that build scripts use it.

#include "inputs/project/cmakeeval_p.h"

#include <QRegularExpression>

namespace Orvanta::Tessary::Tool::CMake {

namespace {

// Carries out the list() command on variables that hold their items as one string joined by
// semicolons. List takes the mode, the variable name and the remaining words from the call. APPEND
// and PREPEND work on the stored string; the later modes split it into a local copy, work on that,
// and write a joined result to the variable or to an output name. The evaluator holds all state
// that outlasts a call, so a return before Set leaves the variable as it was. The helpers above
// List resolve indexes, transform single items and order names that contain numbers.
constexpr qsizetype maxItems = 1 << 20;

// A list variable's items: empty ones are kept once the scripts ask for CMake 2.6.
QStringList ListOf(const Evaluator& evaluator, const QString& name)
{
    return SplitList(evaluator.Get(name), evaluator.PolicyState().AtLeast(2, 6));
}

// An empty list and a list of one empty item both come out as an empty string.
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
    // With size 3, "-1" becomes 2, while "-4" becomes -1 and so counts as outside. On an empty
    // list no index is valid.
    if (index < 0)
        index += size;
    return index >= 0 && index < size ? index : -1;
}

// Gives the new text of one item and leaves writing the list to the caller. value() yields an
// empty string for an argument that was not given, so a short call does not read past the end.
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
            = ReplacedAll(evaluator.Expression(arguments.value(0)), item, arguments.value(1), last);
        // An item that the expression does not match skips the store, so it does not replace the
        // match of an earlier item.
        if (last.hasMatch())
            StoreMatch(evaluator, last);
        return out;
    }
    // An action not handled above leaves the item unchanged.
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
            // Drops leading zeros by keeping as many final digits as the number prints with: "007"
            // is 7, one digit, so "7" stays, and "000" keeps "0".
            const QString trimmedX = x.mid(x.size() - QString::number(x.toULongLong()).size());
            const QString trimmedY = y.mid(y.size() - QString::number(y.toULongLong()).size());
            // Without leading zeros the longer run is the larger number, so "file9" comes before
            // "file10". Runs of equal length can be compared as text.
            if (trimmedX.size() != trimmedY.size())
                return trimmedX.size() < trimmedY.size();
            if (trimmedX != trimmedY)
                return trimmedX < trimmedY;
            // Equal numbers may differ in width, as in "a01" and "a1", so each side moves past its
            // own run.
            i = endA;
            j = endB;
            continue;
        }
        if (a.at(i) != b.at(j))
            return a.at(i) < b.at(j);
        ++i;
        ++j;
    }
    // Compares what is left, not the whole lengths, since i and j can differ by now. "a01" and
    // "a1" both have nothing left, so neither is less and a stable sort keeps their order.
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
    // Appending comes first: it needs no split of the list, which a loop of appends would repeat.
    if (mode == QLatin1String("APPEND") || mode == QLatin1String("PREPEND")) {
        if (rest.isEmpty()) {
            // Appending nothing still defines the variable, as CMake does.
            if (!evaluator.Defined(name))
                evaluator.Set(name, QString());
            return;
        }
        const QString added = Joined(rest);
        if (mode == QLatin1String("APPEND")) {
            evaluator.Append(name, added, QStringLiteral(";"));
            return;
        }
        const QString current = evaluator.Get(name);
        evaluator.Set(name, current.isEmpty() ? added : added + QLatin1Char(';') + current);
        return;
    }
    QStringList items = ListOf(evaluator, name);
    const bool known = IsKnown(evaluator.Get(name));
    // Writes to the last word, the output name in LENGTH and GET. A list whose value is unknown
    // gives an unknown answer, whatever was computed from its split text.
    const auto result = [&](const QString& value) {
        if (!rest.isEmpty())
            evaluator.Set(rest.constLast(), known ? value : Evaluator::Unknown());
    };
    if (mode == QLatin1String("LENGTH")) {
        result(QString::number(items.size()));
    } else if (mode == QLatin1String("GET")) {
        QStringList got;
        // The last word is the output name, so the loop ends before it. On a;b;c, the words 0 -1
        // out set out to "a;c".
        for (qsizetype i = 0; i + 1 < rest.size(); ++i) {
            const qsizetype index = IndexIn(rest.at(i), items.size());
            if (index < 0) {
                // A project's list that is short only here, for a value that a configure knows,
                // gives an unknown item rather than stop the reading.
                if (!evaluator.IsScript()) {
                    result(Evaluator::Unknown());
                    return;
                }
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
        // A begin equal to the size is allowed and gives an empty result. A length of -1 means up
        // to the end, and mid() cuts a length that runs past it.
        if (begin < 0 || begin > items.size() || length < -1) {
            evaluator.Stop(QStringLiteral("list(SUBLIST) index out of range"));
            return;
        }
        evaluator.Set(rest.at(2), Joined(items.mid(begin, length < 0 ? -1 : length)));
    } else if (mode == QLatin1String("FIND")) {
        if (rest.size() >= 2)
            evaluator.Set(rest.at(1), QString::number(items.indexOf(rest.at(0))));
    } else if (mode == QLatin1String("INSERT")) {
        if (rest.isEmpty())
            return;
        qsizetype index = rest.at(0).toLongLong();
        if (index < 0)
            index += items.size();
        // The size itself is a valid place here, meaning after the last item, which IndexIn would
        // refuse.
        if (index < 0 || index > items.size()) {
            evaluator.Stop(QStringLiteral("list(INSERT) index out of range"));
            return;
        }
        // The place moves on with each word, so the words keep their order: inserting x y at -1 in
        // a;b;c starts at 2 and gives a;b;x;y;c.
        for (qsizetype i = 1; i < rest.size(); ++i)
            items.insert(index + i - 1, rest.at(i));
        evaluator.Set(name, Joined(items));
    } else if (mode == QLatin1String("POP_BACK") || mode == QLatin1String("POP_FRONT")) {
        const bool back = mode == QLatin1String("POP_BACK");
        QStringList popped;
        // With no output names one item is still removed. Popping a;b;c from the back into x and y
        // sets x to c and y to b, and leaves a.
        for (qsizetype i = 0; i < std::max<qsizetype>(1, rest.size()) && !items.isEmpty(); ++i)
            popped.append(back ? items.takeLast() : items.takeFirst());
        for (qsizetype i = 0; i < rest.size(); ++i) {
            if (i < popped.size())
                evaluator.Set(rest.at(i), popped.at(i));
            else
                evaluator.Unset(rest.at(i));
        }
        // Popping from an undefined variable must not define it, but a list that has been emptied
        // stays defined as empty.
        if (evaluator.Defined(name))
            evaluator.Set(name, Joined(items));
    } else if (mode == QLatin1String("REMOVE_ITEM")) {
        if (!evaluator.Defined(name))
            return;
        for (const QString& value : rest)
            items.removeAll(value);
        evaluator.Set(name, Joined(items));
    } else if (mode == QLatin1String("REMOVE_AT")) {
        // All indexes are resolved against the full list before anything is removed, so one
        // outside it stops the call with the variable untouched.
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
        // 1 and -3 name the same item in a;b;c;d. Left in twice, the second removal would take c,
        // which has moved into its place.
        indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
        // Going from the highest index down keeps the lower ones valid.
        for (auto it = indices.crbegin(); it != indices.crend(); ++it)
            items.removeAt(*it);
        evaluator.Set(name, Joined(items));
    } else if (mode == QLatin1String("REMOVE_DUPLICATES")) {
        if (!evaluator.Defined(name))
            return;
        // The first of equal items stays, in its place.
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
        // The lowered or shortened texts serve only as sort keys, and the items keep their own
        // spelling. Items with equal keys stay in their order here.
        std::stable_sort(items.begin(), items.end(), [&](const QString& a, const QString& b) {
            QString x = insensitive ? a.toLower() : a;
            QString y = insensitive ? b.toLower() : b;
            if (basename) {
                // Without a slash lastIndexOf() gives -1, so mid(0) keeps the whole text.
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
        const QRegularExpression& expression = evaluator.Expression(rest.at(2));
        QStringList kept;
        for (const QString& item : std::as_const(items)) {
            // INCLUDE keeps matches and any other word keeps the rest. The expression may match
            // anywhere in an item unless it is anchored.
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
        // The action's own arguments are taken by count first, so a text such as "AT" given to
        // APPEND is not read as a selector.
        for (; i < rest.size() && arguments.size() < argumentCount; ++i)
            arguments.append(rest.at(i));
        QString output = name;
        // Without a selector every item is transformed; AT, FOR and REGEX each replace the whole
        // choice.
        QVector<bool> chosen(items.size(), true);
        for (; i < rest.size(); ++i) {
            const QString& word = rest.at(i);
            if (word == QLatin1String("OUTPUT_VARIABLE") && i + 1 < rest.size()) {
                output = rest.at(++i);
            } else if (word == QLatin1String("AT")) {
                chosen.fill(false);
                while (i + 1 < rest.size() && rest.at(i + 1) != QLatin1String("OUTPUT_VARIABLE")) {
                    const qsizetype index = IndexIn(rest.at(++i), items.size());
                    // An index outside the list is passed over here and does not stop the call.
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
                const QRegularExpression& expression = evaluator.Expression(rest.at(++i));
                for (qsizetype at = 0; at < items.size(); ++at)
                    chosen[at] = expression.match(items.at(at)).hasMatch();
            }
        }
        for (qsizetype at = 0; at < items.size(); ++at) {
            if (chosen.at(at))
                items[at] = Transformed(items.at(at), action, arguments, evaluator);
        }
        // Items not chosen are written too, unchanged. With OUTPUT_VARIABLE the result goes to
        // that name and the source list is not written.
        evaluator.Set(output, Joined(items));
    }
}

} // namespace

// List is local to this file, so the evaluator reaches it through this registration.
void AddListHandlers(Evaluator& evaluator)
{
    evaluator.SetHandler(QStringLiteral("list"), List);
}

} // namespace Orvanta::Tessary::Tool::CMake
