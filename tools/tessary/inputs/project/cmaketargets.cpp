// The CMake commands that make targets, give them sources, link them and run them as tests, and
// the .qrc files that any other command names.

#include "inputs/project/discovery.h"

#include "inputs/project/cmakeeval.h"

#include <QDir>

namespace Orvanta::Tessary::Tool::Discover {

namespace {

// Words that may stand among a target's sources without being files; MakeTarget() and
// TargetSources() drop them before they form paths.
const QStringList notSources { QStringLiteral("WIN32"), QStringLiteral("MACOSX_BUNDLE"),
    QStringLiteral("EXCLUDE_FROM_ALL"), QStringLiteral("MANUAL_FINALIZATION"),
    QStringLiteral("STATIC"), QStringLiteral("SHARED"), QStringLiteral("MODULE"),
    QStringLiteral("OBJECT"), QStringLiteral("INTERFACE"), QStringLiteral("PRIVATE"),
    QStringLiteral("PUBLIC"), QStringLiteral("CLASS_NAME"), QStringLiteral("OUTPUT_TARGETS"),
    QStringLiteral("FILE_SET"), QStringLiteral("TYPE"), QStringLiteral("BASE_DIRS"),
    QStringLiteral("FILES"), QStringLiteral("HEADERS"), QStringLiteral("CXX_MODULES"),
    QStringLiteral("GLOBAL"), QStringLiteral("SYSTEM") };

// Words of target_link_libraries() that say how to link, not what; LinkLibraries() skips them. The
// match is exact, so case counts.
const QStringList linkKeywords { QStringLiteral("PRIVATE"), QStringLiteral("PUBLIC"),
    QStringLiteral("INTERFACE"), QStringLiteral("LINK_PRIVATE"), QStringLiteral("LINK_PUBLIC"),
    QStringLiteral("LINK_INTERFACE_LIBRARIES"), QStringLiteral("debug"),
    QStringLiteral("optimized"), QStringLiteral("general") };

// The target that "$<TARGET_FILE:app>" or "app" names.
QString TargetNamed(const QString& word)
{
    // For "$<TARGET_FILE:app>" the prefix is 14 of 18 characters and the closing '>' one more,
    // which leaves the 3 of "app".
    static const QString prefix = QStringLiteral("$<TARGET_FILE:");
    if (word.startsWith(prefix) && word.endsWith(QLatin1Char('>')))
        return word.mid(prefix.size(), word.size() - prefix.size() - 1);
    return word;
}

} // namespace

// Keeps one entry for each key, however often the target is named. A later executable call turns
// an existing entry into an executable and moves it to that script; a later library call changes
// nothing.
void Discovery::Make(
    const QString& key, const QString& name, const QString& script, bool executable)
{
    for (Made& target : made) {
        if (target.key == key) {
            // qt_add_qml_module() may be read for a target before the add_executable() of it.
            if (executable) {
                target.executable = true;
                target.script = script;
                target.folder = running ? running->SourceDir() : QFileInfo(script).absolutePath();
            }
            return;
        }
    }
    made.append(
        { key, name, script, QFileInfo(script).absolutePath(), executable, false, conditional });
    // Reached only for a new entry, so the running evaluator is told of a target once.
    if (running)
        running->AddTarget(name);
}

void Discovery::TakeQrcs(CMake::Evaluator& evaluator, const CMake::Call& call)
{
    // A .qrc named anywhere, such as in add_executable() or qt5_add_resources(VAR app.qrc), is
    // compiled in as it stands.
    for (const ScriptWord& word : call.arguments) {
        // A '<' marks a generator expression and a '*' a pattern; neither is a path to one file.
        // The ending is matched in either case, so "App.QRC" counts.
        if (word.text.endsWith(QLatin1String(".qrc"), Qt::CaseInsensitive)
            && !word.text.contains(QLatin1Char('<')) && !word.text.contains(QLatin1Char('*')))
            AddQrc(call.file, word, evaluator.Absolute(word.text));
    }
}

void Discovery::MakeTarget(const CMake::Call& call, bool executable)
{
    const QVector<ScriptWord>& words = call.arguments;
    if (words.isEmpty() || Has(words, QStringLiteral("IMPORTED")))
        return;
    const QString& name = words.constFirst().text;
    // An alias makes no target of its own: the name is only mapped to the real one, the word after
    // ALIAS.
    if (Has(words, QStringLiteral("ALIAS"))) {
        if (words.size() >= 3)
            aliases.insert(name, words.at(2).text);
        return;
    }
    // The same "cmake:" key is built in TargetSources(), LinkLibraries() and AddTest(); the prefix
    // must stay equal in all four for their records to meet.
    const QString key = QStringLiteral("cmake:") + name;
    Make(key, name, call.file, executable);
    Own(key, ownerFolder);
    for (qsizetype i = 1; i < words.size(); ++i) {
        // Relative paths start from ownerFolder and absolute ones stay as they are. With /p/app as
        // the folder, "../src/a.cpp" is stored as /p/src/a.cpp.
        if (!notSources.contains(words.at(i).text) && CMake::IsKnown(words.at(i).text))
            sourcesOf[key].append(
                QDir::cleanPath(QDir(ownerFolder).absoluteFilePath(words.at(i).text)));
    }
}

void Discovery::AddTarget(CMake::Evaluator& evaluator, const CMake::Call& call)
{
    // The ending covers the plain command and its qt_, qt5_ and qt6_ forms; the library and plugin
    // commands sharing this handler give false.
    const bool executable = call.name.endsWith(QLatin1String("add_executable"));
    MakeTarget(call, executable);
    // Repeats the tests of MakeTarget(), so a call that makes no target adds no resources either.
    if (!call.arguments.isEmpty() && !Has(call.arguments, QStringLiteral("IMPORTED"))
        && !Has(call.arguments, QStringLiteral("ALIAS")))
        TakeQrcs(evaluator, call);
}

void Discovery::TargetSources(CMake::Evaluator& evaluator, const CMake::Call& call)
{
    if (call.arguments.isEmpty())
        return;
    QString name = call.arguments.constFirst().text;
    // The name goes through TargetOf() before the key is built, so that sources are filed under
    // the name it gives.
    name = TargetOf(name);
    const QString key = QStringLiteral("cmake:") + name;
    Own(key, ownerFolder);
    for (qsizetype i = 1; i < call.arguments.size(); ++i) {
        const QString& text = call.arguments.at(i).text;
        if (!notSources.contains(text) && CMake::IsKnown(text))
            sourcesOf[key].append(evaluator.Absolute(text));
    }
    TakeQrcs(evaluator, call);
}

// Records links by name and does not ask whether the linked library is a target of the project.
void Discovery::LinkLibraries(CMake::Evaluator&, const CMake::Call& call)
{
    const QVector<ScriptWord>& words = call.arguments;
    if (words.isEmpty())
        return;
    // Both ends of a link go through TargetOf(), so a target is named the same way on either side.
    const QString name = TargetOf(words.constFirst().text);
    const QString key = QStringLiteral("cmake:") + name;
    for (qsizetype i = 1; i < words.size(); ++i) {
        const QString& text = words.at(i).text;
        if (!linkKeywords.contains(text) && CMake::IsKnown(text))
            linksOf[key].append(TargetOf(text));
    }
}

// add_test(NAME name COMMAND app ...) and add_test(name app ...): the target that runs is a test.
void Discovery::AddTest(CMake::Evaluator&, const CMake::Call& call)
{
    const QStringList words = call.Texts();
    QString command;
    const qsizetype at = words.indexOf(QLatin1String("COMMAND"));
    // In the NAME form the program follows COMMAND, in the short form it is the second word. For
    // NAME t COMMAND $<TARGET_FILE:app> -x, the key stored is "cmake:app". A missing word reads as
    // empty and is ignored below.
    if (words.value(0) == QLatin1String("NAME"))
        command = at >= 0 ? words.value(at + 1) : QString();
    else
        command = words.value(1);
    if (!command.isEmpty())
        testKeys.insert(QStringLiteral("cmake:") + TargetNamed(command));
}

void Discovery::OtherCommand(CMake::Evaluator& evaluator, const CMake::Call& call)
{
    TakeQrcs(evaluator, call);
}

void Discovery::AddTargetHandlers(CMake::Evaluator& evaluator)
{
    for (const char* name :
        { "add_executable", "qt_add_executable", "qt6_add_executable", "qt5_add_executable",
            "add_library", "qt_add_library", "qt6_add_library", "qt_add_plugin", "qt6_add_plugin" })
        Register(evaluator, QLatin1String(name), &Discovery::AddTarget);
    Register(evaluator, QStringLiteral("target_sources"), &Discovery::TargetSources);
    Register(evaluator, QStringLiteral("target_link_libraries"), &Discovery::LinkLibraries);
    Register(evaluator, QStringLiteral("add_test"), &Discovery::AddTest);
    // The lambda holds this, so the evaluator must not run commands through it once the Discovery
    // is gone. Its parameter hides the member also called running.
    evaluator.SetFallback([this](CMake::Evaluator& running, const CMake::Call& call) {
        // Comes before the install test, so it happens for install() too.
        BeginCommand(running);
        // An install rule copies files; a "*.qrc" in it is a pattern, no resource list.
        if (call.name != QLatin1String("install"))
            OtherCommand(running, call);
    });
}

} // namespace Orvanta::Tessary::Tool::Discover
