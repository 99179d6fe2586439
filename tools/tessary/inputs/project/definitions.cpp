// What the build compiles each target's code with: the macros that CMake's
// target_compile_definitions(), add_compile_definitions() and add_definitions() and qmake's DEFINES
// give it, and the folders that its includes are looked for in.

#include "inputs/project/discovery.h"

#include "inputs/project/cmakeeval.h"

#include <QDir>

namespace Orvanta::Tessary::Tool::Discover {

namespace {

// Records compile definitions and include folders while the build scripts are read, and later
// works out what a source's targets agree on. The CMake handlers, registered by
// AddCompileHandlers, and QmakeCompiled fill the shared member compiled: definitions by target key
// or by folder, include folders in one list for the whole project. Once the scripts have run,
// ReadSources calls DefinitionsOf with the targets that list a source, and scans the source with
// the result. DefinitionsOf also needs made and linksOf, so it gives a full answer only after the
// scripts are read.
const QStringList scopes { QStringLiteral("PRIVATE"), QStringLiteral("PUBLIC"),
    QStringLiteral("INTERFACE") };

// A definition as the build gives it; one that a generator expression chooses, or whose name
// only configuring tells, is left to the code's own conditions.
bool Definition(const QString& item, bool conditional, BuildDefinition& definition)
{
    if (item.startsWith(QLatin1String("$<")) || !ParseDefinition(item, definition))
        return false;
    // An unknown value costs the definition its value, not its place: the name is still recorded.
    definition.valueKnown = definition.valueKnown && CMake::IsKnown(definition.value);
    // A command under an undecided condition still counts, but its definition can't be sure, and
    // DefinitionsOf keeps that doubt.
    definition.sure = !conditional;
    return true;
}

} // namespace

void Discovery::TargetDefinitions(CMake::Evaluator&, const CMake::Call& call)
{
    const QVector<ScriptWord>& words = call.arguments;
    if (words.isEmpty())
        return;
    // TargetOf resolves an ALIAS first, so definitions given through either name meet under one
    // key.
    QVector<Given>& given
        = compiled.byTarget[QStringLiteral("cmake:") + TargetOf(words.at(0).text)];
    // Items before any scope keyword count as PRIVATE. With "app A PUBLIC B INTERFACE C", A is for
    // app alone, B for app and what links it, and C only for what links it.
    QString scope = QStringLiteral("PRIVATE");
    for (qsizetype i = 1; i < words.size() && given.size() < 1024; ++i) {
        const QString& text = words.at(i).text;
        if (scopes.contains(text)) {
            scope = text;
            continue;
        }
        BuildDefinition definition;
        if (Definition(text, conditional, definition))
            given.append({ definition, scope != QLatin1String("INTERFACE"),
                scope != QLatin1String("PRIVATE") });
    }
}

// add_compile_definitions() and add_definitions(): for the targets of the folder, whenever they
// are made, and of the folders below that are added after.
void Discovery::FolderDefinitions(CMake::Evaluator& evaluator, const CMake::Call& call)
{
    const bool flags = call.name == QLatin1String("add_definitions");
    FolderGiven folder { evaluator.SourceDir(), {}, {} };
    for (const ScriptWord& word : call.arguments) {
        const QString& text = word.text;
        BuildDefinition definition;
        // add_definitions() also takes other compiler flags, which define no macro and are passed
        // over.
        if (flags && !text.startsWith(QLatin1String("-D")) && !text.startsWith(QLatin1String("/D")))
            continue;
        if (Definition(text, conditional, definition) && folder.definitions.size() < 1024)
            folder.definitions.append(definition);
    }
    if (folder.definitions.isEmpty() || compiled.folders.size() >= 1024)
        return;
    // A snapshot of the targets made so far. If the top folder adds lib, then calls
    // add_definitions(-DX), then adds app, lib's targets are in it and go without X, while app's
    // get it.
    for (const Made& target : std::as_const(made))
        folder.before.insert(target.key);
    compiled.folders.append(folder);
}

void Discovery::IncludeFolders(CMake::Evaluator& evaluator, const CMake::Call& call)
{
    static const QStringList keywords { QStringLiteral("PRIVATE"), QStringLiteral("PUBLIC"),
        QStringLiteral("INTERFACE"), QStringLiteral("SYSTEM"), QStringLiteral("BEFORE"),
        QStringLiteral("AFTER") };
    // Only the target form has a target's name as its first word, which must not be read as a
    // folder.
    const bool target = call.name == QLatin1String("target_include_directories");
    static const QString build = QStringLiteral("$<BUILD_INTERFACE:");
    for (qsizetype i = target ? 1 : 0; i < call.arguments.size(); ++i) {
        QString text = call.arguments.at(i).text;
        // Unwraps the folder used while building: "$<BUILD_INTERFACE:/src/inc>" has 27 characters,
        // and dropping the 18 in front and the closing one leaves "/src/inc".
        if (text.startsWith(build) && text.endsWith(QLatin1Char('>')))
            text = text.mid(build.size(), text.size() - build.size() - 1);
        // Tested after the unwrapping, so an expression nested inside, or another such as
        // INSTALL_INTERFACE, is still dropped.
        if (keywords.contains(text) || text.isEmpty() || text.contains(QLatin1String("$<"))
            || !CMake::IsKnown(text) || compiled.includeFolders.size() >= 256)
            continue;
        const QString folder = evaluator.Absolute(text);
        if (!compiled.includeFolders.contains(folder))
            compiled.includeFolders.append(folder);
    }
}

void Discovery::AddCompileHandlers(CMake::Evaluator& evaluator)
{
    Register(
        evaluator, QStringLiteral("target_compile_definitions"), &Discovery::TargetDefinitions);
    Register(evaluator, QStringLiteral("add_compile_definitions"), &Discovery::FolderDefinitions);
    Register(evaluator, QStringLiteral("add_definitions"), &Discovery::FolderDefinitions);
    Register(evaluator, QStringLiteral("target_include_directories"), &Discovery::IncludeFolders);
    Register(evaluator, QStringLiteral("include_directories"), &Discovery::IncludeFolders);
}

void Discovery::QmakeCompiled(const QString& key, const QStringList& defines,
    const QStringList& includePath, const QString& folder)
{
    QVector<Given>& given = compiled.byTarget[key];
    for (const QString& item : defines) {
        BuildDefinition definition;
        // Recorded as the target's own and not exported, so nothing that links it inherits the
        // macro.
        if (given.size() < 1024 && ParseDefinition(item, definition))
            given.append({ definition, true, false });
    }
    for (const QString& path : includePath) {
        // A relative path counts from the given folder: "../inc" in "/p/app" becomes "/p/inc".
        // Cleaning it lets the duplicate check match different spellings.
        const QString absolute = QDir::cleanPath(QDir(folder).absoluteFilePath(path));
        if (compiled.includeFolders.size() < 256 && !compiled.includeFolders.contains(absolute))
            compiled.includeFolders.append(absolute);
    }
}

QVector<BuildDefinition> Discovery::DefinitionsOf(const QVector<int>& targets) const
{
    // A macro that one target defines and another does not, or defines otherwise, is left to
    // the code's conditions.
    QHash<QString, BuildDefinition> agreed;
    QHash<QString, int> count;
    QStringList order;
    for (const int index : targets) {
        const Made& target = made.at(index);
        QHash<QString, BuildDefinition> own;
        // Inserting replaces an earlier entry of the same name, so the order of the three loops
        // below sets precedence: folders, then linked targets, then the target itself. LEVEL=1
        // from a folder gives way to the target's own LEVEL=2.
        const auto give
            = [&](const BuildDefinition& definition) { own.insert(definition.name, definition); };
        for (const FolderGiven& folder : compiled.folders) {
            // A target of the same folder gets the definitions even if it was made before the
            // call; the snapshot only holds back targets of folders below.
            if (target.folder == folder.folder
                || (Under(target.folder, folder.folder) && !folder.before.contains(target.key))) {
                for (const BuildDefinition& definition : folder.definitions)
                    give(definition);
            }
        }
        for (const QString& link : linksOf.value(target.key)) {
            for (const Given& given : compiled.byTarget.value(QStringLiteral("cmake:") + link)) {
                if (given.exported)
                    give(given.definition);
            }
        }
        for (const Given& given : compiled.byTarget.value(target.key)) {
            if (given.own)
                give(given.definition);
        }
        for (auto it = own.cbegin(); it != own.cend(); ++it) {
            const auto was = agreed.constFind(it.key());
            if (was == agreed.constEnd()) {
                agreed.insert(it.key(), *it);
                order.append(it.key());
            } else if (was->value != it->value || was->valueKnown != it->valueKnown) {
                // The first target's value stays, but is no longer sure. Nothing sets sure back to
                // true, so one disagreement is enough.
                agreed[it.key()].sure = false;
            } else if (!it->sure) {
                agreed[it.key()].sure = false;
            }
            // own holds each name once, so this adds one per entry of targets.
            ++count[it.key()];
        }
    }
    QVector<BuildDefinition> definitions;
    for (const QString& name : std::as_const(order)) {
        BuildDefinition definition = agreed.value(name);
        // Sure needs every target to define the name: with three targets and a count of 2, it is
        // not. An index given twice raises both sides alike.
        definition.sure = definition.sure && count.value(name) == targets.size();
        definitions.append(definition);
    }
    return definitions;
}

} // namespace Orvanta::Tessary::Tool::Discover
