// Qt's CMake functions that attach resources to a target: qt_add_resources(), qt_add_qml_module(),
// qt_target_qml_sources() and qt_add_shaders(), and the source properties that rename a listed
// file.

#include "inputs/project/discovery.h"

#include "inputs/project/cmakeeval.h"

#include <QDir>
#include <QFileInfo>

namespace Orvanta::Tessary::Tool::Discover {

namespace {

// The handlers here run while a script is evaluated and write what they find into the Discovery
// object. A typical one names the target that owns the files, stops if files are not to be listed,
// and then lists each file under its resource prefix and alias. Files that the build makes are
// listed by the path they will have in the build folder. Aliases set through source properties are
// only collected, because a script may set them after the file was listed; they are applied once
// all scripts have run. A word that cannot be resolved raises a flag that Register() turns into
// one note for the command.
const QStringList resourceKeywords { QStringLiteral("PREFIX"), QStringLiteral("BASE"),
    QStringLiteral("FILES"), QStringLiteral("LANG"), QStringLiteral("BIG_RESOURCES"),
    QStringLiteral("OUTPUT_TARGETS"), QStringLiteral("OPTIONS") };

// Given to Section() so that it can tell options from values. An option that is absent from this
// list could be taken for a shader file.
const QStringList shaderKeywords { QStringLiteral("BATCHABLE"), QStringLiteral("PRECOMPILE"),
    QStringLiteral("PERTARGETCOMPILE"), QStringLiteral("NOGLSL"), QStringLiteral("NOHLSL"),
    QStringLiteral("NOMSL"), QStringLiteral("DEBUGINFO"), QStringLiteral("OPTIMIZED"),
    QStringLiteral("SILENT"), QStringLiteral("QUIET"), QStringLiteral("PREFIX"),
    QStringLiteral("BASE"), QStringLiteral("GLSL"), QStringLiteral("HLSL"), QStringLiteral("MSL"),
    QStringLiteral("OUTPUT_TARGETS"), QStringLiteral("FILES"), QStringLiteral("OUTPUTS"),
    QStringLiteral("DEFINES") };

// Also tells the two forms of the call apart: QtTranslations() takes the first word for a target
// only when it is not in this list.
const QStringList translationKeywords { QStringLiteral("TARGETS"), QStringLiteral("SOURCE_TARGETS"),
    QStringLiteral("TS_FILE_BASE"), QStringLiteral("TS_FILE_DIR"), QStringLiteral("TS_FILES"),
    QStringLiteral("PLURALS_TS_FILE"), QStringLiteral("NO_GENERATE_PLURALS_TS_FILE"),
    QStringLiteral("RESOURCE_PREFIX"), QStringLiteral("OUTPUT_TARGETS"),
    QStringLiteral("TS_OUTPUT_DIRECTORY"), QStringLiteral("QM_OUTPUT_DIRECTORY"),
    QStringLiteral("QM_FILES_OUTPUT_VARIABLE"), QStringLiteral("SOURCES"),
    QStringLiteral("INCLUDE_DIRECTORIES"), QStringLiteral("LUPDATE_OPTIONS"),
    QStringLiteral("LRELEASE_OPTIONS"), QStringLiteral("IMMEDIATE_CALL") };

} // namespace

// Stands outside the unnamed namespace, unlike the lists above. A const at namespace scope is
// still private to its source file unless an earlier declaration makes it extern.
const QStringList kdeModuleKeywords { QStringLiteral("URI"), QStringLiteral("VERSION"),
    QStringLiteral("NO_PLUGIN"), QStringLiteral("CLASSNAME"), QStringLiteral("QT_NO_PLUGIN"),
    QStringLiteral("GENERATE_PLUGIN_SOURCE"), QStringLiteral("DEPENDENCIES"),
    QStringLiteral("INSTALLED_PLUGIN_TARGET") };

// One list serves both qt_add_qml_module() and qt_target_qml_sources(), so it holds the options of
// the two: RESOURCE_PREFIX is read for the first and PREFIX for the second.
const QStringList moduleKeywords { QStringLiteral("URI"), QStringLiteral("VERSION"),
    QStringLiteral("PAST_MAJOR_VERSIONS"), QStringLiteral("STATIC"), QStringLiteral("SHARED"),
    QStringLiteral("PLUGIN_TARGET"), QStringLiteral("OUTPUT_DIRECTORY"),
    QStringLiteral("RESOURCE_PREFIX"), QStringLiteral("CLASS_NAME"), QStringLiteral("TYPEINFO"),
    QStringLiteral("IMPORTS"), QStringLiteral("OPTIONAL_IMPORTS"),
    QStringLiteral("DEFAULT_IMPORTS"), QStringLiteral("DEPENDENCIES"),
    QStringLiteral("IMPORT_PATH"), QStringLiteral("SOURCES"), QStringLiteral("QML_FILES"),
    QStringLiteral("RESOURCES"), QStringLiteral("OUTPUT_TARGETS"), QStringLiteral("NAMESPACE"),
    QStringLiteral("PREFIX"), QStringLiteral("FILES"), QStringLiteral("DESIGNER_SUPPORTED"),
    QStringLiteral("FOLLOW_FOREIGN_VERSIONING"), QStringLiteral("NO_PLUGIN"),
    QStringLiteral("NO_PLUGIN_OPTIONAL"), QStringLiteral("NO_CREATE_PLUGIN_TARGET"),
    QStringLiteral("NO_GENERATE_PLUGIN_SOURCE"), QStringLiteral("NO_GENERATE_QMLTYPES"),
    QStringLiteral("NO_GENERATE_QMLDIR"), QStringLiteral("NO_LINT"), QStringLiteral("NO_CACHEGEN"),
    QStringLiteral("NO_RESOURCE_TARGET_PATH"), QStringLiteral("NO_IMPORT_SCAN"),
    QStringLiteral("ENABLE_TYPE_COMPILER"), QStringLiteral("TYPE_COMPILER_NAMESPACE"),
    QStringLiteral("QMLTC_EXPORT_DIRECTIVE"), QStringLiteral("QMLTC_EXPORT_FILE_NAME"),
    QStringLiteral("AUTO_RESOURCE_PREFIX") };

void Discovery::QtResources(CMake::Evaluator& evaluator, const CMake::Call& call)
{
    const QVector<ScriptWord>& words = call.arguments;
    if (!Has(words, QStringLiteral("FILES"))) {
        // qt5_add_resources(VAR app.qrc): what VAR holds is what the target that takes it
        // bundles, so it holds the .qrc files here.
        TakeQrcs(evaluator, call);
        QStringList qrcs;
        // Starts at 1 because the first word is the variable. Words that do not end in .qrc, such
        // as options, are passed over.
        for (qsizetype i = 1; i < words.size(); ++i) {
            if (words.at(i).text.endsWith(QLatin1String(".qrc"), Qt::CaseInsensitive))
                qrcs.append(evaluator.Absolute(words.at(i).text));
        }
        // With no .qrc file among the words the variable keeps the value it had.
        if (!words.isEmpty() && !qrcs.isEmpty())
            evaluator.Set(words.constFirst().text, qrcs.join(QLatin1Char(';')));
        return;
    }
    // There is a first word for certain, as FILES was found among the words.
    const QString target = TargetOf(words.constFirst().text);
    // Register() clears the owner before each command, so the handler has to name it before it
    // lists anything.
    Own(QStringLiteral("cmake:") + target, ownerFolder);
    if (!listFiles)
        return;
    QString prefix = Value(words, QStringLiteral("PREFIX"));
    if (prefix.isEmpty())
        prefix = QStringLiteral("/");
    const QString base = Value(words, QStringLiteral("BASE"));
    // BASE changes only the folder that aliases are counted from. The files themselves are still
    // resolved by Absolute(), without regard to it.
    const QString baseFolder = base.isEmpty() ? evaluator.SourceDir() : evaluator.Absolute(base);
    for (const ScriptWord& word : Section(words, QStringLiteral("FILES"), resourceKeywords)) {
        const QString path = evaluator.Absolute(word.text);
        // When List() accepts the file, its entry is the last of findings.listed. The index is
        // kept instead of a pointer, which would not survive the list growing, and the prefix goes
        // with it for when an alias set later has to be put under it.
        if (List(call.file, word, path, AliasOf(path, baseFolder), prefix))
            aliasable.append({ findings.listed.size() - 1, prefix });
    }
}

// Serves the call that makes a module and the one that adds files to it. They differ in where the
// prefix comes from, and only the first records the module and lists its qmldir; the listing of
// files is shared.
void Discovery::QtQmlModule(CMake::Evaluator& evaluator, const CMake::Call& call)
{
    const QVector<ScriptWord>& words = call.arguments;
    if (words.isEmpty())
        return;
    const QString target = TargetOf(words.constFirst().text);
    const QString key = QStringLiteral("cmake:") + target;
    // Matches the name with and without the version, qt_ and qt6_. The other names registered for
    // this handler end in "target_qml_sources".
    const bool module = call.name.endsWith(QLatin1String("add_qml_module"));
    QString prefix;
    if (module) {
        // A module names its own backing library when no target of that name is made.
        Make(key, target, call.file, false);
        // Collected before the listFiles test below, so the sources of the module are known even
        // when its files are not listed.
        for (const ScriptWord& word : Section(words, QStringLiteral("SOURCES"), moduleKeywords))
            sourcesOf[key].append(evaluator.Absolute(word.text));
        const QString uri = Value(words, QStringLiteral("URI"));
        const QString own = Value(words, QStringLiteral("RESOURCE_PREFIX"));
        // The module's own prefix wins over the project's default. Unless NO_RESOURCE_TARGET_PATH
        // is given, the URI follows as a path: "/qt/qml" with the URI "My.Ui" becomes
        // "/qt/qml/My/Ui".
        prefix = own.isEmpty() ? moduleDefaultPrefix : own;
        if (!Has(words, QStringLiteral("NO_RESOURCE_TARGET_PATH")))
            prefix += slash + QString(uri).replace(QLatin1Char('.'), slash);
        AddModule(target, uri, prefix);
        // An entry in qtModules means that Qt writes the qmldir of this module. The lookups
        // further down use find(), which unlike operator[] makes no entry for a module that was
        // kept out here.
        if (!kdeModules.contains(target) && !Has(words, QStringLiteral("NO_GENERATE_QMLDIR"))) {
            QtModule& qt = qtModules[target];
            qt.uri = uri;
            const QString version = Value(words, QStringLiteral("VERSION"));
            // Only the major version is kept, with ".0" after it: "1.2" becomes "1.0", and a
            // module without a version gets "254.0".
            qt.version = (version.isEmpty() ? QStringLiteral("254")
                                            : version.section(QLatin1Char('.'), 0, 0))
                + QStringLiteral(".0");
        }
    } else {
        prefix = Value(words, QStringLiteral("PREFIX"));
        // Files added without a PREFIX go where the module of that target has its own.
        if (prefix.isEmpty())
            prefix = modulePrefixes.value(target);
        // With no prefix from either place there is nowhere to put the files, so the command ends
        // before it claims the target.
        if (prefix.isEmpty())
            return;
    }
    Own(key, ownerFolder);
    if (!listFiles)
        return;
    const QString folder = evaluator.SourceDir();
    // Both sections are listed in the same way, but only QML_FILES go on to define types.
    for (const QString& section : { QStringLiteral("QML_FILES"), QStringLiteral("RESOURCES") }) {
        for (const ScriptWord& word : Section(words, section, moduleKeywords)) {
            const QString path = evaluator.Absolute(word.text);
            const QString alias = AliasOf(path, folder);
            const bool listed = List(call.file, word, path, alias, prefix);
            // Qt's own functions place QML files where an alias says, as they place other
            // resources.
            if (listed)
                aliasable.append(
                    { findings.listed.size() - 1, prefix, section == QLatin1String("QML_FILES") });
            if (section != QLatin1String("QML_FILES"))
                continue;
            // The type is recorded even when the file was not listed; -1 then says that it has no
            // entry in findings.listed.
            AddType(
                target, path, alias, QString(), false, listed ? findings.listed.size() - 1 : -1);
            // The entry may come from an earlier call, so files added by qt_target_qml_sources()
            // join the module's list as well.
            const auto qt = qtModules.find(target);
            if (listed && qt != qtModules.end())
                qt->files.append(findings.listed.size() - 1);
        }
    }
    // The module's qmldir is made when the build is configured.
    if (module) {
        // No word of the script names this file, so it is listed at the position of the call
        // itself. Its index is kept with the module for when the contents are written.
        const qsizetype qmldir = ListMade(
            call.file, call.line, call.column, JoinPrefix(prefix, QStringLiteral("qmldir")));
        const auto qt = qtModules.find(target);
        if (qt != qtModules.end())
            qt->qmldir = qmldir;
    }
}

// qt_add_shaders(target name [PREFIX p] [BASE b] FILES a.frag ... [OUTPUTS ...]): each shader
// is bundled as the .qsb that the build compiles it to, "a.frag.qsb" or the OUTPUTS name given
// for it, under PREFIX; a file's "@" suffixes name replacements for some languages.
void Discovery::QtShaders(CMake::Evaluator& evaluator, const CMake::Call& call)
{
    // A target and at least one more word are needed; the word after the target, a name for the
    // resource, is not used.
    const QVector<ScriptWord>& words = call.arguments;
    if (words.size() < 2)
        return;
    const QString target = TargetOf(words.constFirst().text);
    Own(QStringLiteral("cmake:") + target, ownerFolder);
    if (!listFiles)
        return;
    QString prefix = Value(words, QStringLiteral("PREFIX"));
    if (prefix.isEmpty())
        prefix = QStringLiteral("/");
    const QString base = Value(words, QStringLiteral("BASE"));
    const QVector<ScriptWord> outputs = Section(words, QStringLiteral("OUTPUTS"), shaderKeywords);
    const QVector<ScriptWord> files = Section(words, QStringLiteral("FILES"), shaderKeywords);
    // Counted by index because OUTPUTS pairs with FILES by position.
    for (qsizetype i = 0; i < files.size(); ++i) {
        const ScriptWord& word = files.at(i);
        // Drops the replacements: "a.frag@MSL,0,a.metal" is the file "a.frag".
        const QString file = word.text.section(QLatin1Char('@'), 0, 0);
        QString output = file + QStringLiteral(".qsb");
        // OUTPUTS wins over BASE. A file past the end of OUTPUTS gets an empty name and is left
        // out below. With BASE "shaders", the file "shaders/a.frag" is bundled as "a.frag.qsb".
        if (!outputs.isEmpty())
            output = i < outputs.size() ? outputs.at(i).text : QString();
        else if (!base.isEmpty())
            output = QDir(evaluator.Absolute(base)).relativeFilePath(evaluator.Absolute(output));
        // Skips only this shader and goes on with the rest. The flag makes Register() add its note
        // once, however many words could not be resolved.
        if (!CMake::IsKnown(file) || !CMake::IsKnown(output) || output.isEmpty()) {
            unknownListed = true;
            continue;
        }
        // An absent source is reported as an error, yet its output is still listed, so that what
        // refers to it is not taken for missing as well.
        if (!QFileInfo(evaluator.Absolute(file)).isFile())
            Note(call.file, word.line, word.column, "error",
                QStringLiteral("'%1' is listed but not there").arg(file), "absent", file);
        ListMade(call.file, word.line, word.column, JoinPrefix(prefix, output),
            QDir::cleanPath(evaluator.BinaryDir() + QStringLiteral("/.qsb/") + output));
    }
}

// qt_add_translations(app TS_FILES i18n/app_de.ts [RESOURCE_PREFIX /i18n]): the build compiles
// each .ts file to a .qm file of its name and bundles it under the prefix, unless the project
// takes the .qm files into a variable to install or bundle them itself.
void Discovery::QtTranslations(CMake::Evaluator& evaluator, const CMake::Call& call)
{
    const QVector<ScriptWord>& words = call.arguments;
    if (words.isEmpty() || Has(words, QStringLiteral("QM_FILES_OUTPUT_VARIABLE")))
        return;
    QStringList targets;
    // The call may begin with its target or with an option, as in qt_add_translations(TARGETS app
    // ...). Targets from both places are gathered.
    if (!translationKeywords.contains(words.constFirst().text))
        targets.append(TargetOf(words.constFirst().text));
    for (const ScriptWord& word : Section(words, QStringLiteral("TARGETS"), translationKeywords))
        targets.append(TargetOf(word.text));
    QString prefix = Value(words, QStringLiteral("RESOURCE_PREFIX"));
    if (prefix.isEmpty())
        prefix = QStringLiteral("/i18n");
    // Each target bundles its own copy, so the files are listed again for each owner.
    for (const QString& target : std::as_const(targets)) {
        Own(QStringLiteral("cmake:") + target, ownerFolder);
        if (!listFiles)
            return;
        for (const ScriptWord& word :
            Section(words, QStringLiteral("TS_FILES"), translationKeywords)) {
            if (!CMake::IsKnown(word.text)) {
                unknownListed = true;
                continue;
            }
            // Only the last suffix and the folder are dropped: "i18n/app_de.ts" becomes
            // "app_de.qm" and "app.v2.ts" becomes "app.v2.qm".
            const QString name = QFileInfo(word.text).completeBaseName() + QStringLiteral(".qm");
            ListMade(call.file, word.line, word.column, JoinPrefix(prefix, name),
                QDir::cleanPath(evaluator.BinaryDir() + slash + name));
        }
    }
}

// "set_source_files_properties(a.svg [DIRECTORY d] PROPERTIES QT_RESOURCE_ALIAS b.svg)"
void Discovery::SourceProperties(CMake::Evaluator& evaluator, const CMake::Call& call)
{
    const QVector<ScriptWord>& words = call.arguments;
    QStringList files;
    qsizetype i = 0;
    // The words before PROPERTIES are files, except for the scope options, which are skipped
    // together with the value after them.
    for (; i < words.size() && words.at(i).text != QLatin1String("PROPERTIES"); ++i) {
        const QString& text = words.at(i).text;
        if (text == QLatin1String("DIRECTORY") || text == QLatin1String("TARGET_DIRECTORY")) {
            ++i;
            continue;
        }
        // Stored under the canonical path, so that a file reached through a link or another
        // spelling has one key.
        files.append(CanonicalOf(evaluator.Absolute(text)));
    }
    // Steps over PROPERTIES and then goes by pairs of name and value. Without PROPERTIES the index
    // is already past the end and nothing is read; a last name without a value is ignored.
    for (++i; i + 1 < words.size(); i += 2) {
        if (words.at(i).text != QLatin1String("QT_RESOURCE_ALIAS"))
            continue;
        for (const QString& path : std::as_const(files))
            resourceAliases.insert(path, words.at(i + 1).text);
    }
}

// "set_property(SOURCE a.svg [DIRECTORY d] PROPERTY QT_RESOURCE_ALIAS b.svg)"; what is set on
// other scopes is the language's own.
void Discovery::SetProperty(CMake::Evaluator& evaluator, const CMake::Call& call)
{
    const QStringList words = call.Texts();
    // This handler takes the place of the language's own, so every other scope is handed on to the
    // one that was saved. An empty call goes there too, as value(0) is then an empty string. The
    // test is for a table that had no such handler.
    if (words.value(0) != QLatin1String("SOURCE")) {
        if (coreSetProperty)
            coreSetProperty(evaluator, call);
        return;
    }
    // The property name must follow PROPERTY and the alias must follow that. A SOURCE call for any
    // other property ends here and is not handed on.
    const qsizetype at = words.indexOf(QLatin1String("PROPERTY"));
    if (at < 0 || words.value(at + 1) != QLatin1String("QT_RESOURCE_ALIAS")
        || at + 2 >= words.size())
        return;
    for (qsizetype i = 1; i < at; ++i) {
        const QString& text = words.at(i);
        if (text == QLatin1String("DIRECTORY") || text == QLatin1String("TARGET_DIRECTORY")) {
            ++i;
            continue;
        }
        // These two words are options of the call and not files.
        if (text != QLatin1String("APPEND") && text != QLatin1String("APPEND_STRING"))
            resourceAliases.insert(CanonicalOf(evaluator.Absolute(text)), words.at(at + 2));
    }
}

// Called for each evaluator before its scripts run. What goes through Register() gets the owner
// and the flags reset before each call; the translation commands set a variable and nothing else,
// so they go into the table directly.
void Discovery::AddQtHandlers(CMake::Evaluator& evaluator)
{
    // CMake commands are looked up by name, so each spelling needs its own entry: without a
    // version, and with those of Qt 5 and Qt 6 where they exist.
    for (const char* name : { "qt_add_resources", "qt5_add_resources", "qt6_add_resources",
             "qt_add_big_resources", "qt5_add_big_resources", "qt6_add_big_resources" })
        Register(evaluator, QLatin1String(name), &Discovery::QtResources, true);
    for (const char* name : { "qt_add_qml_module", "qt6_add_qml_module", "qt_target_qml_sources",
             "qt6_target_qml_sources" })
        Register(evaluator, QLatin1String(name), &Discovery::QtQmlModule, true);
    for (const char* name : { "qt_add_shaders", "qt6_add_shaders" })
        Register(evaluator, QLatin1String(name), &Discovery::QtShaders, true);
    for (const char* name : { "qt_add_translations", "qt6_add_translations" })
        Register(evaluator, QLatin1String(name), &Discovery::QtTranslations, true);
    // qt5_add_translation(QM_FILES a.ts b.ts [OPTIONS ...]) names the .qm files that lrelease
    // makes of them in the build folder, for the project to bundle or install.
    for (const char* name : { "qt_add_translation", "qt5_add_translation", "qt6_add_translation",
             "qt_create_translation", "qt5_create_translation", "qt6_create_translation" }) {
        evaluator.SetHandler(
            QLatin1String(name), [](CMake::Evaluator& running, const CMake::Call& call) {
                const QStringList words = call.Texts();
                if (words.isEmpty())
                    return;
                QStringList made;
                // What follows OPTIONS is meant for the tool and is no file to translate.
                for (qsizetype i = 1; i < words.size() && words.at(i) != QLatin1String("OPTIONS");
                     ++i) {
                    // The create variants also take sources and folders to scan; only the .ts
                    // files among the words give a .qm file.
                    if (words.at(i).endsWith(QLatin1String(".ts")))
                        made.append(QDir::cleanPath(running.BinaryDir() + slash
                            + QFileInfo(words.at(i)).completeBaseName() + QStringLiteral(".qm")));
                }
                // For "i18n/app_de.ts" the variable holds the path of "app_de.qm" directly in the
                // build folder. A later command can then resolve it like any other file.
                running.Set(words.constFirst(), made.join(QLatin1Char(';')));
            });
    }
    Register(
        evaluator, QStringLiteral("set_source_files_properties"), &Discovery::SourceProperties);
    // The language's handler has to be fetched before the next line replaces it. In the other
    // order SetProperty() would get itself and call itself without end for every scope but SOURCE.
    coreSetProperty = evaluator.HandlerOf(QStringLiteral("set_property"));
    Register(evaluator, QStringLiteral("set_property"), &Discovery::SetProperty);
}

} // namespace Orvanta::Tessary::Tool::Discover
