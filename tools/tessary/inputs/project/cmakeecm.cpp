// KDE's Extra CMake Modules that attach resources and make tests: ecm_add_qml_module(),
// ecm_target_qml_sources(), ecm_add_test() and ecm_add_tests().

#include "inputs/project/discovery.h"

#include "inputs/project/cmakeeval.h"

#include <QDir>

namespace Orvanta::Tessary::Tool::Discover {

namespace {

// Turns the four ECM commands into the same records as other CMake targets, under keys of the form
// "cmake:" plus the target or test name. A module call stores its version and position in
// kdeModules; a later sources call for that target finds it there and adds files under the
// module's prefix. The module call must therefore come first, or the sources are not listed. Tests
// take a path of their own: the words are sorted into sections, then one test is made per call or
// per source.
const QStringList kdeSourceKeywords { QStringLiteral("SOURCES"), QStringLiteral("VERSION"),
    QStringLiteral("PATH"), QStringLiteral("PRIVATE") };

// Each keyword ends the section before it, so those whose values EcmTests() ignores must be here
// too. Without WORKING_DIRECTORY, for instance, a folder given after LINK_LIBRARIES would be taken
// for two more libraries.
const QStringList testKeywords { QStringLiteral("LINK_LIBRARIES"), QStringLiteral("TEST_NAME"),
    QStringLiteral("NAME_PREFIX"), QStringLiteral("GUI"), QStringLiteral("TARGET_NAME_VAR"),
    QStringLiteral("TEST_NAMES_VAR"), QStringLiteral("WORKING_DIRECTORY"),
    QStringLiteral("COMPILE_DEFINITIONS"), QStringLiteral("ENVIRONMENT") };

} // namespace

void Discovery::EcmQmlModule(CMake::Evaluator& evaluator, const CMake::Call& call)
{
    const QVector<ScriptWord>& words = call.arguments;
    if (words.isEmpty())
        return;
    const QString target = words.constFirst().text;
    const QString key = QStringLiteral("cmake:") + target;
    Make(key, target, call.file, false);
    Own(key, ownerFolder);
    // A call with no URI still makes and owns the target, but leaves no entry in kdeModules, so
    // EcmQmlSources() will list nothing for it.
    const QString uri = Value(words, QStringLiteral("URI"));
    if (uri.isEmpty())
        return;
    // ECM puts a module where Qt 6.5 does, under "/qt/qml", whatever the project asks.
    AddModule(
        target, uri, QStringLiteral("/qt/qml/") + QString(uri).replace(QLatin1Char('.'), slash));
    // The entry made here is what EcmQmlSources() looks for. A second call for the same target
    // overwrites its fields, while kdeTargets keeps the name once, in the order first seen.
    KdeModule& module = kdeModules[target];
    if (!kdeTargets.contains(target))
        kdeTargets.append(target);
    module.uri = uri;
    module.version = Value(words, QStringLiteral("VERSION"));
    if (module.version.isEmpty())
        module.version = QStringLiteral("1.0");
    module.script = call.file;
    module.line = call.line;
    module.column = call.column;
    // ECM hands what qt_add_qml_module takes on to it, which lists them as it does.
    if (!listFiles)
        return;
    const QString prefix = modulePrefixes.value(target);
    const QString folder = evaluator.SourceDir();
    for (const QString& section : { QStringLiteral("QML_FILES"), QStringLiteral("RESOURCES") }) {
        for (const ScriptWord& word : Section(words, section, moduleKeywords + kdeModuleKeywords)) {
            const QString path = evaluator.Absolute(word.text);
            const QString alias = AliasOf(path, folder);
            // A QML file becomes a type whether or not List() lists it. A resource counts only
            // when listed, and is then remembered by the index of the last entry in
            // findings.listed, so nothing may be appended there between the two steps.
            const bool listed = List(call.file, word, path, alias, prefix);
            if (section == QLatin1String("QML_FILES"))
                AddType(target, path, alias, QString(), false);
            else if (listed)
                aliasable.append({ findings.listed.size() - 1, prefix });
        }
    }
}

void Discovery::EcmQmlSources(CMake::Evaluator& evaluator, const CMake::Call& call)
{
    const QVector<ScriptWord>& words = call.arguments;
    if (words.isEmpty())
        return;
    const QString target = words.constFirst().text;
    // Ownership is noted before the check below, so it holds even for a target that is no known
    // ECM module.
    Own(QStringLiteral("cmake:") + target, ownerFolder);
    if (!kdeModules.contains(target) || !listFiles)
        return;
    const QString prefix = modulePrefixes.value(target);
    const QString under = Value(words, QStringLiteral("PATH"));
    const QString version = Value(words, QStringLiteral("VERSION"));
    const bool internal = Has(words, QStringLiteral("PRIVATE"));
    for (const ScriptWord& word : Section(words, QStringLiteral("SOURCES"), kdeSourceKeywords)) {
        const QString path = evaluator.Absolute(word.text);
        const QString fileName = QFileInfo(path).fileName();
        // The file's own folder is dropped and PATH takes its place: "ui/Button.qml" with PATH
        // "controls" becomes "controls/Button.qml", and plain "Button.qml" without PATH.
        const QString alias = under.isEmpty() ? fileName : under + slash + fileName;
        List(call.file, word, path, alias, prefix);
        AddType(target, path, QDir::cleanPath(alias), version, internal);
    }
}

// ecm_add_test(a.cpp b.cpp LINK_LIBRARIES l TEST_NAME t) makes one test of all its sources,
// named for the first unless TEST_NAME says; ecm_add_tests() makes one test of each source.
void Discovery::EcmTests(CMake::Evaluator& evaluator, const CMake::Call& call)
{
    const QStringList words = call.Texts();
    QStringList sources;
    QStringList libraries;
    QString name;
    QString prefix;
    QString section;
    for (const QString& word : words) {
        if (testKeywords.contains(word)) {
            section = word;
            continue;
        }
        // Words before the first keyword are the sources. Values of the other keywords match no
        // branch and are dropped.
        if (section.isEmpty())
            sources.append(word);
        else if (section == QLatin1String("LINK_LIBRARIES"))
            libraries.append(word);
        else if (section == QLatin1String("TEST_NAME"))
            name = word;
        else if (section == QLatin1String("NAME_PREFIX"))
            prefix = word;
    }
    const bool each = call.name == QLatin1String("ecm_add_tests");
    // Works for both commands. It appends to what the key already holds, so two calls with one
    // test name add up their sources and libraries.
    const auto makeTest = [&](const QString& testName, const QStringList& files) {
        const QString key = QStringLiteral("cmake:") + testName;
        Make(key, testName, call.file, true);
        testKeys.insert(key);
        for (const QString& file : files)
            sourcesOf[key].append(evaluator.Absolute(file));
        for (const QString& library : std::as_const(libraries))
            linksOf[key].append(TargetOf(library));
    };
    // TEST_NAME has no effect here. With NAME_PREFIX "ui-", the sources a.cpp and b.cpp give the
    // tests "ui-a" and "ui-b".
    if (each) {
        for (const QString& source : std::as_const(sources))
            makeTest(prefix + QFileInfo(source).completeBaseName(), { source });
    } else if (!sources.isEmpty()) {
        // The prefix goes before a given name as well: "ui-" and TEST_NAME "t" give "ui-t". A call
        // without sources makes no test.
        makeTest(
            prefix + (name.isEmpty() ? QFileInfo(sources.constFirst()).completeBaseName() : name),
            sources);
    }
}

// Both test commands share one method, which tells them apart by call.name.
void Discovery::AddEcmHandlers(CMake::Evaluator& evaluator)
{
    Register(evaluator, QStringLiteral("ecm_add_qml_module"), &Discovery::EcmQmlModule, true);
    Register(evaluator, QStringLiteral("ecm_target_qml_sources"), &Discovery::EcmQmlSources, true);
    Register(evaluator, QStringLiteral("ecm_add_test"), &Discovery::EcmTests);
    Register(evaluator, QStringLiteral("ecm_add_tests"), &Discovery::EcmTests);
}

} // namespace Orvanta::Tessary::Tool::Discover
