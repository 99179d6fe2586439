// CMake's side of a project: its CMakeLists.txt files run through the evaluator, from each top
// that no other reaches, with the project's handlers in its table.

#include "inputs/project/discovery.h"

#include "inputs/project/cmakeeval.h"

#include <QDir>

namespace Orvanta::Tessary::Tool::Discover {

namespace {

// The Qt that the project builds with: the one find_package() asks for, or the major version
// that a variable fixes; 0 when the scripts ask for either or say nothing.
int QtMajorOf(const QVector<QVector<CMakeCommand>>& scripts)
{
    QSet<int> majors;
    for (const QVector<CMakeCommand>& commands : scripts) {
        for (const CMakeCommand& command : commands) {
            const QVector<ScriptWord>& words = command.arguments;
            if (words.isEmpty())
                continue;
            const QString& first = words.constFirst().text;
            if (command.name == QLatin1String("find_package")) {
                if (first == QLatin1String("Qt6"))
                    majors.insert(6);
                else if (first == QLatin1String("Qt5"))
                    majors.insert(5);
                else if (first == QLatin1String("QT") || first == QLatin1String("Qt"))
                    majors.insert(0);
            } else if (command.name == QLatin1String("set") && words.size() >= 2
                && (first == QLatin1String("QT_MAJOR_VERSION")
                    || first == QLatin1String("QT_VERSION_MAJOR")
                    || first == QLatin1String("QT_DEFAULT_MAJOR_VERSION"))) {
                const int major = words.at(1).text.toInt();
                if (major == 5 || major == 6)
                    return major;
            }
        }
    }
    return majors.size() == 1 ? *majors.cbegin() : 0;
}

// The resource prefix that qt_add_qml_module gives a module whose own RESOURCE_PREFIX is not set:
// "/qt/qml" once the project asks for the behaviour of Qt 6.5 (policy QTP0001), "/" before.
// KDE's ECMQmlModule asks for it as it is included, when the project builds with Qt 6.
QString DefaultModulePrefix(const QVector<QVector<CMakeCommand>>& scripts)
{
    const int qtMajor = QtMajorOf(scripts);
    for (const QVector<CMakeCommand>& commands : scripts) {
        for (const CMakeCommand& command : commands) {
            QStringList words;
            for (const ScriptWord& word : command.arguments)
                words.append(word.text);
            if ((command.name == QLatin1String("qt_policy")
                    || command.name == QLatin1String("qt6_policy"))
                && words.join(QLatin1Char(' ')).contains(QLatin1String("QTP0001 NEW")))
                return QStringLiteral("/qt/qml");
            if (command.name == QLatin1String("include") && words.size() >= 1
                && words.at(0) == QLatin1String("ECMQmlModule")
                && (qtMajor == 6 || (qtMajor == 0 && QT_VERSION_MAJOR == 6)))
                return QStringLiteral("/qt/qml");
            if ((command.name == QLatin1String("qt_standard_project_setup")
                    || command.name == QLatin1String("qt6_standard_project_setup"))
                && words.size() >= 2 && words.at(0) == QLatin1String("REQUIRES")) {
                const QStringList version = words.at(1).split(QLatin1Char('.'));
                const int major = version.value(0).toInt();
                const int minor = version.value(1).toInt();
                if (major > 6 || (major == 6 && minor >= 5))
                    return QStringLiteral("/qt/qml");
            }
        }
    }
    return QStringLiteral("/");
}

// Whether a CMakeLists.txt begins a project of its own, which CMake may be given as the top.
bool BeginsProject(const QVector<CMakeCommand>& commands)
{
    return std::any_of(commands.cbegin(), commands.cend(), [](const CMakeCommand& command) {
        return command.name == QLatin1String("project")
            || command.name == QLatin1String("cmake_minimum_required");
    });
}

} // namespace

void Discovery::ReadCMakeFiles()
{
    QVector<QVector<CMakeCommand>> parsed;
    QStringList read;
    for (const QString& file : std::as_const(cmakeFiles)) {
        QString text;
        if (!ReadText(file, maxScriptBytes, text))
            continue;
        parsed.append(ParseCMake(text));
        read.append(file);
    }
    moduleDefaultPrefix = DefaultModulePrefix(parsed);
    qtMajor = QtMajorOf(parsed);
    if (qtMajor != 0)
        profile.qtMajor = qtMajor;
    // The first file of the walk is the project's top; a file that no other reaches through
    // add_subdirectory() is a top of its own when it begins a project, such as one example among
    // many. Any other is not built as the project is configured.
    QStringList run;
    QSet<QString> ran;
    for (qsizetype i = 0; i < read.size(); ++i) {
        if (ran.contains(read.at(i)) || (i > 0 && !BeginsProject(parsed.at(i))))
            continue;
        RunCMake(read.at(i), run, ran);
    }
    QSet<QString> scripts(findings.scripts.cbegin(), findings.scripts.cend());
    for (const QString& file : std::as_const(run)) {
        if (!scripts.contains(file)) {
            scripts.insert(file);
            findings.scripts.append(file);
        }
    }
    for (const QString& file : std::as_const(read)) {
        if (!ran.contains(file))
            unrunFolders.insert(QFileInfo(file).absolutePath());
    }
    ApplyAliases();
    ListKdeQmldirs();
    WriteQtQmldirs();
}

void Discovery::RunCMake(const QString& top, QStringList& run, QSet<QString>& ran)
{
    CMake::Settings settings;
    settings.profile = profile;
    settings.insideRoots = findings.insideRoots;
    settings.unfetched = findings.fetched;
    const QString folder = QFileInfo(top).absolutePath();
    settings.sourceTop = folder;
    // What the build writes lies in its folder of the same place.
    const QString binaryTop = buildTop.isEmpty() ? unbuilt : buildTop;
    const QString below = QDir(root).relativeFilePath(folder);
    settings.binaryTop = below == QLatin1String(".") || below.startsWith(QLatin1String(".."))
        ? binaryTop
        : binaryTop + slash + below;
    CMake::Evaluator evaluator(settings);
    // A top that is no project() of its own still has the project's folders.
    evaluator.Set(QStringLiteral("PROJECT_SOURCE_DIR"), folder);
    evaluator.Set(QStringLiteral("PROJECT_BINARY_DIR"), settings.binaryTop);
    running = &evaluator;
    AddTargetHandlers(evaluator);
    AddQtHandlers(evaluator);
    AddEcmHandlers(evaluator);
    AddCompileHandlers(evaluator);
    evaluator.RunProject(top);
    TakePendingQrcs();
    running = nullptr;
    for (const QString& file : evaluator.FilesRun()) {
        if (!ran.contains(file)) {
            ran.insert(file);
            run.append(file);
        }
    }
    for (const QString& why : evaluator.LeftOut())
        Note(top, 0, 0, "note", QStringLiteral("%1; that call is left out").arg(why));
    if (evaluator.Stopped())
        Note(top, 0, 0, "note",
            QStringLiteral("CMake would stop here: %1; what comes after is not read")
                .arg(evaluator.Error()));
    for (const CMake::Evaluator::Generator& generator : evaluator.Generators()) {
        if (generator.outputs.isEmpty())
            unnamedGenerators.append(
                QStringLiteral("%1 at %2:%3")
                    .arg(generator.what, QDir(root).relativeFilePath(generator.file))
                    .arg(generator.line));
        for (const QString& output : generator.outputs) {
            madeBy.insert(output, generator.what);
            if (findings.made.size() < 4096)
                findings.made.append(QDir::cleanPath(output));
        }
    }
    for (const QString& folder : evaluator.Fetched()) {
        if (!findings.fetched.contains(folder))
            findings.fetched.append(folder);
    }
}

void Discovery::BeginCommand(const CMake::Evaluator& evaluator)
{
    owner.clear();
    ownerFolder = evaluator.SourceDir();
    unknownListed = false;
    conditional = evaluator.Conditional();
}

// Every handler of the project runs so: what it lists belongs to no target until it says so, and
// what it names through a value not known here is said once for the command.
void Discovery::Register(
    CMake::Evaluator& evaluator, const QString& name, ProjectHandler handler, bool resources)
{
    evaluator.SetHandler(
        name, [this, handler, resources](CMake::Evaluator& running, const CMake::Call& call) {
            BeginCommand(running);
            (this->*handler)(running, call);
            const bool complete = std::all_of(call.arguments.cbegin(), call.arguments.cend(),
                [](const ScriptWord& word) { return CMake::IsKnown(word.text); });
            if (resources && (!complete || unknownListed))
                Note(call.file, call.line, call.column, "note",
                    QStringLiteral("%1() uses a variable whose value is not known here; what it "
                                   "names is left out")
                        .arg(call.name));
        });
}

} // namespace Orvanta::Tessary::Tool::Discover
