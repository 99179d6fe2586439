/*
 * Carries out the functions built into qmake's language: BuiltinReplace() serves calls written
 * $$name(...), which yield values, and BuiltinTest() serves calls used as conditions or commands.
 * Both compare the name against a chain of branches and return whether it is a built-in, while the
 * answer itself travels through the result parameter. Arguments arrive already split into lists of
 * values, and many functions take the first as the name of a variable to look up with Get().
 * Results reach the rest of the evaluation through variables, notes, and the flow and returned
 * members. No branch starts a process or writes to disk; such functions leave a note and give a
 * fixed answer.
 */
#include "inputs/project/qmakeevaluator.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QVersionNumber>

namespace Orvanta::Tessary::Tool::Qmake::Detail {

namespace {

// files(..., true) walks no further than this many entries of the disk.
constexpr int maxEntriesWalked = 100000;

// An empty list and a list holding one empty value both give an empty string, so callers that must
// tell them apart look at the list itself.
QString Joined(const Values& values)
{
    return Texts(values).join(QLatin1Char(' '));
}

// QVector::value() gives an empty list for an index past the end, so a missing argument reads as
// empty text. Branches where "missing" differs from "empty" test arguments.size() as well.
QString Text(const QVector<Values>& arguments, int i)
{
    return Joined(arguments.value(i));
}

// Base 0 makes Qt read C-style prefixes: "0x10" is 16 and "010" is 8. On failure the number is set
// to 0, so the returned flag has to be checked.
bool ToNumber(const QString& text, qint64& number)
{
    bool ok = false;
    number = text.toLongLong(&ok, 0);
    return ok;
}

// An index as member() takes it: counted from the end when negative.
int Index(const QString& text, int size, int fallback)
{
    bool ok = false;
    const int index = text.toInt(&ok);
    if (!ok)
        return fallback;
    // With five values, "-1" gives 4, the last one. "-7" gives -2, which stays out of range and is
    // left for Span() to reject.
    return index < 0 ? size + index : index;
}

// The values from @p start to @p end of a list of @p size, as member() and str_member() pick
// them; "start..end" in @p start alone is the same.
bool Span(QString start, QString end, int size, int& from, int& to)
{
    // "1..3" sets start to "1" and end to "3", replacing whatever end was passed. An empty start
    // means the first value, so "..2" covers 0 to 2.
    const int dots = start.indexOf(QLatin1String(".."));
    if (dots >= 0) {
        end = start.mid(dots + 2);
        start = start.left(dots);
    }
    from = start.isEmpty() ? 0 : Index(start, size, -1);
    // An empty end picks the single value at the start. Text that is not a number becomes -1 and
    // fails the check below.
    to = end.isEmpty() ? from : Index(end, size, -1);
    // This also refuses reversed spans and every span of an empty list, since 0 < 0 does not hold.
    // Callers may use from and to as indexes only after a true result.
    return from >= 0 && to >= 0 && from < size && to < size && from <= to;
}

// Whether @p pattern, as a regular expression of the whole value, matches one of @p values.
bool AnyMatches(const QStringList& values, const QString& pattern)
{
    // The literal comparison comes first because a value may hold regex signs: as a pattern,
    // "c++11" matches "cc11" but not the text "c++11".
    if (values.contains(pattern))
        return true;
    // Anchoring makes the pattern cover the whole value, so "foo" does not match "foobar". An
    // invalid pattern matches nothing beyond the literal comparison above.
    const QRegularExpression regex(QRegularExpression::anchoredPattern(pattern));
    return regex.isValid()
        && std::any_of(values.cbegin(), values.cend(),
            [&](const QString& value) { return regex.match(value).hasMatch(); });
}

// The one of @p mutuals ("debug|release") that comes last in @p values is @p wanted.
bool LastOfMutuals(const QStringList& values, const QString& wanted, const QString& mutuals)
{
    const QStringList choices = mutuals.split(QLatin1Char('|'));
    // The search runs backwards because later values override earlier ones. For "debug release"
    // and the choices "debug|release", it stops at "release", so wanting "release" is true and
    // wanting "debug" is false. With none of the choices present the answer is false.
    for (int i = values.size() - 1; i >= 0; --i) {
        if (choices.contains(values.at(i)))
            return values.at(i) == wanted;
    }
    return false;
}

// Plain words pass unchanged, and empty text is quoted so that it still counts as an argument.
// Windows gets double quotes with inner ones escaped by a backslash. Elsewhere single quotes are
// used, and an inner one closes the string, adds an escaped quote and reopens it: it's becomes
// 'it'\''s'.
QString ShellQuoted(const QString& text, bool windows)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./:=+@%,-]+$"));
    if (!text.isEmpty() && plain.match(text).hasMatch())
        return text;
    if (windows)
        return QLatin1Char('"') + QString(text).replace(QLatin1Char('"'), QLatin1String("\\\""))
            + QLatin1Char('"');
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QLatin1String("'\\''"))
        + QLatin1Char('\'');
}

} // namespace

// Returns false only for a name that is not a built-in. A known function that finds nothing, or is
// given a bad index, returns true with an empty result. Many branches append, so result must be
// empty on entry.
bool Evaluator::BuiltinReplace(
    const QString& name, const QVector<Values>& arguments, Values& result)
{
    const QString first = Text(arguments, 0);
    // Looked up for every name, though some functions use the first argument as plain text and
    // ignore this. It is a copy, so a later Set() on the same variable does not change what is
    // being read.
    const Values variable = Get(first);
    const bool windows = settings.profile.platform == Platform::Windows;
    // Each changed value is a copy of the original, so it keeps the file, line and column of the
    // word it came from. Made() instead gives the place now being evaluated.
    const auto perValue = [&](auto change) {
        for (Value value : variable) {
            value.text = change(value.text);
            result.append(value);
        }
    };
    // Works on the arguments' own values, where perValue works on those of the variable that the
    // first argument names.
    const auto perArgument = [&](auto change) {
        for (const Values& argument : arguments) {
            for (Value value : argument) {
                value.text = change(value.text);
                result.append(value);
            }
        }
    };
    if (name == QLatin1String("member") || name == QLatin1String("first")
        || name == QLatin1String("last")) {
        int from = 0;
        int to = 0;
        if (name == QLatin1String("first"))
            from = to = 0;
        else if (name == QLatin1String("last"))
            from = to = variable.size() - 1;
        else if (!Span(Text(arguments, 1), Text(arguments, 2), variable.size(), from, to))
            return true;
        // The guard covers first and last on an empty variable, where the indexes are 0 or -1. For
        // "a b c d", member with -2 and -1 gives from 2 and to 3, hence "c d".
        if (from >= 0 && to < variable.size())
            result = variable.mid(from, to - from + 1);
    } else if (name == QLatin1String("take_first") || name == QLatin1String("take_last")) {
        // The shortened list is written back under the same name, so the call changes the variable
        // as well as yielding a value. An empty variable is left alone and not assigned.
        Values rest = variable;
        if (!rest.isEmpty()) {
            result.append(name == QLatin1String("take_first") ? rest.takeFirst() : rest.takeLast());
            Set(first, rest);
        }
    } else if (name == QLatin1String("str_member")) {
        int from = 0;
        int to = 0;
        // The same index rules as member(), applied to the characters of the argument itself:
        // "hello" with 1 and 3 gives "ell".
        if (Span(Text(arguments, 1), Text(arguments, 2), first.size(), from, to))
            result.append(Made(first.mid(from, to - from + 1)));
    } else if (name == QLatin1String("size")) {
        result.append(Made(QString::number(variable.size())));
    } else if (name == QLatin1String("str_size")) {
        result.append(Made(QString::number(first.size())));
    } else if (name == QLatin1String("join")) {
        const QString glue = Text(arguments, 1);
        // An estimate made before the text is built, so that Spend() can refuse a huge join before
        // memory is used for it. An empty variable gives no value at all, not even the prefix and
        // suffix.
        const qsizetype size = Joined(variable).size() + qsizetype(variable.size()) * glue.size();
        if (!variable.isEmpty() && Spend(1, size))
            result.append(
                Made(Text(arguments, 2) + Texts(variable).join(glue) + Text(arguments, 3)));
    } else if (name == QLatin1String("split")) {
        // A missing separator means a space, while one given as empty keeps each value whole.
        // Empty parts are dropped, so "a,,b" split at a comma gives two values.
        const QString separator = arguments.size() > 1 ? Text(arguments, 1) : QStringLiteral(" ");
        for (const Value& value : variable) {
            const QStringList parts = separator.isEmpty()
                ? QStringList { value.text }
                : value.text.split(separator, Qt::SkipEmptyParts);
            for (const QString& part : parts)
                result.append(Made(part));
        }
    } else if (name == QLatin1String("basename")) {
        // Without a slash lastIndexOf() gives -1, and adding 1 makes mid() start at 0, which keeps
        // the whole text.
        perValue(
            [](const QString& text) { return text.mid(text.lastIndexOf(QLatin1Char('/')) + 1); });
    } else if (name == QLatin1String("dirname")) {
        perValue([](const QString& text) {
            // The lower bound of 0 matters because left() returns the whole string for a negative
            // length. A name without a slash therefore has an empty folder.
            return text.left(std::max(0, int(text.lastIndexOf(QLatin1Char('/')))));
        });
    } else if (name == QLatin1String("section")) {
        const QString separator = Text(arguments, 1);
        const int begin = Text(arguments, 2).toInt();
        // Fields count from 0, and -1 stands for the last one, so leaving out the end takes
        // everything from begin on: "a.b.c" at "." from 1 gives "b.c".
        const int end = arguments.size() > 3 ? Text(arguments, 3).toInt() : -1;
        perValue([&](const QString& text) { return text.section(separator, begin, end); });
    } else if (name == QLatin1String("find")) {
        // Not anchored, unlike the pattern of contains(): a match anywhere in the value keeps it.
        const QRegularExpression regex(Text(arguments, 1));
        for (const Value& value : variable) {
            if (regex.match(value.text).hasMatch())
                result.append(value);
        }
    } else if (name == QLatin1String("unique")) {
        QSet<QString> seen;
        for (const Value& value : variable) {
            if (!seen.contains(value.text)) {
                seen.insert(value.text);
                result.append(value);
            }
        }
    } else if (name == QLatin1String("sorted")) {
        result = variable;
        // A stable sort keeps values of equal text in their written order, so the places they
        // carry do not swap.
        std::stable_sort(result.begin(), result.end(),
            [](const Value& a, const Value& b) { return a.text < b.text; });
    } else if (name == QLatin1String("reverse")) {
        result = Values(variable.crbegin(), variable.crend());
    } else if (name == QLatin1String("quote") || name == QLatin1String("escape_expand")) {
        // Each argument becomes one value, its words joined by spaces, which is how a text with
        // spaces stays in one piece.
        for (const Values& argument : arguments) {
            QString text = Joined(argument);
            if (name == QLatin1String("escape_expand")) {
                // The search text is a backslash followed by a letter, as written in the project;
                // the replacement is the real control character.
                text.replace(QLatin1String("\\n"), QLatin1String("\n"))
                    .replace(QLatin1String("\\t"), QLatin1String("\t"))
                    .replace(QLatin1String("\\r"), QLatin1String("\r"));
            }
            result.append(Made(text));
        }
    } else if (name == QLatin1String("upper")) {
        perArgument([](const QString& text) { return text.toUpper(); });
    } else if (name == QLatin1String("lower")) {
        perArgument([](const QString& text) { return text.toLower(); });
    } else if (name == QLatin1String("title")) {
        perArgument([](const QString& text) { return text.left(1).toUpper() + text.mid(1); });
    } else if (name == QLatin1String("re_escape")) {
        perArgument([](const QString& text) { return QRegularExpression::escape(text); });
    } else if (name == QLatin1String("val_escape")) {
        perValue([](const QString& text) {
            return text.contains(QLatin1Char(' ')) ? QLatin1Char('"') + text + QLatin1Char('"')
                                                   : text;
        });
    } else if (name == QLatin1String("replace")) {
        const QRegularExpression regex(Text(arguments, 1));
        const QString after = Text(arguments, 2);
        // The replacement may refer to captured groups as \1 and so on, which Qt fills in. The
        // text is copied first because QString::replace() edits in place. An invalid pattern
        // yields no values.
        if (regex.isValid())
            perValue([&](const QString& text) { return QString(text).replace(regex, after); });
    } else if (name == QLatin1String("absolute_path") || name == QLatin1String("relative_path")) {
        // The base is the folder of the file being read unless a second argument names another,
        // itself resolved against that folder. From /p/app, "../lib/x.cpp" becomes /p/lib/x.cpp as
        // an absolute path, and "../lib/x.cpp" again as a relative one.
        const QString base = arguments.size() > 1 && !Text(arguments, 1).isEmpty()
            ? QDir(Folder()).absoluteFilePath(Text(arguments, 1))
            : Folder();
        const QString absolute = QDir::cleanPath(QDir(base).absoluteFilePath(first));
        result.append(
            Made(name == QLatin1String("absolute_path") ? absolute
                                                        : QDir(base).relativeFilePath(absolute)));
    } else if (name == QLatin1String("clean_path")) {
        result.append(Made(QDir::cleanPath(first)));
    } else if (name == QLatin1String("system_path") || name == QLatin1String("shell_path")) {
        result.append(
            Made(windows ? QString(first).replace(QLatin1Char('/'), QLatin1Char('\\')) : first));
    } else if (name == QLatin1String("system_quote") || name == QLatin1String("shell_quote")) {
        result.append(Made(ShellQuoted(first, windows)));
    } else if (name == QLatin1String("eval")) {
        // Only reads the variable that the argument names; the test function of the same name runs
        // its arguments as code.
        result = variable;
    } else if (name == QLatin1String("list")) {
        // The result is the name of a new variable, not its values. The counter gives each call
        // its own name, so a later list does not overwrite an earlier one.
        const QString made = QStringLiteral(".QMAKE_INTERNAL_TMP_variableName_%1").arg(listCount++);
        Values all;
        for (const Values& argument : arguments)
            all += argument;
        Set(made, all);
        result.append(Made(made));
    } else if (name == QLatin1String("sprintf")) {
        QString text = first;
        // In "%%1" only the "%1" is a marker, so for i = 2 the pattern becomes "%2". Stopping at 9
        // keeps the placeholders to one digit.
        for (int i = 1; i < arguments.size() && i < 10; ++i)
            text.replace(QStringLiteral("%%1").arg(i), Text(arguments, i));
        result.append(Made(text));
    } else if (name == QLatin1String("num_add")) {
        qint64 sum = 0;
        for (const Values& argument : arguments) {
            qint64 number = 0;
            // An argument that is not a number is skipped, including one holding several values,
            // as it is joined with spaces first. Adding 1 and 0x10 gives 17.
            if (ToNumber(Joined(argument), number))
                sum += number;
        }
        result.append(Made(QString::number(sum)));
    } else if (name == QLatin1String("format_number")) {
        int ibase = 10;
        int obase = 10;
        int width = 0;
        bool zeropad = false;
        // Options are separate values of the second argument. "ff" with ibase=16, width=6 and
        // zeropad is read as 255 and given as "000255".
        for (const QString& option : Texts(arguments.value(1))) {
            if (option.startsWith(QLatin1String("ibase=")))
                ibase = option.mid(6).toInt();
            else if (option.startsWith(QLatin1String("obase=")))
                obase = option.mid(6).toInt();
            else if (option.startsWith(QLatin1String("width=")))
                width = option.mid(6).toInt();
            else if (option == QLatin1String("zeropad"))
                zeropad = true;
        }
        bool ok = false;
        const qlonglong number = first.toLongLong(&ok, ibase >= 2 && ibase <= 36 ? ibase : 10);
        // Bases outside 2 to 36 fall back to 10, the range Qt's conversions accept, and the width
        // is capped so that a project cannot ask for endless padding. Text that is not a number
        // yields no value.
        if (ok)
            result.append(Made(QString::number(number, obase >= 2 && obase <= 36 ? obase : 10)
                                   .rightJustified(std::min(width, 64),
                                       zeropad ? QLatin1Char('0') : QLatin1Char(' '))));
    } else if (name == QLatin1String("files")) {
        const bool recursive = Text(arguments, 1) == QLatin1String("true");
        const int slash = first.lastIndexOf(QLatin1Char('/'));
        const QString prefix = slash >= 0 ? first.left(slash + 1) : QString();
        const QString folder = QDir::cleanPath(
            QDir(Folder()).absoluteFilePath(prefix.isEmpty() ? QStringLiteral(".") : prefix));
        if (!Readable(folder)) {
            AddNote(QStringLiteral("warning"),
                QStringLiteral("files(%1) lies outside the folders that may be read; none listed.")
                    .arg(first));
            return true;
        }
        const QStringList filter { first.mid(slash + 1) };
        // Folders still to list, each with its path on disk and the prefix to show for its
        // entries.
        QVector<QPair<QString, QString>> pending { { folder, prefix } };
        int walked = 0;
        while (!pending.isEmpty() && walked < maxEntriesWalked) {
            const auto [path, shown] = pending.takeFirst();
            const QDir dir(path);
            for (const QString& entry : dir.entryList(filter,
                     QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase))
                result.append(Made(shown + entry));
            if (!recursive)
                break;
            QVector<QPair<QString, QString>> inside;
            // Links are not followed, as one could lead back up into a loop or out of the folder
            // that Readable() approved above.
            for (const QFileInfo& sub :
                dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                    QDir::Name | QDir::IgnoreCase)) {
                if (++walked < maxEntriesWalked)
                    inside.append({ sub.filePath(), shown + sub.fileName() + QLatin1Char('/') });
            }
            // Subfolders go ahead of the folders already waiting, which gives a depth-first order
            // by name: a, a/x, then b.
            pending = inside + pending;
        }
        if (walked >= maxEntriesWalked)
            AddNote(QStringLiteral("warning"),
                QStringLiteral("files(%1) stopped after %2 folders.")
                    .arg(first)
                    .arg(maxEntriesWalked));
        Spend(result.size(), 0);
    } else if (name == QLatin1String("cat")) {
        const QString path = QDir(Folder()).absoluteFilePath(first);
        QString text;
        // A path that is not a file gives an empty result without a note, whereas ReadText() notes
        // why it refuses one.
        if (!QFileInfo(path).isFile() || !ReadText(path, text))
            return true;
        // For the two lines "a b" and "c", blob gives one value, lines gives two, and any other
        // mode splits at whitespace and gives three.
        const QString mode = Text(arguments, 1);
        if (mode == QLatin1String("blob"))
            result.append(Made(text));
        else if (mode == QLatin1String("lines"))
            for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                result.append(Made(line));
        else
            for (const QString& word :
                text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
                result.append(Made(word));
        Spend(result.size(), text.size());
    } else if (name == QLatin1String("getenv")) {
        // Read from the environment in the settings, not from the process. An unknown name gives
        // no value, while a known empty one gives a single empty value.
        if (settings.environment.contains(first))
            result.append(Made(settings.environment.value(first)));
    } else if (name == QLatin1String("enumerate_vars")) {
        // The set merges names present in several scopes. Hash order is not stable, so the sort
        // below is what makes the output repeatable.
        QSet<QString> names;
        for (const auto& scope : scopes)
            for (auto it = scope.cbegin(); it != scope.cend(); ++it)
                names.insert(it.key());
        QStringList sorted(names.cbegin(), names.cend());
        sorted.sort();
        for (const QString& each : sorted)
            result.append(Made(each));
    } else if (name == QLatin1String("shadowed")) {
        const QString source = Joined(Get(QStringLiteral("_PRO_FILE_PWD_")));
        const QString path = QDir::cleanPath(QDir(Folder()).absoluteFilePath(first));
        // The slash is added so that /p2 is not taken to lie inside /p. With /p as the source and
        // /b as OUT_PWD, /p/src/a.cpp becomes /b/src/a.cpp; a path elsewhere gives nothing.
        if (path == source || path.startsWith(source + QLatin1Char('/')))
            result.append(Made(Joined(Get(QStringLiteral("OUT_PWD"))) + path.mid(source.size())));
    } else if (name == QLatin1String("qtLibraryTarget")) {
        result = arguments.value(0);
    } else if (name == QLatin1String("sort_depends") || name == QLatin1String("resolve_depends")) {
        result = variable;
    } else if (name == QLatin1String("system") || name == QLatin1String("prompt")
        || name == QLatin1String("read_registry") || name == QLatin1String("fromfile")) {
        // These still count as known built-ins, so the caller gets an empty result and not an
        // unknown name.
        AddNote(QStringLiteral("warning"),
            QStringLiteral("$$%1() is not run; taken as empty.").arg(name));
    } else {
        return false;
    }
    return true;
}

// The return value says whether the name is a built-in, and result whether the test holds.
// Commands such as export() or message() leave result true, so a condition they are part of
// carries on.
bool Evaluator::BuiltinTest(const QString& name, const QVector<Values>& arguments, bool& result)
{
    const QString first = Text(arguments, 0);
    const QString second = Text(arguments, 1);
    result = true;
    // Evaluates text as a condition by running it as code that sets a flag, then checking for the
    // flag. "win32|unix" runs as "win32|unix: .tessary_condition_held = true". The flag is removed
    // first so that an older one cannot count, and afterwards so that it does not linger among the
    // project's variables. A nested if() finishes with the flag before the outer assignment is
    // reached.
    const auto condition = [&](const QString& text) {
        const QString flag = QStringLiteral(".tessary_condition_held");
        Unset(flag);
        RunCode(text + QStringLiteral(": ") + flag + QStringLiteral(" = true"));
        const bool held = IsSet(flag);
        Unset(flag);
        return held;
    };
    if (name == QLatin1String("true")) {
    } else if (name == QLatin1String("false")) {
        result = false;
    } else if (name == QLatin1String("CONFIG")) {
        result = arguments.size() < 2
            ? IsActiveConfig(first)
            : LastOfMutuals(Texts(Get(QStringLiteral("CONFIG"))), first, second);
    } else if (name == QLatin1String("isActiveConfig")) {
        result = IsActiveConfig(first);
    } else if (name == QLatin1String("contains")) {
        const QStringList values = Texts(Get(first));
        result = arguments.size() > 2 ? LastOfMutuals(values, second, Text(arguments, 2))
                                      : AnyMatches(values, second);
    } else if (name == QLatin1String("equals") || name == QLatin1String("isEqual")) {
        // Compares the whole list as one string, so a variable without values equals an empty
        // second argument.
        result = Joined(Get(first)) == second;
    } else if (name == QLatin1String("isEmpty")) {
        result = Get(first).isEmpty();
    } else if (name == QLatin1String("count")) {
        const qsizetype size = Get(first).size();
        const qsizetype wanted = second.toLongLong();
        const QString op = Text(arguments, 2);
        // Any other operator, or none, means equality.
        result = op == QLatin1String("greaterThan") || op == QLatin1String(">") ? size > wanted
            : op == QLatin1String("lessThan") || op == QLatin1String("<")       ? size < wanted
                                                                                : size == wanted;
    } else if (name == QLatin1String("greaterThan") || name == QLatin1String("lessThan")) {
        const QString value = Joined(Get(first));
        qint64 left = 0;
        qint64 right = 0;
        // Numbers are compared only when both sides parse: 10 is then greater than 9, though as
        // text "10" sorts before "9". The difference of two comparisons gives -1, 0 or 1 without
        // the overflow that subtracting could cause.
        const int order = ToNumber(value, left) && ToNumber(second, right)
            ? (left > right) - (left < right)
            : value.compare(second);
        result = name == QLatin1String("greaterThan") ? order > 0 : order < 0;
    } else if (name == QLatin1String("versionAtLeast") || name == QLatin1String("versionAtMost")) {
        // Compares segment by segment as numbers, so 5.10 is later than 5.9.
        const int order = QVersionNumber::compare(
            QVersionNumber::fromString(Joined(Get(first))), QVersionNumber::fromString(second));
        result = name == QLatin1String("versionAtLeast") ? order >= 0 : order <= 0;
    } else if (name == QLatin1String("defined")) {
        const bool test = testFunctions.contains(first);
        const bool replace = replaceFunctions.contains(first);
        // Without a kind only functions are looked for; a variable is found only when "var" is
        // asked for.
        result = second == QLatin1String("test") ? test
            : second == QLatin1String("replace") ? replace
            : second == QLatin1String("var")     ? IsSet(first)
                                                 : test || replace;
    } else if (name == QLatin1String("exists")) {
        const QString path = QDir::cleanPath(QDir(Folder()).absoluteFilePath(first));
        // A path outside the roots is answered with false and a note, so the result does not
        // depend on files there.
        if (!Readable(path)) {
            AddNote(QStringLiteral("warning"),
                QStringLiteral(
                    "exists(%1) lies outside the folders that may be read; taken as false.")
                    .arg(first));
            result = false;
        } else if (path.contains(QLatin1Char('*')) || path.contains(QLatin1Char('?'))) {
            // Wildcards work in the last part of the path only; the folder before it is taken
            // literally.
            const QFileInfo info(path);
            result = !QDir(info.path())
                          .entryList({ info.fileName() }, QDir::AllEntries | QDir::NoDotAndDotDot)
                          .isEmpty();
        } else {
            result = QFileInfo::exists(path);
        }
    } else if (name == QLatin1String("include")) {
        if (arguments.size() > 1 && !second.isEmpty())
            AddNote(QStringLiteral("warning"),
                QStringLiteral("include() into a variable is not followed."));
        result = RunInclude(first, Text(arguments, 2) == QLatin1String("true"));
    } else if (name == QLatin1String("eval")) {
        QStringList code;
        // The commas between arguments are lost and become spaces in the code that is run.
        for (const Values& argument : arguments)
            code.append(Joined(argument));
        result = RunCode(code.join(QLatin1Char(' ')));
    } else if (name == QLatin1String("if")) {
        result = condition(first);
    } else if (name == QLatin1String("requires")) {
        // Each argument is a condition of its own. A failure does not end the evaluation or make
        // the test false; it is added to a global variable, so it outlasts a function that called
        // requires().
        for (const Values& argument : arguments) {
            const QString text = Joined(argument);
            if (!condition(text)) {
                Values failed = Get(QStringLiteral("QMAKE_FAILED_REQUIREMENTS"));
                failed.append(Made(text));
                SetGlobal(QStringLiteral("QMAKE_FAILED_REQUIREMENTS"), failed);
            }
        }
    } else if (name == QLatin1String("export")) {
        // Copies the value as seen from the current scope into the global one, which is how a
        // function hands a variable to its caller.
        SetGlobal(first, Get(first));
    } else if (name == QLatin1String("unset")) {
        Unset(first);
    } else if (name == QLatin1String("clear")) {
        // Assigns an empty list, where unset() removes the variable itself.
        Set(first, {});
    } else if (name == QLatin1String("return")) {
        // Clearing first keeps values of an earlier return() out of this one. The arguments are
        // flattened into one list, and flow tells the code running the blocks to leave the
        // function.
        returned.clear();
        for (const Values& argument : arguments)
            returned += argument;
        flow = Flow::Return;
    } else if (name == QLatin1String("break")) {
        flow = Flow::Break;
    } else if (name == QLatin1String("next")) {
        flow = Flow::Next;
    } else if (name == QLatin1String("message") || name == QLatin1String("warning")
        || name == QLatin1String("log")) {
        QStringList words;
        for (const Values& argument : arguments)
            words.append(Joined(argument));
        AddNote(name == QLatin1String("warning") ? QStringLiteral("warning")
                                                 : QStringLiteral("message"),
            words.join(QStringLiteral(", ")));
    } else if (name == QLatin1String("error")) {
        QStringList words;
        for (const Values& argument : arguments)
            words.append(Joined(argument));
        // When reading past errors, the message is only noted and evaluation goes on with the test
        // false; otherwise Stop() receives it.
        if (settings.readPastErrors)
            AddNote(QStringLiteral("error"),
                QStringLiteral("qmake stops here (%1); read on past it")
                    .arg(words.join(QStringLiteral(", "))));
        else
            Stop(words.join(QStringLiteral(", ")));
        result = false;
    } else if (name == QLatin1String("qtHaveModule")) {
        // The answer comes from the profile's defaults, not from an installed Qt, so each use
        // leaves a note of what was assumed.
        result = defaults.modules.contains(first);
        AddNote(QStringLiteral("info"),
            QStringLiteral(
                "qtHaveModule(%1) taken as %2, as with Debian's qtbase and qtdeclarative.")
                .arg(first, result ? QStringLiteral("true") : QStringLiteral("false")));
    } else if (name == QLatin1String("qtConfig")) {
        // The argument may be a regular expression here, while qtHaveModule() needs the exact
        // name.
        result = AnyMatches(defaults.features, first);
        AddNote(QStringLiteral("info"),
            QStringLiteral("qtConfig(%1) taken as %2, as with Debian's Qt.")
                .arg(first, result ? QStringLiteral("true") : QStringLiteral("false")));
    } else if (name == QLatin1String("system") || name == QLatin1String("packagesExist")
        || name == QLatin1String("qtCompileTest") || name == QLatin1String("infile")) {
        AddNote(QStringLiteral("warning"),
            QStringLiteral("%1() is not run; taken as false.").arg(name));
        result = false;
    } else if (name == QLatin1String("write_file") || name == QLatin1String("touch")
        || name == QLatin1String("mkpath") || name == QLatin1String("cache")) {
        // The result stays true, so a project that checks for success carries on as if the write
        // had been done.
        AddNote(QStringLiteral("info"), QStringLiteral("%1() writes nothing here.").arg(name));
    } else if (name == QLatin1String("load") || name == QLatin1String("debug")
        || name == QLatin1String("discard_from") || name == QLatin1String("reload_properties")) {
    } else if (name == QLatin1String("for") || name == QLatin1String("defineTest")
        || name == QLatin1String("defineReplace")) {
        AddNote(
            QStringLiteral("warning"), QStringLiteral("%1() must end its condition.").arg(name));
        result = false;
    } else {
        // By now result is already true, so the caller must look at the return value before using
        // it.
        return false;
    }
    return true;
}

} // namespace Orvanta::Tessary::Tool::Qmake::Detail
