#ifndef TESSARY_TOOL_CMAKEEVAL_H
#define TESSARY_TOOL_CMAKEEVAL_H

// CMake's language run as CMake runs it: variable references, directory, function and macro
// scopes, control flow, include() and add_subdirectory(), and one table from a command's name to
// its handler. The handlers of the language's own commands are in cmakecore.cpp,
// cmakepackages.cpp, cmakestrings.cpp, cmakelists.cpp and cmakepaths.cpp; what a project's
// commands mean for its targets and resources is the project reader's, which adds its handlers to
// the table.

#include "inputs/project/buildmodel.h"
#include "inputs/project/buildscripts.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>

namespace Orvanta::Tessary::Tool::CMake {

/** Stands in a value for a part that cannot be known without configuring, such as what
 * find_package() finds. A value holding it is unknown, in whole or in part. */
inline const QChar unknownMark(0x1);

inline bool IsKnown(const QString& value)
{
    return !value.contains(unknownMark);
}

/** A CMake list as the language splits one: on ';' outside square brackets, "\;" kept as ';'.
 * Empty elements are dropped when @p keepEmpty is false, as an unquoted argument drops them. */
QStringList SplitList(const QString& value, bool keepEmpty = false);
/** Whether @p value is false as if() reads a constant: empty, 0, OFF, NO, FALSE, N, IGNORE,
 * NOTFOUND or ending in -NOTFOUND. */
bool IsFalseConstant(const QString& value);

class Evaluator;

/** One call of a command, its arguments evaluated and split as CMake hands them on. */
struct Call {
    QString name; ///< in lower case
    QVector<ScriptWord> arguments;
    QString file;
    int line = 0;
    int column = 0;
    /** The arguments' texts alone. */
    QStringList Texts() const;
};

using Handler = std::function<void(Evaluator&, const Call&)>;

/** The state of a run's policies that change what the language means. */
struct Policies {
    int major = 2;
    int minor = 0;
    bool AtLeast(int wantMajor, int wantMinor) const
    {
        return major > wantMajor || (major == wantMajor && minor >= wantMinor);
    }
};

/** What a run of CMake code may read, and how it reads the machine's side. */
struct Settings {
    BuildProfile profile;
    /** Folders that may be read; empty lets everything be read, as a script run does. */
    QStringList insideRoots;
    QString sourceTop; ///< CMAKE_SOURCE_DIR
    QString binaryTop; ///< CMAKE_BINARY_DIR
    bool script = false; ///< run as "cmake -P" runs a script, with no project
    /** Folders that a checkout fills later, such as git submodules not yet cloned: whether a path
     * in one exists is for the checkout to say, not for this machine. */
    QStringList unfetched;
    /** How many commands may run in all, so that no script can keep the evaluator for long; a
     * merge of undecided branches counts one for each variable. */
    int maxCommands = 1000000;
};

class Evaluator {
public:
    explicit Evaluator(const Settings& settings);
    ~Evaluator();

    /** Adds or replaces the handler of @p name (lower case). */
    void SetHandler(const QString& name, Handler handler);
    /** The handler of @p name, or an empty one. */
    Handler HandlerOf(const QString& name) const { return handlers.value(name); }
    /** What is called for a command that no handler, function or macro knows. */
    void SetFallback(Handler handler) { fallback = std::move(handler); }

    /** Runs @p file as the CMakeLists.txt of its folder, the top of the build. */
    void RunProject(const QString& file);
    /** Runs @p file as "cmake -P" runs it. */
    void RunScript(const QString& file);

    // The scope that the running code sees.
    QString Get(const QString& name) const;
    bool Defined(const QString& name) const;
    void Set(const QString& name, const QString& value);
    void Unset(const QString& name);
    void SetInParent(const QString& name, const QString& value);
    void UnsetInParent(const QString& name);
    bool InCache(const QString& name) const;
    QString Cache(const QString& name) const;
    /** Sets a cache entry, unless it is set and @p force is false, as set(CACHE) does. */
    void SetCache(const QString& name, const QString& value, bool force);
    void UnsetCache(const QString& name);
    /** Makes every variable whose name begins with @p prefix unknown until the code sets it, as
     * find_package() leaves what it finds. */
    void AddUnknownPrefix(const QString& prefix);
    /** The environment as the code sees it: the tool's own, with what set(ENV{}) changed, which
     * the tool's own environment never sees. */
    QString Environment(const QString& name) const;
    bool HasEnvironment(const QString& name) const;
    void SetEnvironment(const QString& name, const QString& value)
    {
        environment.insert(name, value);
    }
    QString GlobalProperty(const QString& name) const { return globalProperties.value(name); }
    void SetGlobalProperty(const QString& name, const QString& value)
    {
        globalProperties.insert(name, value);
    }

    /** The folder of the CMakeLists.txt being run, and of its build. */
    QString SourceDir() const;
    QString BinaryDir() const;
    /** The file being run: a CMakeLists.txt, or a file that it includes. */
    QString ListFile() const;
    /** @p path made absolute against the current source folder, and clean. */
    QString Absolute(const QString& path) const;
    /** @p path made absolute against the current build folder, and clean. */
    QString AbsoluteInBuild(const QString& path) const;

    /** Whether the code running was reached through a condition that could not be decided. */
    bool Conditional() const { return undecided > 0; }
    const Settings& Setup() const { return settings; }
    Policies& PolicyState() { return policies; }
    void PushPolicies() { policyStack.append(policies); }
    void PopPolicies()
    {
        if (!policyStack.isEmpty())
            policies = policyStack.takeLast();
    }
    /** True the first time that @p key guards a file, as include_guard() asks. */
    bool Guard(const QString& key)
    {
        if (guarded.contains(key))
            return false;
        guarded.insert(key);
        return true;
    }
    const Policies& PolicyState() const { return policies; }

    /** Reads a file that the code names, within the folders that may be read; what the code
     * wrote itself with file(WRITE) is read as written. */
    bool ReadFile(const QString& path, QString& text) const;
    /** Whether a path may be looked at. */
    bool MayRead(const QString& path) const;
    /** What the code writes, kept here and never put on disk. */
    void WriteFile(const QString& path, const QString& text, bool append);
    bool WasWritten(const QString& path) const { return written.contains(path); }
    QStringList WrittenFiles() const { return writtenOrder; }

    void Message(const QString& text) { messages.append(text); }
    QStringList Messages() const { return messages; }
    /** Stops the whole run, as a fatal error does. */
    void Stop(const QString& error);
    QString Error() const { return error; }
    bool Stopped() const { return !error.isEmpty(); }
    /** Whether the code runs as "cmake -P" runs a script, rather than as a project is read. */
    bool IsScript() const { return settings.script; }
    /** What the run left out and read on past, each said once. */
    QStringList LeftOut() const { return leftOut; }

    /** A step of the build that writes files: execute_process(), configure_file(), file(WRITE),
     * add_custom_command(OUTPUT). @p outputs are absolute, or empty when they are not known. */
    struct Generator {
        QString what; ///< the command, as "execute_process()"
        QString file;
        int line = 0;
        QStringList outputs;
    };
    void AddGenerator(const Generator& generator) { generators.append(generator); }
    const QVector<Generator>& Generators() const { return generators; }
    /** Folders that the build fetches before it builds: FetchContent's and ExternalProject's. */
    void AddFetched(const QString& folder) { fetched.append(folder); }
    QStringList Fetched() const { return fetched; }

    /** Whether @p name is a command: a handler's, a function's or a macro's. */
    bool IsCommand(const QString& name) const;
    bool IsTarget(const QString& name) const { return targets.contains(name); }
    /** Records a target made in the current folder, for its BUILDSYSTEM_TARGETS. */
    void AddTarget(const QString& name);
    /** A folder's property that the evaluator knows the answer to, as the configure would give
     * it at this point: SUBDIRECTORIES and BUILDSYSTEM_TARGETS; Unknown() for any other. */
    QString DirectoryProperty(const QString& folder, const QString& property) const;
    /** What an unknown value is, for the value of a variable that the machine decides. */
    static QString Unknown() { return QString(unknownMark); }

    /** Control flow asked for by the last command: return(), break() or continue(). */
    enum class Flow { Normal, Break, Continue, Return };
    void SetFlow(Flow flow) { pending = flow; }

    /** @p pattern compiled once for the run, as the scripts ask for the same ones again. */
    const QRegularExpression& Expression(const QString& pattern) const;

    /** Appends @p text to the list or string @p name of the current scope, with @p separator
     * between when it is not empty. Only the added characters count against the budget, so that
     * a loop growing a list of thousands of files stays linear. */
    void Append(const QString& name, const QString& text, const QString& separator);

    /** Evaluates @p word: escapes and variable references, as CMake does for an argument. */
    QString Evaluate(const ScriptWord& word) const;
    /** Expands the variable references of @p text, as string(CONFIGURE) does with @VAR@ when
     * @p atOnly, or with both forms. */
    QString Configure(const QString& text, bool atOnly) const;

    /** Runs @p file in the current scope, as include() does; false when it cannot be read. */
    bool Include(const QString& file);
    /** Runs the CMakeLists.txt of @p sourceDir in a scope of its own. */
    bool AddSubdirectory(const QString& sourceDir, const QString& binaryDir);
    /** Every CMakeLists.txt and included file that was run, in the order first run. */
    QStringList FilesRun() const { return filesRun; }

    /** How many characters the values that the code sets may hold in all, over the run. */
    static constexpr qint64 maxCharactersSet = qint64(1) << 26;

private:
    struct Parsed;
    struct Definition;
    struct Frame;
    enum class Truth { False, True, Unknown };
    friend class ConditionEvaluator;

    std::shared_ptr<Parsed> Parse(const QString& file);
    Flow RunBlock(const std::shared_ptr<Parsed>& parsed, int from, int to);
    Flow RunIf(const std::shared_ptr<Parsed>& parsed, int& index);
    Flow RunForeach(const std::shared_ptr<Parsed>& parsed, int& index);
    Flow RunWhile(const std::shared_ptr<Parsed>& parsed, int& index);
    Flow RunBranches(const std::shared_ptr<Parsed>& parsed, const QVector<QPair<int, int>>& runs,
        bool includeNone);
    void Define(const std::shared_ptr<Parsed>& parsed, int& index, bool macro);
    void Invoke(const Definition& definition, const Call& call);
    void RunCommand(const CMakeCommand& command, const QString& file);
    QVector<ScriptWord> ExpandArguments(const QVector<ScriptWord>& arguments) const;
    Truth Condition(const QVector<ScriptWord>& arguments);
    bool RunFile(const QString& file);
    void SetDirectoryVariables(const QString& sourceDir, const QString& binaryDir);
    void SetMachine();
    void SetListFile(const QString& file);
    QString Reference(const QString& text, qsizetype& at, int depth) const;

    Settings settings;
    Policies policies;
    QHash<QString, Handler> handlers;
    Handler fallback;
    QHash<QString, std::shared_ptr<Definition>> definitions;
    QHash<QString, std::shared_ptr<Parsed>> parsedFiles;
    QVector<QHash<QString, QString>> scopes; // the innermost last
    QVector<int> directoryScopes; // where each directory's scope stands in scopes
    QHash<QString, QString> cache;
    QHash<QString, QString> globalProperties;
    mutable QHash<QString, QRegularExpression> expressions;
    QHash<QString, QString> environment; // what set(ENV{}) set; a null value for unset(ENV{})
    QStringList unknownPrefixes;
    QHash<QString, QString> written;
    QStringList writtenOrder;
    QStringList messages;
    QString error;
    QString listFile;
    QSet<QString> targets;
    QHash<QString, QStringList> subdirectoriesOf; // by source folder, in the order added
    QHash<QString, QStringList> targetsOf; // by source folder, in the order made
    QStringList leftOut;
    QStringList filesRun;
    QSet<QString> filesRunSet; // filesRun again, to look up
    QVector<Generator> generators;
    QStringList fetched;
    QVector<Policies> policyStack;
    QSet<QString> guarded;
    int undecided = 0;
    int depth = 0;
    int commandsRun = 0;
    qint64 charactersSet = 0;
    Flow pending = Flow::Normal;
};

/** Adds the handlers of the language's own commands: set, list, string, math, file, message... */
void AddCoreHandlers(Evaluator& evaluator);
/** Adds list(), string() and math(). */
void AddStringHandlers(Evaluator& evaluator);
/** Adds file(), get_filename_component() and cmake_path(). */
void AddPathHandlers(Evaluator& evaluator);

} // namespace Orvanta::Tessary::Tool::CMake

#endif // TESSARY_TOOL_CMAKEEVAL_H
