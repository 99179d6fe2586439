// CMake's variable references and lists: an argument evaluated as CMake evaluates it, escapes and
// "${}", "$ENV{}" and "$CACHE{}" together, and split into list items.

#include "inputs/project/cmakeeval_p.h"

namespace Orvanta::Tessary::Tool::CMake {

namespace {

// Bounds the name in an @VAR@ reference for Configure(). A character outside this set ends the
// scan, so in "a@b c@d" the space leaves both '@' signs as plain text.
bool IsVariableNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('/')
        || c == QLatin1Char('.') || c == QLatin1Char('+') || c == QLatin1Char('-');
}

} // namespace

// Collects characters into one item until a ';' at nesting 0 closes it. "a;b[c;d];e\;f" gives "a",
// "b[c;d]" and "e;f". An empty value gives no items even when keepEmpty is true, and a '[' without
// its ']' keeps every later ';' from splitting.
QStringList SplitList(const QString& value, bool keepEmpty)
{
    QStringList items;
    if (value.isEmpty())
        return items;
    QString item;
    int nesting = 0;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // Tested before the plain ';' so that an escaped one does not split. A backslash before
        // another character stays in the item.
        if (c == QLatin1Char('\\') && i + 1 < value.size() && value.at(i + 1) == QLatin1Char(';')) {
            item += QLatin1Char(';');
            ++i;
        } else if (c == QLatin1Char('[')) {
            ++nesting;
            item += c;
        } else if (c == QLatin1Char(']')) {
            // A stray ']' must not take the count below zero, or the test for nesting 0 would fail
            // for the separators after it.
            if (nesting > 0)
                --nesting;
            item += c;
        } else if (c == QLatin1Char(';') && nesting == 0) {
            if (keepEmpty || !item.isEmpty())
                items.append(item);
            item.clear();
        } else {
            item += c;
        }
    }
    // The last item has no ';' after it. With keepEmpty, "a;" therefore gives "a" and an empty
    // item.
    if (keepEmpty || !item.isEmpty())
        items.append(item);
    return items;
}

bool IsFalseConstant(const QString& value)
{
    static const QStringList falses { QStringLiteral("0"), QStringLiteral("OFF"),
        QStringLiteral("NO"), QStringLiteral("FALSE"), QStringLiteral("N"),
        QStringLiteral("IGNORE"), QStringLiteral("NOTFOUND") };
    // The suffix is compared as written, while the whole words below match in any case: "off" is
    // false, but "x-notfound" is not.
    if (value.isEmpty() || value.endsWith(QLatin1String("-NOTFOUND")))
        return true;
    return falses.contains(value.toUpper());
}

// A reference at @p at, just after its "${", "$ENV{" or "$CACHE{"; @p at ends after its '}'.
QString Evaluator::Reference(const QString& text, qsizetype& at, int nesting) const
{
    // Returns the finished name, not its value; the caller looks it up. For "${A_${B}}" with B
    // holding "x", the inner call returns "B", its value is added to "A_", and the outer call
    // returns "A_x".
    QString name;
    while (at < text.size() && text.at(at) != QLatin1Char('}')) {
        const QChar c = text.at(at);
        // Past the depth limit a '$' is taken as an ordinary character of the name, which bounds
        // the recursion.
        if (c == QLatin1Char('$') && nesting < maxReferenceDepth) {
            const QStringView rest = QStringView(text).mid(at);
            qsizetype skip = 0;
            if (rest.startsWith(QLatin1String("${")))
                skip = 2;
            else if (rest.startsWith(QLatin1String("$ENV{")))
                skip = 5;
            else if (rest.startsWith(QLatin1String("$CACHE{")))
                skip = 7;
            if (skip > 0) {
                const bool env = skip == 5;
                const bool cached = skip == 7;
                at += skip;
                const QString inner = Reference(text, at, nesting + 1);
                name += env ? Environment(inner) : cached ? cache.value(inner) : Get(inner);
                continue;
            }
        }
        // An escaped character joins the name as it is, so "\}" does not end the reference.
        if (c == QLatin1Char('\\') && at + 1 < text.size()) {
            name += text.at(at + 1);
            at += 2;
            continue;
        }
        name += c;
        ++at;
    }
    // Steps over the '}'. When the text ends without one, the position stays at the end and the
    // caller's loop stops.
    if (at < text.size())
        ++at;
    return name;
}

QString Evaluator::Evaluate(const ScriptWord& word) const
{
    if (word.bracket)
        return word.raw;
    const QString& raw = word.raw.isNull() ? word.text : word.raw;
    // ExpandArguments() gives its results a null raw text, so a word that was already evaluated
    // passes through here unchanged and is not expanded twice.
    if (word.raw.isNull())
        return word.text;
    QString value;
    value.reserve(raw.size());
    for (qsizetype at = 0; at < raw.size();) {
        const QChar c = raw.at(at);
        if (c == QLatin1Char('\\') && at + 1 < raw.size()) {
            const QChar next = raw.at(at + 1);
            at += 2;
            switch (next.unicode()) {
            case 'n':
                value += QLatin1Char('\n');
                break;
            case 't':
                value += QLatin1Char('\t');
                break;
            case 'r':
                value += QLatin1Char('\r');
                break;
            case '0':
                break;
            case ';':
                // The backslash is kept for SplitList(), which then reads "a\;b" as the single
                // item "a;b" instead of two.
                value += QLatin1String("\\;");
                break;
            case '\n':
                // A quoted argument goes on over a line that ends in a backslash.
                break;
            // The backslash goes and the next character is already passed, so "\${X}" becomes the
            // text "${X}" and is not looked up.
            default:
                value += next;
            }
            continue;
        }
        if (c == QLatin1Char('$')) {
            const QStringView rest = QStringView(raw).mid(at);
            qsizetype skip = 0;
            if (rest.startsWith(QLatin1String("${")))
                skip = 2;
            else if (rest.startsWith(QLatin1String("$ENV{")))
                skip = 5;
            else if (rest.startsWith(QLatin1String("$CACHE{")))
                skip = 7;
            // Without a '}' further on, the '$' is copied as plain text.
            if (skip > 0 && raw.indexOf(QLatin1Char('}'), at) > 0) {
                at += skip;
                const QString name = Reference(raw, at, 0);
                if (skip == 5)
                    value += Environment(name);
                else if (skip == 7)
                    value += cache.value(name);
                else
                    value += Get(name);
                // References can multiply a value's length, so one that outgrows the limit becomes
                // unknown as a whole.
                if (value.size() > maxValueChars)
                    return Unknown();
                continue;
            }
        }
        value += c;
        ++at;
    }
    return value;
}

// Unlike Evaluate(), this leaves backslashes outside a reference alone. Inserted values are not
// scanned again. With A holding 1, "@A@-${B}" becomes "1-${B}" when atOnly is true.
QString Evaluator::Configure(const QString& text, bool atOnly) const
{
    QString value;
    for (qsizetype at = 0; at < text.size();) {
        const QChar c = text.at(at);
        if (c == QLatin1Char('@')) {
            qsizetype end = at + 1;
            while (end < text.size() && IsVariableNameChar(text.at(end)))
                ++end;
            // Needs at least one name character and a closing '@'; otherwise the first '@' is
            // copied and the scan goes on right after it.
            if (end < text.size() && end > at + 1 && text.at(end) == QLatin1Char('@')) {
                value += Get(text.mid(at + 1, end - at - 1));
                at = end + 1;
                continue;
            }
        } else if (!atOnly && c == QLatin1Char('$')
            && QStringView(text).mid(at).startsWith(QLatin1String("${"))
            && text.indexOf(QLatin1Char('}'), at) > 0) {
            at += 2;
            value += Get(Reference(text, at, 0));
            continue;
        }
        value += c;
        ++at;
        if (value.size() > maxValueChars)
            return Unknown();
    }
    return value;
}

QVector<ScriptWord> Evaluator::ExpandArguments(const QVector<ScriptWord>& arguments) const
{
    QVector<ScriptWord> expanded;
    expanded.reserve(arguments.size());
    for (const ScriptWord& argument : arguments) {
        const QString value = Evaluate(argument);
        // A quoted argument stays one word, even when it is empty or holds ';'. Unquoted, a value
        // of "a;;b" becomes the two words "a" and "b", and an empty value adds no word at all.
        if (argument.quoted) {
            expanded.append({ value, argument.line, argument.column, true, QString(), false });
            continue;
        }
        for (const QString& item : SplitList(value))
            expanded.append({ item, argument.line, argument.column, false, QString(), false });
    }
    return expanded;
}

} // namespace Orvanta::Tessary::Tool::CMake
