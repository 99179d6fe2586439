// The language's own commands that set variables and read other files: set(), option(),
// message(), include(), add_subdirectory(), project(), cmake_parse_arguments(), configure_file()
// and the commands that run or generate at configure time. What the machine has (find_package()
// and its kin) is cmakepackages.cpp's; list() cmakelists.cpp's; string() and math()
// cmakestrings.cpp's; file() and paths cmakepaths.cpp's.

#include "inputs/project/cmakeeval_p.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace Orvanta::Tessary::Tool::CMake {

namespace {

// Builds a CMake list without escaping, so an item that itself holds ';' reads as several
// afterwards. ParseArguments() escapes such items beforehand where they must stay whole.
QString Joined(const QStringList& items)
{
    return items.join(QLatin1Char(';'));
}

// Tries the forms in turn: ENV{...}, then CACHE, then PARENT_SCOPE, then a plain variable. In the
// last three, several values become one list, so set(X a b) stores "a;b".
void Set(Evaluator& evaluator, const Call& call)
{
    const QStringList words = call.Texts();
    if (words.isEmpty())
        return;
    const QString& name = words.at(0);
    if (name.startsWith(QLatin1String("ENV{")) && name.endsWith(QLatin1Char('}'))) {
        // Strips "ENV{" and "}" from the name, as for "ENV{PATH}", where mid(4, 4) gives "PATH".
        // One value is taken; further words are ignored.
        evaluator.SetEnvironment(name.mid(4, name.size() - 5), words.value(1));
        return;
    }
    QStringList values = words.mid(1);
    const qsizetype cacheAt = values.indexOf(QLatin1String("CACHE"));
    // CACHE needs a word after it to count as the keyword. In set(X a CACHE) it is a plain value,
    // and X becomes "a;CACHE".
    if (cacheAt >= 0 && cacheAt + 1 < values.size()) {
        const bool force = values.constLast() == QLatin1String("FORCE");
        const QString value = Joined(values.mid(0, cacheAt));
        // Has to be asked before SetCache(), which makes the entry that this looks for.
        const bool wasCached = evaluator.InCache(name);
        evaluator.SetCache(name, value, force);
        // Before CMake 3.21, setting a cache entry drops the normal variable of its name.
        if (!evaluator.PolicyState().AtLeast(3, 21) || !wasCached || force)
            evaluator.Unset(name);
        return;
    }
    // The keyword counts just as the last word. Once it is taken off, an empty rest means that the
    // parent's variable is unset rather than set to nothing.
    if (!values.isEmpty() && values.constLast() == QLatin1String("PARENT_SCOPE")) {
        values.removeLast();
        if (values.isEmpty())
            evaluator.UnsetInParent(name);
        else
            evaluator.SetInParent(name, Joined(values));
        return;
    }
    // Having no values differs from having one empty value: set(X) unsets X, while an empty string
    // as the value defines X as empty.
    if (values.isEmpty())
        evaluator.Unset(name);
    else
        evaluator.Set(name, Joined(values));
}

// The ENV form empties the environment variable through SetEnvironment(). For the rest the second
// word picks the scope; value(1) is empty when there is none, which falls through to the current
// scope.
void Unset(Evaluator& evaluator, const Call& call)
{
    const QStringList words = call.Texts();
    if (words.isEmpty())
        return;
    if (words.at(0).startsWith(QLatin1String("ENV{")) && words.at(0).endsWith(QLatin1Char('}')))
        evaluator.SetEnvironment(words.at(0).mid(4, words.at(0).size() - 5), QString());
    else if (words.value(1) == QLatin1String("CACHE"))
        evaluator.UnsetCache(words.at(0));
    else if (words.value(1) == QLatin1String("PARENT_SCOPE"))
        evaluator.UnsetInParent(words.at(0));
    else
        evaluator.Unset(words.at(0));
}

void Option(Evaluator& evaluator, const Call& call)
{
    const QStringList words = call.Texts();
    if (words.isEmpty())
        return;
    const QString& name = words.at(0);
    // Since CMake 3.13 a normal variable of the name wins, and the option does nothing.
    if (evaluator.PolicyState().AtLeast(3, 13) && evaluator.Defined(name)
        && !evaluator.InCache(name))
        return;
    // Word 1 is the help text and is skipped. The default is reduced to ON or OFF: whatever is not
    // a false constant, such as "1" or "yes", is stored as ON.
    const QString value = words.value(2);
    evaluator.SetCache(
        name, IsFalseConstant(value) ? QStringLiteral("OFF") : QStringLiteral("ON"), false);
    // Under older policies the normal variable goes, as it would otherwise hide the cache entry
    // when the name is read.
    if (!evaluator.PolicyState().AtLeast(3, 21))
        evaluator.Unset(name);
}

void Message(Evaluator& evaluator, const Call& call)
{
    QStringList words = call.Texts();
    static const QStringList modes { QStringLiteral("FATAL_ERROR"), QStringLiteral("SEND_ERROR"),
        QStringLiteral("WARNING"), QStringLiteral("AUTHOR_WARNING"), QStringLiteral("DEPRECATION"),
        QStringLiteral("NOTICE"), QStringLiteral("STATUS"), QStringLiteral("VERBOSE"),
        QStringLiteral("DEBUG"), QStringLiteral("TRACE"), QStringLiteral("CHECK_START"),
        QStringLiteral("CHECK_PASS"), QStringLiteral("CHECK_FAIL"),
        QStringLiteral("CONFIGURE_LOG") };
    QString mode;
    // Just an unquoted first word can be the mode, so message("STATUS") prints the word STATUS.
    // The mode is taken off before the rest is joined.
    if (!words.isEmpty() && !call.arguments.constFirst().quoted && modes.contains(words.at(0)))
        mode = words.takeFirst();
    // The pieces are joined with nothing between them: message(STATUS "a" "b") gives "-- ab".
    // Modes with no branch below, such as WARNING or DEBUG, give no output.
    const QString text = words.join(QString());
    if (mode.isEmpty() || mode == QLatin1String("NOTICE"))
        evaluator.Message(text);
    else if (mode == QLatin1String("STATUS") || mode.startsWith(QLatin1String("CHECK_")))
        evaluator.Message(QStringLiteral("-- ") + text);
    else if (mode == QLatin1String("FATAL_ERROR") && !evaluator.Conditional())
        // A configure that may stop, under a condition not decided here, is read on.
        evaluator.Stop(text.isEmpty() ? QStringLiteral("FATAL_ERROR") : text);
}

// What the modules of CMake itself, which the tool does not read, set when they are included.
void CMakeModule(Evaluator& evaluator, const QString& name)
{
    if (name == QLatin1String("GNUInstallDirs")) {
        static const QList<QPair<const char*, const char*>> dirs { { "BINDIR", "bin" },
            { "SBINDIR", "sbin" }, { "LIBEXECDIR", "libexec" }, { "SYSCONFDIR", "etc" },
            { "LIBDIR", "lib" }, { "INCLUDEDIR", "include" }, { "DATAROOTDIR", "share" },
            { "DATADIR", "share" }, { "LOCALEDIR", "share/locale" }, { "MANDIR", "share/man" },
            { "DOCDIR", "share/doc" } };
        // Stored unforced, in the same way as a set(... CACHE ...) without FORCE.
        for (const auto& [dir, value] : dirs)
            evaluator.SetCache(
                QStringLiteral("CMAKE_INSTALL_") + QLatin1String(dir), QLatin1String(value), false);
    } else if (name == QLatin1String("CTest")) {
        evaluator.SetCache(QStringLiteral("BUILD_TESTING"), QStringLiteral("ON"), false);
    }
}

// Finds the file first, then runs it in a policy scope of its own, then reports through
// RESULT_VARIABLE. A name with a '/' or ending in ".cmake" is a path; another is a module, sought
// along CMAKE_MODULE_PATH and, failing that, handed to CMakeModule().
void Include(Evaluator& evaluator, const Call& call)
{
    const QStringList words = call.Texts();
    if (words.isEmpty())
        return;
    const QString& name = words.at(0);
    const qsizetype resultAt = words.indexOf(QLatin1String("RESULT_VARIABLE"));
    const QString result = resultAt >= 0 ? words.value(resultAt + 1) : QString();
    const bool noPolicyScope = words.contains(QLatin1String("NO_POLICY_SCOPE"));
    QString file;
    // An unknown name leaves file empty on purpose: nothing is run below, and the result variable
    // still gets NOTFOUND.
    if (!IsKnown(name)) {
    } else if (name.contains(QLatin1Char('/')) || name.endsWith(QLatin1String(".cmake"))) {
        file = evaluator.Absolute(name);
    } else {
        // A module: the project's own, on CMAKE_MODULE_PATH, before CMake's.
        for (const QString& folder :
            SplitList(evaluator.Get(QStringLiteral("CMAKE_MODULE_PATH")))) {
            const QString candidate
                = evaluator.Absolute(folder + QLatin1Char('/') + name + QStringLiteral(".cmake"));
            // MayRead() comes before isFile(), so the disk is not asked about a path that may not
            // be read. The first folder with a match wins.
            if (IsKnown(folder) && evaluator.MayRead(candidate) && QFileInfo(candidate).isFile()) {
                file = candidate;
                break;
            }
        }
        if (file.isEmpty()) {
            CMakeModule(evaluator, name);
            if (!result.isEmpty())
                evaluator.Set(result, QStringLiteral("NOTFOUND"));
            return;
        }
    }
    // Policy changes made by the included file end with it, unless NO_POLICY_SCOPE lets them reach
    // the caller. Nothing returns between this push and the pop below, which keeps the stack
    // balanced.
    if (!noPolicyScope)
        evaluator.PushPolicies();
    // A file that the scripts wrote earlier can be included though it may not exist on disk.
    // Include() runs last, once the file is known to be there, and its own result also decides
    // what is reported.
    const bool ran = !file.isEmpty() && (evaluator.WasWritten(file) || QFileInfo(file).isFile())
        && evaluator.Include(file);
    if (!noPolicyScope)
        evaluator.PopPolicies();
    if (!result.isEmpty())
        evaluator.Set(result, ran ? file : QStringLiteral("NOTFOUND"));
}

// Returns from the current file when Guard() refuses the key. With GLOBAL the key is the file
// alone, so it runs once in the whole build; otherwise the source folder is part of it, and the
// same file may run again from another folder.
void IncludeGuard(Evaluator& evaluator, const Call& call)
{
    const QString scope = call.Texts().value(0);
    const QString key = scope == QLatin1String("GLOBAL")
        ? evaluator.ListFile()
        : evaluator.SourceDir() + QLatin1Char('|') + evaluator.ListFile();
    if (!evaluator.Guard(key))
        evaluator.SetFlow(Evaluator::Flow::Return);
}

void AddSubdirectory(Evaluator& evaluator, const Call& call)
{
    const QStringList words = call.Texts();
    if (words.isEmpty() || !IsKnown(words.at(0)))
        return;
    const QString source = evaluator.Absolute(words.at(0));
    QString binary;
    // The second word is the build folder unless it is one of the two flags. Without one, the
    // folder mirrors the source tree: adding /p/lib from /p with the build in /b gives /b/lib.
    if (words.size() >= 2 && words.at(1) != QLatin1String("EXCLUDE_FROM_ALL")
        && words.at(1) != QLatin1String("SYSTEM"))
        binary = evaluator.AbsoluteInBuild(words.at(1));
    else
        binary = QDir::cleanPath(evaluator.BinaryDir() + QLatin1Char('/')
            + QDir(evaluator.SourceDir()).relativeFilePath(source));
    evaluator.AddSubdirectory(source, binary);
}

// "3.16", "3.5...3.27": the policies of the newest version asked for that the evaluator knows.
void PolicyVersion(Evaluator& evaluator, const QString& text)
{
    // Takes what follows the last "...", or the whole text when there is none: "3.5...3.27" gives
    // "3.27", which the limit below turns into 3.25. A missing or unreadable part counts as 0, so
    // "3" is 3.0.
    QString version = text.section(QLatin1String("..."), -1);
    const QStringList parts = version.split(QLatin1Char('.'));
    int major = parts.value(0).toInt();
    int minor = parts.value(1).toInt();
    // Versions above 3.25 are held at 3.25, and "4.0" is too. Both numbers have to be replaced, or
    // 4.0 would end as 3.0.
    if (major > 3 || (major == 3 && minor > 25)) {
        major = 3;
        minor = 25;
    }
    evaluator.PolicyState().major = major;
    evaluator.PolicyState().minor = minor;
}

// Looks for VERSION anywhere among the words and takes the one after it. Without that pair the
// policies stay as they are.
void MinimumRequired(Evaluator& evaluator, const Call& call)
{
    const QStringList words = call.Texts();
    const qsizetype at = words.indexOf(QLatin1String("VERSION"));
    if (at >= 0 && at + 1 < words.size())
        PolicyVersion(evaluator, words.at(at + 1));
}

// VERSION changes the policies in force now; PUSH and POP work on the same stack that Include()
// uses around a file, so a script's pushes and pops have to pair up within it.
void Policy(Evaluator& evaluator, const Call& call)
{
    const QStringList words = call.Texts();
    const QString mode = words.value(0);
    if (mode == QLatin1String("VERSION") && words.size() >= 2)
        PolicyVersion(evaluator, words.at(1));
    else if (mode == QLatin1String("PUSH"))
        evaluator.PushPolicies();
    else if (mode == QLatin1String("POP"))
        evaluator.PopPolicies();
    else if (mode == QLatin1String("GET") && words.size() >= 3)
        evaluator.Set(words.at(2), QStringLiteral("NEW"));
}

// Sets each detail twice, as PROJECT_<suffix> and as <name>_<suffix>. The first stands for the
// latest project() in scope, the second still names this project after another project() has run.
void Project(Evaluator& evaluator, const Call& call)
{
    const QStringList words = call.Texts();
    if (words.isEmpty())
        return;
    const QString& name = words.at(0);
    const QString source = evaluator.SourceDir();
    const QString binary = evaluator.BinaryDir();
    // Must be read before CMAKE_PROJECT_NAME is set below. The first project() call to run finds
    // it undefined and is the top one; the CMAKE_PROJECT_VERSION group further down goes by the
    // source folder instead.
    const bool top = !evaluator.Defined(QStringLiteral("CMAKE_PROJECT_NAME"));
    const auto both = [&](const QString& suffix, const QString& value) {
        evaluator.Set(QStringLiteral("PROJECT_") + suffix, value);
        evaluator.Set(name + QLatin1Char('_') + suffix, value);
    };
    evaluator.Set(QStringLiteral("PROJECT_NAME"), name);
    both(QStringLiteral("SOURCE_DIR"), source);
    both(QStringLiteral("BINARY_DIR"), binary);
    both(QStringLiteral("IS_TOP_LEVEL"), top ? QStringLiteral("ON") : QStringLiteral("OFF"));
    if (top) {
        evaluator.Set(QStringLiteral("CMAKE_PROJECT_NAME"), name);
        evaluator.SetCache(QStringLiteral("CMAKE_PROJECT_NAME"), name, false);
    }
    // Index 0 is the project's name, hence at > 0. A keyword that is absent or has nothing after
    // it gives an empty string.
    const auto valueOf = [&](const char* keyword) {
        const qsizetype at = words.indexOf(QLatin1String(keyword));
        return at > 0 && at + 1 < words.size() ? words.at(at + 1) : QString();
    };
    const QString version = valueOf("VERSION");
    const QStringList parts = version.split(QLatin1Char('.'));
    static const char* const components[] = { "MAJOR", "MINOR", "PATCH", "TWEAK" };
    both(QStringLiteral("VERSION"), version);
    // The four components are set even when the version lacks them, so values from an outer
    // project() do not show through: "1.2" gives MAJOR 1, MINOR 2 and empty PATCH and TWEAK.
    for (int i = 0; i < 4; ++i)
        both(QStringLiteral("VERSION_") + QLatin1String(components[i]),
            version.isEmpty() ? QString() : parts.value(i));
    both(QStringLiteral("DESCRIPTION"), valueOf("DESCRIPTION"));
    both(QStringLiteral("HOMEPAGE_URL"), valueOf("HOMEPAGE_URL"));
    // The top folder's project() speaks for the whole build too.
    if (source == evaluator.Get(QStringLiteral("CMAKE_SOURCE_DIR"))) {
        evaluator.Set(QStringLiteral("CMAKE_PROJECT_VERSION"), version);
        for (int i = 0; i < 4; ++i)
            evaluator.Set(QStringLiteral("CMAKE_PROJECT_VERSION_") + QLatin1String(components[i]),
                version.isEmpty() ? QString() : parts.value(i));
        evaluator.Set(QStringLiteral("CMAKE_PROJECT_DESCRIPTION"), valueOf("DESCRIPTION"));
        evaluator.Set(QStringLiteral("CMAKE_PROJECT_HOMEPAGE_URL"), valueOf("HOMEPAGE_URL"));
    }
}

// Sorts arguments into options, one-value and multi-value keywords, then sets a variable per
// keyword under the prefix. With prefix P, option FAST, one-value NAME and multi-value SRCS, the
// arguments "FAST NAME x y SRCS a b" give P_FAST TRUE, P_NAME x, P_SRCS "a;b" and y as unparsed.
void ParseArguments(Evaluator& evaluator, const Call& call)
{
    QStringList words = call.Texts();
    QStringList arguments;
    // PARSE_ARGV keeps each argument one value: a list of several has their ';' escaped.
    bool escaped = false;
    if (words.value(0) == QLatin1String("PARSE_ARGV")) {
        if (words.size() < 5)
            return;
        // Reads the calling function's own ARGV0, ARGV1 and so on, from the given index: 1 skips
        // the first argument. They are fetched one by one because ARGV as a single list would lose
        // where each argument ends.
        const int from = words.at(1).toInt();
        const int count = evaluator.Get(QStringLiteral("ARGC")).toInt();
        for (int i = from; i < count; ++i)
            arguments.append(evaluator.Get(QStringLiteral("ARGV") + QString::number(i)));
        escaped = true;
        // Brings both forms to the same layout: prefix, options, one-value and multi-value
        // keywords. The last may be missing here, which is why it is read with value(3) below.
        words = words.mid(2, 4);
    } else {
        if (words.size() < 4)
            return;
        // In the ordinary form an argument that is itself a list is split, so its items are sorted
        // one at a time.
        for (const QString& word : words.mid(4))
            arguments += SplitList(word);
        words = words.mid(0, 4);
    }
    const QString prefix = words.at(0) + QLatin1Char('_');
    const QStringList options = SplitList(words.at(1));
    const QStringList single = SplitList(words.at(2));
    const QStringList multi = SplitList(words.value(3));
    QHash<QString, QStringList> values;
    QSet<QString> seen;
    QStringList unparsed;
    QStringList missing;
    // The keyword now collecting values; empty means that a plain argument has nowhere to go and
    // is unparsed. taken counts what this occurrence of it has received.
    QString current;
    bool currentMulti = false;
    int taken = 0;
    // Ends the keyword being collected and notes it as missing if it received nothing. It has to
    // run before current changes, and once more after the loop for a keyword at the very end.
    const auto close = [&]() {
        if (!current.isEmpty() && taken == 0 && !missing.contains(current))
            missing.append(current);
        current.clear();
    };
    for (const QString& argument : std::as_const(arguments)) {
        if (options.contains(argument)) {
            close();
            seen.insert(argument);
            continue;
        }
        if (single.contains(argument) || multi.contains(argument)) {
            close();
            current = argument;
            currentMulti = multi.contains(argument);
            taken = 0;
            seen.insert(argument);
            // A repeated one-value keyword starts afresh, so "NAME a NAME b" leaves b; without
            // this both would be kept as "a;b". A multi-value keyword goes on adding to what it
            // had.
            if (!currentMulti)
                values[argument].clear();
            continue;
        }
        if (current.isEmpty()) {
            unparsed.append(argument);
            continue;
        }
        values[current].append(argument);
        ++taken;
        // A one-value keyword is satisfied by its first value, so the argument after that is
        // unparsed unless it is a keyword. Cleared directly, not through close(), since a value
        // was taken.
        if (!currentMulti)
            current.clear();
    }
    close();
    // Options are set to FALSE when absent, while a keyword without values is unset below, so that
    // DEFINED can tell the two cases apart.
    for (const QString& option : options)
        evaluator.Set(prefix + option,
            seen.contains(option) ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    for (const QString& keyword : single + multi) {
        QStringList got = values.value(keyword);
        // With PARSE_ARGV one argument may hold a whole list. "a;b" becomes "a\;b", so it stays
        // one item once joined with the others.
        if (escaped && multi.contains(keyword)) {
            for (QString& item : got)
                item.replace(QLatin1Char(';'), QLatin1String("\\;"));
        }
        if (got.isEmpty())
            evaluator.Unset(prefix + keyword);
        else
            evaluator.Set(prefix + keyword, Joined(got));
    }
    if (unparsed.isEmpty())
        evaluator.Unset(prefix + QStringLiteral("UNPARSED_ARGUMENTS"));
    else
        evaluator.Set(prefix + QStringLiteral("UNPARSED_ARGUMENTS"), Joined(unparsed));
    // Sorting makes the list independent of the order in which the keywords came.
    std::sort(missing.begin(), missing.end());
    if (missing.isEmpty())
        evaluator.Unset(prefix + QStringLiteral("KEYWORDS_MISSING_VALUES"));
    else
        evaluator.Set(prefix + QStringLiteral("KEYWORDS_MISSING_VALUES"), Joined(missing));
}

// configure_file(): the copy that the build makes of a template, read as it will be made.
void ConfigureFile(Evaluator& evaluator, const Call& call)
{
    const QStringList words = call.Texts();
    // The output may lie in a build folder that is not known; it is still the file written. So
    // may the input, when the code wrote it there itself.
    if (words.size() < 2)
        return;
    const QString input = evaluator.Absolute(words.at(0));
    // An input path that is not known is still accepted when WasWritten() finds it, because its
    // contents are then at hand.
    if (!IsKnown(words.at(0)) && !evaluator.WasWritten(input))
        return;
    QString output = evaluator.AbsoluteInBuild(words.at(1));
    // A destination that is an existing folder receives the input's file name, as in "out" and
    // "a.h.in" giving "out/a.h.in".
    if (QFileInfo(output).isDir())
        output += QLatin1Char('/') + QFileInfo(input).fileName();
    // Recorded before the template is read, so that the output is known as generated even when
    // ReadFile() fails and there are no contents to write.
    evaluator.AddGenerator(
        { QStringLiteral("configure_file()"), call.file, call.line, { output } });
    QString text;
    if (!evaluator.ReadFile(input, text))
        return;
    if (!words.contains(QLatin1String("COPYONLY"))) {
        // Captures 1 and 2 are the spaces before and after '#', 3 is "01" when present, 4 the name
        // and 5 the rest of the line. MultilineOption makes ^ and $ match at line ends.
        static const QRegularExpression define(
            QStringLiteral("^([ \\t]*)#([ \\t]*)cmakedefine(01)?[ \\t]+([A-Za-z0-9_]+)([^\\n]*)$"),
            QRegularExpression::MultilineOption);
        QString lines;
        qsizetype at = 0;
        QRegularExpressionMatchIterator it = define.globalMatch(text);
        while (it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            // Copies the text between the last match and this one unchanged; at marks how far the
            // template has been used, and the tail is added after the loop.
            lines += text.mid(at, match.capturedStart() - at);
            const QString name = match.captured(4);
            const bool on = !IsFalseConstant(evaluator.Get(name));
            // The "01" form yields a definition either way: "#cmakedefine01 FOO" becomes "#define
            // FOO 1" or "#define FOO 0", and the rest of its line is dropped. The plain form keeps
            // that rest when on and becomes an #undef comment when off. The values go to one arg()
            // call, so a "%1" inside them is not replaced in turn.
            if (!match.captured(3).isEmpty())
                lines += QStringLiteral("%1#%2define %3 %4")
                             .arg(match.captured(1), match.captured(2), name,
                                 on ? QStringLiteral("1") : QStringLiteral("0"));
            else if (on)
                lines += QStringLiteral("%1#%2define %3%4")
                             .arg(match.captured(1), match.captured(2), name, match.captured(5));
            else
                lines += QStringLiteral("/* #undef %1 */").arg(name);
            at = match.capturedEnd();
        }
        // Configure() runs after the define lines are rewritten, so references left in the rest of
        // such a line, as in "#cmakedefine FOO @FOO@", are still in the text that it sees.
        text = evaluator.Configure(lines + text.mid(at), words.contains(QLatin1String("@ONLY")));
    }
    evaluator.WriteFile(output, text, false);
}

// Nothing of the project's is run: what a process would print or return is not known.
void ExecuteProcess(Evaluator& evaluator, const Call& call)
{
    const QStringList words = call.Texts();
    static const QStringList outputs { QStringLiteral("OUTPUT_VARIABLE"),
        QStringLiteral("ERROR_VARIABLE"), QStringLiteral("RESULT_VARIABLE"),
        QStringLiteral("RESULTS_VARIABLE") };
    // The word after each output keyword names a variable. Marking it unknown keeps a later if()
    // on it undecided, where an old or empty value would pick a branch. The bound leaves out a
    // keyword with no name after it.
    for (qsizetype i = 0; i + 1 < words.size(); ++i) {
        if (outputs.contains(words.at(i)))
            evaluator.Set(words.at(i + 1), Evaluator::Unknown());
    }
    evaluator.AddGenerator({ QStringLiteral("execute_process()"), call.file, call.line, {} });
}

// Serves add_custom_command() and add_custom_target(), collecting the files they say they produce.
// in is true while the words belong to OUTPUT or BYPRODUCTS, and the next keyword in the list ends
// that.
void CustomCommand(Evaluator& evaluator, const Call& call)
{
    const QStringList words = call.Texts();
    QStringList outputs;
    bool in = false;
    static const QStringList keywords { QStringLiteral("COMMAND"), QStringLiteral("DEPENDS"),
        QStringLiteral("MAIN_DEPENDENCY"), QStringLiteral("WORKING_DIRECTORY"),
        QStringLiteral("COMMENT"), QStringLiteral("VERBATIM"), QStringLiteral("BYPRODUCTS"),
        QStringLiteral("IMPLICIT_DEPENDS"), QStringLiteral("DEPFILE"), QStringLiteral("APPEND"),
        QStringLiteral("USES_TERMINAL"), QStringLiteral("COMMAND_EXPAND_LISTS"),
        QStringLiteral("JOB_POOL"), QStringLiteral("TARGET"), QStringLiteral("PRE_BUILD"),
        QStringLiteral("PRE_LINK"), QStringLiteral("POST_BUILD"), QStringLiteral("ALL"),
        QStringLiteral("SOURCES") };
    for (const QString& word : words) {
        if (word == QLatin1String("OUTPUT") || word == QLatin1String("BYPRODUCTS")) {
            in = true;
            continue;
        }
        if (keywords.contains(word)) {
            in = false;
            continue;
        }
        // A path that is unknown or holds a generator expression ("$<...>") has no fixed value at
        // this point, so it is left out. The rest are taken relative to the build folder.
        if (in && IsKnown(word) && !word.contains(QLatin1String("$<")))
            outputs.append(evaluator.AbsoluteInBuild(word));
    }
    // A command that names no files is not recorded. call.name tells which of the two commands it
    // came from.
    if (!outputs.isEmpty())
        evaluator.AddGenerator({ call.name + QStringLiteral("()"), call.file, call.line, outputs });
}

// Serves both set_property() and get_property(), told apart by call.name. Setting acts on GLOBAL
// properties and passes over other scopes; reading covers GLOBAL and DIRECTORY.
void Property(Evaluator& evaluator, const Call& call)
{
    const QStringList words = call.Texts();
    if (call.name == QLatin1String("set_property")) {
        if (words.value(0) != QLatin1String("GLOBAL"))
            return;
        const bool append = words.contains(QLatin1String("APPEND"))
            || words.contains(QLatin1String("APPEND_STRING"));
        const qsizetype at = words.indexOf(QLatin1String("PROPERTY"));
        if (at < 0 || at + 1 >= words.size())
            return;
        const QString name = words.at(at + 1);
        const QString value = Joined(words.mid(at + 2));
        const QString before = evaluator.GlobalProperty(name);
        // With "a" stored and "b" given, APPEND makes "a;b", APPEND_STRING makes "ab", and neither
        // makes "b". An empty property takes the value alone, so that no leading ';' appears.
        evaluator.SetGlobalProperty(name,
            append && !before.isEmpty() ? before
                    + (words.contains(QLatin1String("APPEND_STRING")) ? QString()
                                                                      : QStringLiteral(";"))
                    + value
                                        : value);
        return;
    }
    // get_property(VAR GLOBAL PROPERTY name), get_property(VAR DIRECTORY [dir] PROPERTY name);
    // other scopes are the project's or not known.
    const qsizetype property = words.indexOf(QLatin1String("PROPERTY"));
    if (words.size() >= 4 && words.at(1) == QLatin1String("GLOBAL")
        && words.at(2) == QLatin1String("PROPERTY")) {
        evaluator.Set(words.at(0), evaluator.GlobalProperty(words.at(3)));
    } else if (words.size() >= 4 && words.at(1) == QLatin1String("DIRECTORY")
        && (property == 2 || property == 3) && property + 1 < words.size()) {
        // PROPERTY at index 2 means that no folder was named and the current one is asked; at 3,
        // word 2 is the folder.
        const QString folder
            = property == 3 ? evaluator.Absolute(words.at(2)) : evaluator.SourceDir();
        evaluator.Set(words.at(0), evaluator.DirectoryProperty(folder, words.at(property + 1)));
    } else if (!words.isEmpty()) {
        // The variable is set to unknown rather than left alone, since an earlier value would
        // otherwise pass for the answer.
        evaluator.Set(words.at(0), Evaluator::Unknown());
    }
}

// get_directory_property(VAR [DIRECTORY dir] name), and (VAR [DIRECTORY dir] DEFINITION var),
// which only a configure answers.
void DirectoryProperty(Evaluator& evaluator, const Call& call)
{
    QStringList words = call.Texts();
    if (words.size() < 2)
        return;
    QString folder = evaluator.SourceDir();
    if (words.size() >= 4 && words.at(1) == QLatin1String("DIRECTORY")) {
        folder = evaluator.Absolute(words.at(2));
        // Drops "DIRECTORY dir", which brings both forms to the same shape: (VAR name) has two
        // words left and is answered, while (VAR DEFINITION var) has three and becomes unknown.
        words.erase(words.begin() + 1, words.begin() + 3);
    }
    evaluator.Set(words.at(0),
        words.size() == 2 ? evaluator.DirectoryProperty(folder, words.at(1))
                          : Evaluator::Unknown());
}

void SeparateArguments(Evaluator& evaluator, const Call& call)
{
    const QStringList words = call.Texts();
    if (words.isEmpty())
        return;
    // With just a variable, its own value is split in place by turning spaces into ';': "a b"
    // becomes "a;b".
    if (words.size() == 1) {
        evaluator.Set(
            words.at(0), evaluator.Get(words.at(0)).replace(QLatin1Char(' '), QLatin1Char(';')));
        return;
    }
    // With more words, the last is the text to split, and runs of spaces leave no empty items. A
    // mode word between the two is not looked at.
    evaluator.Set(words.at(0),
        words.constLast().split(QLatin1Char(' '), Qt::SkipEmptyParts).join(QLatin1Char(';')));
}

} // namespace

// Ties command names to the functions above. The names are in lower case because ParseCMake()
// gives them so. Property and CustomCommand are each registered under two names and rely on
// call.name. AddPackageHandlers() is called from here, so a caller of this function gets those
// handlers too.
void AddCoreHandlers(Evaluator& evaluator)
{
    evaluator.SetHandler(QStringLiteral("set"), Set);
    evaluator.SetHandler(QStringLiteral("unset"), Unset);
    evaluator.SetHandler(QStringLiteral("option"), Option);
    evaluator.SetHandler(QStringLiteral("message"), Message);
    evaluator.SetHandler(QStringLiteral("include"), Include);
    evaluator.SetHandler(QStringLiteral("include_guard"), IncludeGuard);
    evaluator.SetHandler(QStringLiteral("add_subdirectory"), AddSubdirectory);
    evaluator.SetHandler(QStringLiteral("cmake_minimum_required"), MinimumRequired);
    evaluator.SetHandler(QStringLiteral("cmake_policy"), Policy);
    evaluator.SetHandler(QStringLiteral("project"), Project);
    evaluator.SetHandler(QStringLiteral("cmake_parse_arguments"), ParseArguments);
    evaluator.SetHandler(QStringLiteral("configure_file"), ConfigureFile);
    evaluator.SetHandler(QStringLiteral("execute_process"), ExecuteProcess);
    evaluator.SetHandler(QStringLiteral("add_custom_command"), CustomCommand);
    evaluator.SetHandler(QStringLiteral("add_custom_target"), CustomCommand);
    evaluator.SetHandler(QStringLiteral("set_property"), Property);
    evaluator.SetHandler(QStringLiteral("get_property"), Property);
    evaluator.SetHandler(QStringLiteral("get_directory_property"), DirectoryProperty);
    evaluator.SetHandler(QStringLiteral("separate_arguments"), SeparateArguments);
    AddPackageHandlers(evaluator);
}

} // namespace Orvanta::Tessary::Tool::CMake
