// The evaluator's state and the files it runs: scopes, the cache, what the code writes, the
// directories and the machine. Variable references are cmakeexpand.cpp's; control flow, and the
// calls of functions and macros, cmakeflow.cpp's.

#include "inputs/project/cmakeeval_p.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Orvanta::Tessary::Tool::CMake {

namespace {

// Holds the state of one run of CMake code and drives the files it runs. RunProject() and
// RunScript() start a run: they set the folder variables, then call RunFile(), which parses a
// file, runs its commands and puts the list file back. Include() runs a file in the current scope,
// AddSubdirectory() in a copy of it. Lookups go from the last scope to the cache, then to the
// unknown prefixes, and Unknown() stands for values that cannot be told. Files the code writes
// stay in memory, and reads look there first.
bool Inside(const QString& path, const QStringList& roots)
{
    // The canonical path follows links, so a link in a root that leads elsewhere counts as
    // outside. It is empty for a path that does not exist, which is then only made absolute and
    // cleaned.
    QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty())
        canonical = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // The added slash keeps siblings out: with the root "/p/app", "/p/app/a.cmake" is inside and
    // "/p/apple" is not. Roots must be canonical and have no closing slash.
    return std::any_of(roots.cbegin(), roots.cend(), [&](const QString& root) {
        return canonical == root || canonical.startsWith(root + QLatin1Char('/'));
    });
}

} // namespace

// Compiles a pattern once and hands out the cached expression. Use the reference before asking for
// another pattern, since a later call may clear or regrow the cache.
const QRegularExpression& Evaluator::Expression(const QString& pattern) const
{
    auto it = expressions.find(pattern);
    if (it == expressions.end()) {
        // A script that makes a new pattern each time cannot make the cache grow without end.
        if (expressions.size() > 4096)
            expressions.clear();
        it = expressions.insert(pattern, QRegularExpression(pattern));
    }
    return *it;
}

QStringList Call::Texts() const
{
    QStringList texts;
    texts.reserve(arguments.size());
    for (const ScriptWord& word : arguments)
        texts.append(word.text);
    return texts;
}

Evaluator::Evaluator(const Settings& settings)
    : settings(settings)
{
    // The scope list must never be empty, as Get(), Set() and others take the last one unchecked.
    scopes.append(QHash<QString, QString>());
    AddCoreHandlers(*this);
    AddStringHandlers(*this);
    AddPathHandlers(*this);
}

Evaluator::~Evaluator() = default;

// Names must come in lower case, because IsCommand() lowers a name before it looks here. A second
// handler for a name replaces the first.
void Evaluator::SetHandler(const QString& name, Handler handler)
{
    handlers.insert(name, std::move(handler));
}

// A variable set to the empty string still hides a cached one of the same name. With the unknown
// prefix "Foo_", an unset Foo_VERSION reads as Unknown(); other unset names give a null string.
QString Evaluator::Get(const QString& name) const
{
    const auto it = scopes.constLast().constFind(name);
    if (it != scopes.constLast().constEnd())
        return *it;
    const auto cached = cache.constFind(name);
    if (cached != cache.constEnd())
        return *cached;
    for (const QString& prefix : unknownPrefixes) {
        if (name.startsWith(prefix))
            return Unknown();
    }
    return QString();
}

// An entry in environment wins over the process's own variable even when it is null. A null entry
// marks a variable as unset, which is how HasEnvironment() reads it.
QString Evaluator::Environment(const QString& name) const
{
    const auto set = environment.constFind(name);
    if (set != environment.constEnd())
        return *set;
    return qEnvironmentVariable(name.toLocal8Bit().constData());
}

bool Evaluator::HasEnvironment(const QString& name) const
{
    const auto set = environment.constFind(name);
    if (set != environment.constEnd())
        return !set->isNull();
    return qEnvironmentVariableIsSet(name.toLocal8Bit().constData());
}

// Does not ask the unknown prefixes, so a name can read as Unknown() in Get() and still be
// undefined here. A variable set to the empty string is defined.
bool Evaluator::Defined(const QString& name) const
{
    return scopes.constLast().contains(name) || cache.contains(name);
}

void Evaluator::Set(const QString& name, const QString& value)
{
    // A script that doubles a value in a loop stops here rather than fill the memory.
    charactersSet += value.size();
    if (charactersSet > maxCharactersSet) {
        Stop(QStringLiteral("the scripts make values too large; stopped"));
        return;
    }
    // One value over maxValueChars turns into Unknown() and the run goes on; it is the running
    // total that stops it.
    scopes.last().insert(name, value.size() > maxValueChars ? Unknown() : value);
}

// Grows the value in place, so only the added part counts towards the total: appending "c" with
// ";" to "a;b" costs 2 characters, where Set() would count all 5.
void Evaluator::Append(const QString& name, const QString& text, const QString& separator)
{
    auto& scope = scopes.last();
    const auto found = scope.find(name);
    // Not in this scope, so the value starts from what Get() finds, such as a cached one, and the
    // result becomes a variable of this scope. The cache is left as it was.
    if (found == scope.end()) {
        const QString current = Get(name);
        Set(name, current.isEmpty() ? text : current + separator + text);
        return;
    }
    charactersSet += text.size() + separator.size();
    if (charactersSet > maxCharactersSet) {
        Stop(QStringLiteral("the scripts make values too large; stopped"));
        return;
    }
    QString& value = *found;
    if (!value.isEmpty())
        value += separator;
    value += text;
    if (value.size() > maxValueChars)
        value = Unknown();
}

// Keeps the name in a set for lookups and in a list per source folder, from which
// DirectoryProperty() answers BUILDSYSTEM_TARGETS in the order added.
void Evaluator::AddTarget(const QString& name)
{
    targets.insert(name);
    targetsOf[SourceDir()].append(name);
}

// A folder with nothing recorded gives an empty string, while a property other than these two
// gives Unknown().
QString Evaluator::DirectoryProperty(const QString& folder, const QString& property) const
{
    const QString key = QDir::cleanPath(folder);
    if (property == QLatin1String("SUBDIRECTORIES"))
        return subdirectoriesOf.value(key).join(QLatin1Char(';'));
    if (property == QLatin1String("BUILDSYSTEM_TARGETS"))
        return targetsOf.value(key).join(QLatin1Char(';'));
    return Unknown();
}

// Removes the variable from the last scope alone, so a cached value of that name shows through
// again.
void Evaluator::Unset(const QString& name)
{
    scopes.last().remove(name);
}

// Leaves the current scope's own value alone, as CMake's PARENT_SCOPE does. In the outermost scope
// there is no parent and nothing is stored.
void Evaluator::SetInParent(const QString& name, const QString& value)
{
    charactersSet += value.size();
    if (charactersSet > maxCharactersSet) {
        Stop(QStringLiteral("the scripts make values too large; stopped"));
        return;
    }
    if (scopes.size() >= 2)
        scopes[scopes.size() - 2].insert(name, value.size() > maxValueChars ? Unknown() : value);
}

void Evaluator::UnsetInParent(const QString& name)
{
    if (scopes.size() >= 2)
        scopes[scopes.size() - 2].remove(name);
}

bool Evaluator::InCache(const QString& name) const
{
    return cache.contains(name);
}

// A missing entry and an empty one look alike here; InCache() tells them apart.
QString Evaluator::Cache(const QString& name) const
{
    return cache.value(name);
}

// Without force the first value stays, so a default set by a script does not replace an entry
// already there.
void Evaluator::SetCache(const QString& name, const QString& value, bool force)
{
    if (force || !cache.contains(name))
        cache.insert(name, value);
}

void Evaluator::UnsetCache(const QString& name)
{
    cache.remove(name);
}

// An empty prefix is refused because every name starts with it, and each unset variable would then
// read as Unknown().
void Evaluator::AddUnknownPrefix(const QString& prefix)
{
    if (!prefix.isEmpty() && !unknownPrefixes.contains(prefix))
        unknownPrefixes.append(prefix);
}

// Read from the variable rather than a member, so it follows the scopes: dropping a subdirectory's
// scope brings the parent's folder back.
QString Evaluator::SourceDir() const
{
    return scopes.constLast().value(QStringLiteral("CMAKE_CURRENT_SOURCE_DIR"));
}

QString Evaluator::BinaryDir() const
{
    return scopes.constLast().value(QStringLiteral("CMAKE_CURRENT_BINARY_DIR"));
}

QString Evaluator::ListFile() const
{
    return listFile;
}

// An unknown path comes back as it is, since joining it to a folder would make it look like a real
// one. From "/p/app", "../lib/a.cpp" gives "/p/lib/a.cpp".
QString Evaluator::Absolute(const QString& path) const
{
    if (!IsKnown(path))
        return path;
    return QDir::cleanPath(QDir(SourceDir()).absoluteFilePath(path));
}

QString Evaluator::AbsoluteInBuild(const QString& path) const
{
    if (!IsKnown(path))
        return path;
    return QDir::cleanPath(QDir(BinaryDir()).absoluteFilePath(path));
}

// An empty insideRoots sets no limit.
bool Evaluator::MayRead(const QString& path) const
{
    return IsKnown(path) && (settings.insideRoots.isEmpty() || Inside(path, settings.insideRoots));
}

// Written files are found by the exact path given to WriteFile() and skip the checks made for the
// disk. On failure the text is left untouched.
bool Evaluator::ReadFile(const QString& path, QString& text) const
{
    const auto made = written.constFind(path);
    if (made != written.constEnd()) {
        text = *made;
        return true;
    }
    QFile in(path);
    const QFileInfo info(path);
    if (!MayRead(path) || !info.isFile() || info.size() > maxScriptBytes
        || !in.open(QIODevice::ReadOnly))
        return false;
    text = QString::fromUtf8(in.readAll());
    return true;
}

// Changes memory only, never the disk. writtenOrder takes each path once, at its first write,
// however often the file is written again.
void Evaluator::WriteFile(const QString& path, const QString& text, bool append)
{
    if (!written.contains(path)) {
        writtenOrder.append(path);
        QString before;
        // Appending to a file on disk begins with what it holds.
        if (append && ReadFile(path, before))
            written.insert(path, before);
    }
    QString& content = written[path];
    if (!append)
        content.clear();
    // Text that would take the file past maxValueChars is left out whole, not cut.
    if (content.size() + text.size() <= maxValueChars)
        content += text;
}

// Keeps the first reason, so later failures do not cover the cause. An empty reason gets a text,
// because an empty error means nothing has stopped. It only records: the caller must still return
// by itself.
void Evaluator::Stop(const QString& why)
{
    if (error.isEmpty())
        error = why.isEmpty() ? QStringLiteral("stopped") : why;
}

bool Evaluator::IsCommand(const QString& name) const
{
    // CMake ignores case in command names, so "IF" and "if" must find the same entry.
    const QString lower = name.toLower();
    static const QStringList flow { QStringLiteral("if"), QStringLiteral("elseif"),
        QStringLiteral("else"), QStringLiteral("endif"), QStringLiteral("foreach"),
        QStringLiteral("endforeach"), QStringLiteral("while"), QStringLiteral("endwhile"),
        QStringLiteral("function"), QStringLiteral("endfunction"), QStringLiteral("macro"),
        QStringLiteral("endmacro"), QStringLiteral("block"), QStringLiteral("endblock") };
    return handlers.contains(lower) || definitions.contains(lower) || flow.contains(lower);
}

// Returns null when the file cannot be read, or when a script has a syntax error. A project file
// with such an error goes on with the commands that were parsed.
std::shared_ptr<Evaluator::Parsed> Evaluator::Parse(const QString& file)
{
    const auto known = parsedFiles.constFind(file);
    if (known != parsedFiles.constEnd())
        return *known;
    QString text;
    // A failed read is not remembered, so a file that appears later can still be run.
    if (!ReadFile(file, text))
        return nullptr;
    auto parsed = std::make_shared<Parsed>();
    parsed->file = file;
    QString parseError;
    parsed->commands = ParseCMake(text, &parseError);
    // A script that CMake cannot parse runs no line of it.
    if (!parseError.isEmpty() && settings.script) {
        Stop(QStringLiteral("%1: %2").arg(file, parseError));
        return nullptr;
    }
    parsed->blocks = MatchBlocks(parsed->commands);
    // What the code writes may change before it is included again.
    if (!written.contains(file))
        parsedFiles.insert(file, parsed);
    return parsed;
}

// Keeps the member and the two variables in step; RunFile() calls it both on entering a file and
// on coming back.
void Evaluator::SetListFile(const QString& file)
{
    listFile = file;
    Set(QStringLiteral("CMAKE_CURRENT_LIST_FILE"), file);
    Set(QStringLiteral("CMAKE_CURRENT_LIST_DIR"), QFileInfo(file).absolutePath());
}

bool Evaluator::RunFile(const QString& file)
{
    // Holding the pointer keeps the commands alive while they run, which matters for a written
    // file, as parsedFiles does not keep it.
    const std::shared_ptr<Parsed> parsed = Parse(file);
    if (!parsed)
        return false;
    // filesRun names each file once, in the order first run, however often it is included. Files
    // that could not be parsed never get here.
    if (!filesRunSet.contains(file)) {
        filesRunSet.insert(file);
        filesRun.append(file);
    }
    const QString before = listFile;
    const QString parentBefore = Get(QStringLiteral("CMAKE_PARENT_LIST_FILE"));
    if (!before.isEmpty())
        Set(QStringLiteral("CMAKE_PARENT_LIST_FILE"), before);
    SetListFile(file);
    RunBlock(parsed, 0, int(parsed->commands.size()));
    // A return() ends this file alone; left pending, it would end the file that included it too.
    if (pending == Flow::Return)
        pending = Flow::Normal;
    // With no file before this one there is nothing to go back to, and the variables keep naming
    // the file just run.
    if (!before.isEmpty()) {
        SetListFile(before);
        Set(QStringLiteral("CMAKE_PARENT_LIST_FILE"), parentBefore);
    }
    return true;
}

void Evaluator::SetDirectoryVariables(const QString& sourceDir, const QString& binaryDir)
{
    Set(QStringLiteral("CMAKE_CURRENT_SOURCE_DIR"), sourceDir);
    Set(QStringLiteral("CMAKE_CURRENT_BINARY_DIR"), binaryDir);
}

// Runs the file in the caller's scope, so what it sets stays set. The depth limit ends a file that
// includes itself; false means too deep or not readable.
bool Evaluator::Include(const QString& file)
{
    if (++depth > maxDepth) {
        --depth;
        return false;
    }
    const bool ran = RunFile(file);
    --depth;
    return ran;
}

// The checks come before any state changes, so a refused folder leaves no trace. True means the
// folder was entered; the result of RunFile() is not passed on.
bool Evaluator::AddSubdirectory(const QString& sourceDir, const QString& binaryDir)
{
    const QString file = sourceDir + QStringLiteral("/CMakeLists.txt");
    if (depth >= maxDepth || !MayRead(file) || !QFileInfo(file).isFile())
        return false;
    // Must come before the new scope gets its folder variables, while SourceDir() still names the
    // parent.
    subdirectoriesOf[QDir::cleanPath(SourceDir())].append(QDir::cleanPath(sourceDir));
    ++depth;
    const Policies policiesBefore = policies;
    // The copy lets the subdirectory see its parent's variables while its own changes vanish with
    // removeLast(). SetInParent() still reaches the original below it.
    scopes.append(scopes.constLast());
    SetDirectoryVariables(sourceDir, binaryDir);
    const QString before = listFile;
    // With no list file, RunFile() takes this as an outermost file and restores no variables,
    // which the dropped scope makes needless.
    listFile.clear();
    RunFile(file);
    listFile = before;
    scopes.removeLast();
    policies = policiesBefore;
    --depth;
    return true;
}

void Evaluator::RunProject(const QString& file)
{
    const QString folder = QFileInfo(file).absolutePath();
    SetDirectoryVariables(folder, settings.binaryTop);
    // sourceTop lets a run begin at a file below the project's top: CMAKE_SOURCE_DIR then names
    // the top, and CMAKE_CURRENT_SOURCE_DIR the file's own folder.
    Set(QStringLiteral("CMAKE_SOURCE_DIR"),
        settings.sourceTop.isEmpty() ? folder : settings.sourceTop);
    Set(QStringLiteral("CMAKE_BINARY_DIR"), settings.binaryTop);
    SetMachine();
    RunFile(file);
}

// What CMake knows of the machine before it reads a line: the platform from the profile, and
// what only a configure would find, such as the compiler, unknown.
void Evaluator::SetMachine()
{
    const Platform platform = settings.profile.platform;
    const bool apple = platform == Platform::MacOS || platform == Platform::IOS;
    // A flag that is off stays undefined rather than becoming "0", so Defined() is false for it.
    const auto flag = [&](const char* name, bool on) {
        if (on)
            Set(QLatin1String(name), QStringLiteral("1"));
    };
    flag("UNIX", platform != Platform::Windows);
    flag("WIN32", platform == Platform::Windows);
    flag("APPLE", apple);
    flag("ANDROID", platform == Platform::Android);
    flag("IOS", platform == Platform::IOS);
    flag("LINUX", platform == Platform::Linux);
    // The host is taken from the target platform, not from the machine this runs on. Android is
    // built on Linux and iOS on macOS: for Android, CMAKE_SYSTEM_NAME is "Android",
    // CMAKE_HOST_SYSTEM_NAME is "Linux" and CMAKE_CROSSCOMPILING is set.
    flag("CMAKE_HOST_UNIX", platform != Platform::Windows);
    flag("CMAKE_HOST_WIN32", platform == Platform::Windows);
    flag("CMAKE_HOST_APPLE", apple);
    flag("CMAKE_HOST_LINUX", platform == Platform::Linux || platform == Platform::Android);
    flag("CMAKE_CROSSCOMPILING", platform == Platform::Android || platform == Platform::IOS);
    const char* system = platform == Platform::Windows ? "Windows"
        : platform == Platform::MacOS                  ? "Darwin"
        : platform == Platform::IOS                    ? "iOS"
        : platform == Platform::Android                ? "Android"
                                                       : "Linux";
    Set(QStringLiteral("CMAKE_SYSTEM_NAME"), QLatin1String(system));
    Set(QStringLiteral("CMAKE_HOST_SYSTEM_NAME"),
        QLatin1String(platform == Platform::Android ? "Linux"
                : platform == Platform::IOS         ? "Darwin"
                                                    : system));
    // The three parts below must agree with this version: 3, 25 and 1.
    Set(QStringLiteral("CMAKE_VERSION"), QStringLiteral("3.25.1"));
    Set(QStringLiteral("CMAKE_MAJOR_VERSION"), QStringLiteral("3"));
    Set(QStringLiteral("CMAKE_MINOR_VERSION"), QStringLiteral("25"));
    Set(QStringLiteral("CMAKE_PATCH_VERSION"), QStringLiteral("1"));
    Set(QStringLiteral("CMAKE_COMMAND"), QStringLiteral("cmake"));
    Set(QStringLiteral("CMAKE_SIZEOF_VOID_P"), QStringLiteral("8"));
    for (const char* name : { "CMAKE_CXX_COMPILER_ID", "CMAKE_C_COMPILER_ID",
             "CMAKE_CXX_COMPILER_VERSION", "CMAKE_CXX_COMPILER", "CMAKE_C_COMPILER", "MSVC",
             "MINGW", "CMAKE_SYSTEM_PROCESSOR", "CMAKE_HOST_SYSTEM_PROCESSOR",
             "CMAKE_SYSTEM_VERSION", "CMAKE_GENERATOR", "CMAKE_INSTALL_PREFIX", "CMAKE_PREFIX_PATH",
             "CMAKE_TOOLCHAIN_FILE", "MSVC_VERSION", "CMAKE_CL_64" })
        Set(QLatin1String(name), Unknown());
    // Away from Windows these are known to be absent, not unknown. This must follow the loop
    // above, which has just set them to Unknown().
    if (platform != Platform::Windows) {
        Set(QStringLiteral("MSVC"), QString());
        Unset(QStringLiteral("MSVC"));
        Unset(QStringLiteral("MINGW"));
        Unset(QStringLiteral("MSVC_VERSION"));
        Unset(QStringLiteral("CMAKE_CL_64"));
    }
    // Defined but empty, as when no build type has been chosen.
    Set(QStringLiteral("CMAKE_BUILD_TYPE"), QString());
    Set(QStringLiteral("CMAKE_CONFIGURATION_TYPES"), QString());
}

// Like "cmake -P", takes the working folder as both source and build folder, so relative paths
// start there and not beside the script. Unlike RunProject(), it does not call SetMachine().
void Evaluator::RunScript(const QString& file)
{
    const QString folder = QDir::currentPath();
    SetDirectoryVariables(folder, folder);
    Set(QStringLiteral("CMAKE_SCRIPT_MODE_FILE"), file);
    RunFile(file);
}

} // namespace Orvanta::Tessary::Tool::CMake
