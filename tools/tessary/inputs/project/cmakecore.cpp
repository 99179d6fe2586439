// The language's own commands that set variables, read other files and ask about the machine:
// set(), option(), message(), include(), add_subdirectory(), project(), find_package(),
// cmake_parse_arguments(), configure_file() and the commands that run or generate at configure
// time. list(), string() and math() are in cmakestrings.cpp; file() and paths in cmakepaths.cpp.

#include "inputs/project/cmakeeval.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace Orvanta::Tessary::Tool::CMake {

namespace {

QString Joined(const QStringList& items)
{
    return items.join(QLatin1Char(';'));
}

void Set(Evaluator& evaluator, const Call& call)
{
    const QStringList words = call.Texts();
    if (words.isEmpty())
        return;
    const QString& name = words.at(0);
    if (name.startsWith(QLatin1String("ENV{")) && name.endsWith(QLatin1Char('}'))) {
        evaluator.SetEnvironment(name.mid(4, name.size() - 5), words.value(1));
        return;
    }
    QStringList values = words.mid(1);
    const qsizetype cacheAt = values.indexOf(QLatin1String("CACHE"));
    if (cacheAt >= 0 && cacheAt + 1 < values.size()) {
        const bool force = values.constLast() == QLatin1String("FORCE");
        const QString value = Joined(values.mid(0, cacheAt));
        const bool wasCached = evaluator.InCache(name);
        evaluator.SetCache(name, value, force);
        // Before CMake 3.21, setting a cache entry drops the normal variable of its name.
        if (!evaluator.PolicyState().AtLeast(3, 21) || !wasCached || force)
            evaluator.Unset(name);
        return;
    }
    if (!values.isEmpty() && values.constLast() == QLatin1String("PARENT_SCOPE")) {
        values.removeLast();
        if (values.isEmpty())
            evaluator.UnsetInParent(name);
        else
            evaluator.SetInParent(name, Joined(values));
        return;
    }
    if (values.isEmpty())
        evaluator.Unset(name);
    else
        evaluator.Set(name, Joined(values));
}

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
    const QString value = words.value(2);
    evaluator.SetCache(
        name, IsFalseConstant(value) ? QStringLiteral("OFF") : QStringLiteral("ON"), false);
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
    if (!words.isEmpty() && !call.arguments.constFirst().quoted && modes.contains(words.at(0)))
        mode = words.takeFirst();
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
        for (const auto& [dir, value] : dirs)
            evaluator.SetCache(
                QStringLiteral("CMAKE_INSTALL_") + QLatin1String(dir), QLatin1String(value), false);
    } else if (name == QLatin1String("CTest")) {
        evaluator.SetCache(QStringLiteral("BUILD_TESTING"), QStringLiteral("ON"), false);
    }
}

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
    if (!IsKnown(name)) {
    } else if (name.contains(QLatin1Char('/')) || name.endsWith(QLatin1String(".cmake"))) {
        file = evaluator.Absolute(name);
    } else {
        // A module: the project's own, on CMAKE_MODULE_PATH, before CMake's.
        for (const QString& folder :
            SplitList(evaluator.Get(QStringLiteral("CMAKE_MODULE_PATH")))) {
            const QString candidate
                = evaluator.Absolute(folder + QLatin1Char('/') + name + QStringLiteral(".cmake"));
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
    if (!noPolicyScope)
        evaluator.PushPolicies();
    const bool ran = !file.isEmpty() && (evaluator.WasWritten(file) || QFileInfo(file).isFile())
        && evaluator.Include(file);
    if (!noPolicyScope)
        evaluator.PopPolicies();
    if (!result.isEmpty())
        evaluator.Set(result, ran ? file : QStringLiteral("NOTFOUND"));
}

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
    QString version = text.section(QLatin1String("..."), -1);
    const QStringList parts = version.split(QLatin1Char('.'));
    int major = parts.value(0).toInt();
    int minor = parts.value(1).toInt();
    if (major > 3 || (major == 3 && minor > 25)) {
        major = 3;
        minor = 25;
    }
    evaluator.PolicyState().major = major;
    evaluator.PolicyState().minor = minor;
}

void MinimumRequired(Evaluator& evaluator, const Call& call)
{
    const QStringList words = call.Texts();
    const qsizetype at = words.indexOf(QLatin1String("VERSION"));
    if (at >= 0 && at + 1 < words.size())
        PolicyVersion(evaluator, words.at(at + 1));
}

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

void Project(Evaluator& evaluator, const Call& call)
{
    const QStringList words = call.Texts();
    if (words.isEmpty())
        return;
    const QString& name = words.at(0);
    const QString source = evaluator.SourceDir();
    const QString binary = evaluator.BinaryDir();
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
    const auto valueOf = [&](const char* keyword) {
        const qsizetype at = words.indexOf(QLatin1String(keyword));
        return at > 0 && at + 1 < words.size() ? words.at(at + 1) : QString();
    };
    const QString version = valueOf("VERSION");
    const QStringList parts = version.split(QLatin1Char('.'));
    static const char* const components[] = { "MAJOR", "MINOR", "PATCH", "TWEAK" };
    both(QStringLiteral("VERSION"), version);
    for (int i = 0; i < 4; ++i)
        both(QStringLiteral("VERSION_") + QLatin1String(components[i]),
            version.isEmpty() ? QString() : parts.value(i));
    both(QStringLiteral("DESCRIPTION"), valueOf("DESCRIPTION"));
    both(QStringLiteral("HOMEPAGE_URL"), valueOf("HOMEPAGE_URL"));
}

// What find_package() finds is not known here, but for the Qt that the profile chooses; a
// package that the build requires is found, or the configure would stop.
void FindPackage(Evaluator& evaluator, const Call& call)
{
    const QStringList words = call.Texts();
    if (words.isEmpty())
        return;
    const QString& name = words.at(0);
    const bool required = words.contains(QLatin1String("REQUIRED"));
    QStringList names { name };
    const qsizetype namesAt = words.indexOf(QLatin1String("NAMES"));
    if (namesAt > 0) {
        names.clear();
        static const QStringList keywords { QStringLiteral("COMPONENTS"),
            QStringLiteral("REQUIRED"), QStringLiteral("CONFIG"), QStringLiteral("QUIET"),
            QStringLiteral("OPTIONAL_COMPONENTS"), QStringLiteral("NO_MODULE"),
            QStringLiteral("PATHS"), QStringLiteral("HINTS"), QStringLiteral("EXACT") };
        for (qsizetype i = namesAt + 1; i < words.size() && !keywords.contains(words.at(i)); ++i)
            names.append(words.at(i));
    }
    const bool qtPackage = name == QLatin1String("Qt") || name == QLatin1String("QT")
        || names.contains(QLatin1String("Qt5")) || names.contains(QLatin1String("Qt6"));
    if (qtPackage) {
        // The profile's Qt where the project lets the machine choose; the one it requires else.
        int major = evaluator.Setup().profile.qtMajor;
        QString qt = QStringLiteral("Qt") + QString::number(major);
        if (!names.contains(qt) && name != QLatin1String("Qt") && name != QLatin1String("QT")) {
            if (!required) {
                evaluator.Set(name + QStringLiteral("_FOUND"), QStringLiteral("FALSE"));
                return;
            }
            major = names.contains(QLatin1String("Qt6")) ? 6 : 5;
            qt = QStringLiteral("Qt") + QString::number(major);
        }
        evaluator.Set(name + QStringLiteral("_FOUND"), QStringLiteral("TRUE"));
        evaluator.Set(qt + QStringLiteral("_FOUND"), QStringLiteral("TRUE"));
        evaluator.Set(QStringLiteral("QT_VERSION_MAJOR"), QString::number(major));
        evaluator.Set(name + QStringLiteral("_VERSION_MAJOR"), QString::number(major));
        evaluator.Set(qt + QStringLiteral("_VERSION_MAJOR"), QString::number(major));
        evaluator.AddUnknownPrefix(qt);
        evaluator.AddUnknownPrefix(name + QLatin1Char('_'));
        evaluator.AddUnknownPrefix(QStringLiteral("QT_VERSION"));
        return;
    }
    if (required)
        evaluator.Set(name + QStringLiteral("_FOUND"), QStringLiteral("TRUE"));
    evaluator.AddUnknownPrefix(name + QLatin1Char('_'));
    evaluator.AddUnknownPrefix(name.toUpper() + QLatin1Char('_'));
}

// pkg_check_modules(PREFIX [REQUIRED] ... MODULE...) and pkg_search_module(): what pkg-config
// finds is the machine's, but a REQUIRED module that is not found stops the configure, so past
// the call it was found.
void PkgConfigModules(Evaluator& evaluator, const Call& call)
{
    const QStringList words = call.Texts();
    if (words.isEmpty())
        return;
    const QString& prefix = words.at(0);
    if (words.contains(QLatin1String("REQUIRED")))
        evaluator.Set(prefix + QStringLiteral("_FOUND"), QStringLiteral("1"));
    evaluator.AddUnknownPrefix(prefix + QLatin1Char('_'));
}

void ParseArguments(Evaluator& evaluator, const Call& call)
{
    QStringList words = call.Texts();
    QStringList arguments;
    // PARSE_ARGV keeps each argument one value: a list of several has their ';' escaped.
    bool escaped = false;
    if (words.value(0) == QLatin1String("PARSE_ARGV")) {
        if (words.size() < 5)
            return;
        const int from = words.at(1).toInt();
        const int count = evaluator.Get(QStringLiteral("ARGC")).toInt();
        for (int i = from; i < count; ++i)
            arguments.append(evaluator.Get(QStringLiteral("ARGV") + QString::number(i)));
        escaped = true;
        words = words.mid(2, 4);
    } else {
        if (words.size() < 4)
            return;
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
    QString current;
    bool currentMulti = false;
    int taken = 0;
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
        if (!currentMulti)
            current.clear();
    }
    close();
    for (const QString& option : options)
        evaluator.Set(prefix + option,
            seen.contains(option) ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    for (const QString& keyword : single + multi) {
        QStringList got = values.value(keyword);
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
    // The output may lie in a build folder that is not known; it is still the file written.
    if (words.size() < 2 || !IsKnown(words.at(0)))
        return;
    const QString input = evaluator.Absolute(words.at(0));
    QString output = evaluator.AbsoluteInBuild(words.at(1));
    if (QFileInfo(output).isDir())
        output += QLatin1Char('/') + QFileInfo(input).fileName();
    evaluator.AddGenerator(
        { QStringLiteral("configure_file()"), call.file, call.line, { output } });
    QString text;
    if (!evaluator.ReadFile(input, text))
        return;
    if (!words.contains(QLatin1String("COPYONLY"))) {
        static const QRegularExpression define(
            QStringLiteral("^([ \\t]*)#([ \\t]*)cmakedefine(01)?[ \\t]+([A-Za-z0-9_]+)([^\\n]*)$"),
            QRegularExpression::MultilineOption);
        QString lines;
        qsizetype at = 0;
        QRegularExpressionMatchIterator it = define.globalMatch(text);
        while (it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            lines += text.mid(at, match.capturedStart() - at);
            const QString name = match.captured(4);
            const bool on = !IsFalseConstant(evaluator.Get(name));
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
    for (qsizetype i = 0; i + 1 < words.size(); ++i) {
        if (outputs.contains(words.at(i)))
            evaluator.Set(words.at(i + 1), Evaluator::Unknown());
    }
    evaluator.AddGenerator({ QStringLiteral("execute_process()"), call.file, call.line, {} });
}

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
        if (in && IsKnown(word) && !word.contains(QLatin1String("$<")))
            outputs.append(evaluator.AbsoluteInBuild(word));
    }
    if (!outputs.isEmpty())
        evaluator.AddGenerator({ call.name + QStringLiteral("()"), call.file, call.line, outputs });
}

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
        evaluator.SetGlobalProperty(name,
            append && !before.isEmpty() ? before
                    + (words.contains(QLatin1String("APPEND_STRING")) ? QString()
                                                                      : QStringLiteral(";"))
                    + value
                                        : value);
        return;
    }
    // get_property(VAR GLOBAL PROPERTY name); other scopes are the project's or not known.
    if (words.size() >= 4 && words.at(1) == QLatin1String("GLOBAL")
        && words.at(2) == QLatin1String("PROPERTY")) {
        evaluator.Set(words.at(0), evaluator.GlobalProperty(words.at(3)));
    } else if (!words.isEmpty()) {
        evaluator.Set(words.at(0), Evaluator::Unknown());
    }
}

// get_target_property() and the like, whose answer a configure gives.
void UnknownFirst(Evaluator& evaluator, const Call& call)
{
    if (!call.arguments.isEmpty())
        evaluator.Set(call.arguments.constFirst().text, Evaluator::Unknown());
}

// check_include_file(h VAR), check_symbol_exists(s files VAR)...: a probe of the compiler.
void Check(Evaluator& evaluator, const Call& call)
{
    const QStringList words = call.Texts();
    int at = 1;
    if (call.name == QLatin1String("check_symbol_exists")
        || call.name == QLatin1String("check_cxx_symbol_exists")
        || call.name == QLatin1String("check_struct_has_member"))
        at = 2;
    else if (call.name == QLatin1String("check_library_exists"))
        at = 3;
    if (at < words.size())
        evaluator.Set(words.at(at), Evaluator::Unknown());
}

void SeparateArguments(Evaluator& evaluator, const Call& call)
{
    const QStringList words = call.Texts();
    if (words.isEmpty())
        return;
    if (words.size() == 1) {
        evaluator.Set(
            words.at(0), evaluator.Get(words.at(0)).replace(QLatin1Char(' '), QLatin1Char(';')));
        return;
    }
    evaluator.Set(words.at(0),
        words.constLast().split(QLatin1Char(' '), Qt::SkipEmptyParts).join(QLatin1Char(';')));
}

// FetchContent_Declare(name SOURCE_DIR d ...) and ExternalProject_Add(): the folder is filled by
// the build, from elsewhere.
void Fetch(Evaluator& evaluator, const Call& call)
{
    const QStringList words = call.Texts();
    if (words.isEmpty())
        return;
    const qsizetype at = words.indexOf(QLatin1String("SOURCE_DIR"));
    const QString name = words.at(0).toLower();
    if (at > 0 && at + 1 < words.size())
        evaluator.AddFetched(evaluator.AbsoluteInBuild(words.at(at + 1)));
    else
        evaluator.AddFetched(evaluator.Get(QStringLiteral("CMAKE_BINARY_DIR"))
            + QStringLiteral("/_deps/") + name + QStringLiteral("-src"));
    evaluator.Set(name + QStringLiteral("_SOURCE_DIR"), Evaluator::Unknown());
    evaluator.Set(name + QStringLiteral("_POPULATED"), Evaluator::Unknown());
}

} // namespace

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
    evaluator.SetHandler(QStringLiteral("find_package"), FindPackage);
    evaluator.SetHandler(QStringLiteral("pkg_check_modules"), PkgConfigModules);
    evaluator.SetHandler(QStringLiteral("pkg_search_module"), PkgConfigModules);
    evaluator.SetHandler(QStringLiteral("cmake_parse_arguments"), ParseArguments);
    evaluator.SetHandler(QStringLiteral("configure_file"), ConfigureFile);
    evaluator.SetHandler(QStringLiteral("execute_process"), ExecuteProcess);
    evaluator.SetHandler(QStringLiteral("add_custom_command"), CustomCommand);
    evaluator.SetHandler(QStringLiteral("add_custom_target"), CustomCommand);
    evaluator.SetHandler(QStringLiteral("set_property"), Property);
    evaluator.SetHandler(QStringLiteral("get_property"), Property);
    evaluator.SetHandler(QStringLiteral("separate_arguments"), SeparateArguments);
    evaluator.SetHandler(QStringLiteral("fetchcontent_declare"), Fetch);
    evaluator.SetHandler(QStringLiteral("externalproject_add"), Fetch);
    for (const char* name : { "get_target_property", "get_directory_property",
             "get_source_file_property", "get_test_property", "get_cmake_property", "site_name",
             "try_compile", "try_run", "find_program", "find_library", "find_path", "find_file" })
        evaluator.SetHandler(QLatin1String(name), UnknownFirst);
    for (const char* name : { "check_include_file", "check_include_file_cxx", "check_include_files",
             "check_function_exists", "check_symbol_exists", "check_cxx_symbol_exists",
             "check_library_exists", "check_cxx_compiler_flag", "check_c_compiler_flag",
             "check_cxx_source_compiles", "check_c_source_compiles", "check_cxx_source_runs",
             "check_type_size", "check_struct_has_member", "check_compiler_flag",
             "check_linker_flag", "check_ipo_supported" })
        evaluator.SetHandler(QLatin1String(name), Check);
}

} // namespace Orvanta::Tessary::Tool::CMake
