/*
 * Checks how build scripts are read, from the splitting of their text up to what a whole project
 * yields. The parser tests feed text to ParseCMake and ParseQmake and compare flat descriptions
 * made by Describe. The others write a small project into a scratch folder of their own, pass it
 * to DiscoverProject and compare the .qrc files, listed resources, globs and notes in the
 * findings. No test calls cmake or qmake: the one configured build is written by hand. Most
 * comparisons are of ordered lists, so the order of the findings is checked along with their
 * content.
 */
#include "inputs/project/buildscripts.h"
#include "inputs/project/project.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Orvanta::Tessary::Tool;

namespace {

// Commands as "name(arg|arg)", each argument with its line and column when asked.
QStringList Describe(const QVector<CMakeCommand>& commands, bool positions)
{
    // The bar keeps arguments apart that hold spaces: set(X "a b") gives set(X|a b), and set(X a
    // b) gives set(X|a|b).
    QStringList described;
    for (const CMakeCommand& command : commands) {
        QStringList arguments;
        for (const ScriptWord& word : command.arguments)
            arguments.append(positions
                    ? QStringLiteral("%1@%2:%3").arg(word.text).arg(word.line).arg(word.column)
                    : word.text);
        described.append(
            command.name + QLatin1Char('(') + arguments.join(QLatin1Char('|')) + QLatin1Char(')'));
    }
    return described;
}

// Always gives positions, counted from 1, as in "RESOURCES += a.qrc@1:14". A function call has its
// name as the variable and "()" as the operator.
QStringList Describe(const QVector<QmakeStatement>& statements)
{
    QStringList described;
    for (const QmakeStatement& statement : statements) {
        QStringList values;
        for (const ScriptWord& word : statement.values)
            values.append(
                QStringLiteral("%1@%2:%3").arg(word.text).arg(word.line).arg(word.column));
        described.append(statement.variable + QLatin1Char(' ') + statement.op + QLatin1Char(' ')
            + values.join(QLatin1Char('|')));
    }
    return described;
}

// QVERIFY and QCOMPARE return from this helper alone. A failed write is recorded against the
// running test, which still goes on to its next line.
void Write(const QString& path, const QByteArray& bytes)
{
    // QFile creates no folders, so those of the path are made first. That lets a test write
    // lib/lib.pri straight away.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The bytes may still be buffered here; the file is flushed and closed as the helper returns,
    // before a test reads the project.
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

// Gives an empty string for a path that does not exist, so call it only on folders already made.
// Expected paths are compared as text, and links in the scratch path would make them differ.
QString Canonical(const QString& path)
{
    return QFileInfo(path).canonicalFilePath();
}

} // namespace

// Qt Test runs each slot ending in _data before its namesake, once, and then the namesake once for
// each row. The pairs are matched by name, so rename both together.
class ProjectTest : public QObject {
    Q_OBJECT

private slots:
    void cmakeIsSplitAsCMakeSplitsIt_data();
    void cmakeIsSplitAsCMakeSplitsIt();
    void qmakeStatementsAreReadThroughScopes_data();
    void qmakeStatementsAreReadThroughScopes();
    void namesMadeAtRunTimeBecomeWildcards();
    void qmakeProjectGivesItsQrcFilesThroughIncludes();
    void qmakeFollowsItsOwnVariablesWithinTheRoot();
    void cmakeListingsBecomeResources_data();
    void cmakeListingsBecomeResources();
    void cmakeListingOutsideTheProjectIsRefused();
    void kdeModuleWritesItsQmldir();
    void qtModuleWritesItsQmldirWithoutABuild();
    void qrcCopiedIntoTheBuildNamesWhatTheBuildMakes();
    void configuredBuildGivesItsGeneratedQrcFiles();
};

void ProjectTest::cmakeIsSplitAsCMakeSplitsIt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("commands");
    // The delimiters of quotes and brackets go and the text inside stays one argument. ${x} is
    // kept as written.
    QTest::newRow("unquoted, quoted and bracket")
        << QStringLiteral("qt_add_resources(app \"my name\" [[raw ${x}]] FILES a.png)")
        << QStringList { QStringLiteral("qt_add_resources(app|my name|raw ${x}|FILES|a.png)") };
    // Only the command's name is lowered, and X keeps its case. The escaped space joins c and d
    // into one argument.
    QTest::newRow("names are case-blind, escapes unescaped") << QStringLiteral(
        "SET(X \"a\\\"b\\n\" c\\ d)") << QStringList { QStringLiteral("set(X|a\"b\n|c d)") };
    // The parenthesis in "# b)" belongs to the comment and must not close the command, so c on the
    // next line is still an argument.
    QTest::newRow("comments of both kinds")
        << QStringLiteral("# qt_add_resources(x)\n#[[ set(Y) ]]\nset(Z a # b)\n c)")
        << QStringList { QStringLiteral("set(Z|a|c)") };
    // What opens with two equals signs closes only with two, so the inner ]] is text.
    QTest::newRow("bracket with equals holds ]]") << QStringLiteral(
        "set(X [==[a]]b]==] y)") << QStringList { QStringLiteral("set(X|a]]b|y)") };
    // Inner parentheses come out as arguments of their own, which keeps the grouping of a
    // condition for whoever evaluates it.
    QTest::newRow("nested parentheses are arguments")
        << QStringLiteral("if((A AND B) OR C)\nendif()")
        << QStringList { QStringLiteral("if((|A|AND|B|)|OR|C)"), QStringLiteral("endif()") };
    // Neither the quote nor the command is closed, and what was read up to the end is still given.
    QTest::newRow("cut short by the end")
        << QStringLiteral("set(X \"open") << QStringList { QStringLiteral("set(X|open)") };
    // Text in quotes outside a command is skipped as a whole, and reading goes on behind it.
    QTest::newRow("a stray quote holds no command")
        << QStringLiteral("\"set(X)\" set(Y)") << QStringList { QStringLiteral("set(Y)") };
    // "set" is followed by a line end and "foo" by another word, so neither starts a command.
    QTest::newRow("a word without parentheses is none")
        << QStringLiteral("set\nfoo bar") << QStringList();
}

void ProjectTest::cmakeIsSplitAsCMakeSplitsIt()
{
    QFETCH(QString, text);
    QFETCH(QStringList, commands);
    QCOMPARE(Describe(ParseCMake(text), false), commands);
}

void ProjectTest::qmakeStatementsAreReadThroughScopes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("statements");
    // "RESOURCES += " takes 13 columns, so a.qrc starts at 14. b.qrc stands behind four spaces on
    // the second line, at 2:5, and belongs to the same statement.
    QTest::newRow("continued over lines")
        << QStringLiteral("RESOURCES += a.qrc \\\n    b.qrc\n")
        << QStringList { QStringLiteral("RESOURCES += a.qrc@1:14|b.qrc@2:5") };
    QTest::newRow("comment ends the line") << QStringLiteral(
        "RESOURCES = a.qrc # b.qrc\n") << QStringList { QStringLiteral("RESOURCES = a.qrc@1:13") };
    // The parser decides no condition: win32 and unix are both given. The closing brace on the
    // first line ends the scope and is no value.
    QTest::newRow("brace scope on one line and over several")
        << QStringLiteral("win32 { RESOURCES += w.qrc }\nunix {\n  RESOURCES *= u.qrc\n}\n")
        << QStringList { QStringLiteral("RESOURCES += w.qrc@1:22"),
               QStringLiteral("RESOURCES *= u.qrc@3:16") };
    // The colon scope takes 21 columns and "RESOURCES += " 13, so the quote is at 35. The position
    // given is that of the text inside it, 36.
    QTest::newRow("colon scope with a call in it")
        << QStringLiteral("contains(QT, quick): RESOURCES += \"q s.qrc\"\n")
        << QStringList { QStringLiteral("RESOURCES += q s.qrc@1:36") };
    // A condition such as exists() is given as a statement of its own, ahead of the one it guards.
    // $$PWD is not replaced at this stage.
    QTest::newRow("calls, one after a condition")
        << QStringLiteral("include($$PWD/a.pri)\nexists(b.pri): include(b.pri)\n")
        << QStringList { QStringLiteral("include () $$PWD/a.pri@1:9"),
               QStringLiteral("exists () b.pri@2:8"), QStringLiteral("include () b.pri@2:24") };
}

void ProjectTest::qmakeStatementsAreReadThroughScopes()
{
    QFETCH(QString, text);
    QFETCH(QStringList, statements);
    QCOMPARE(Describe(ParseQmake(text)), statements);
}

// A name that is partly computed cannot be looked up, so its unknown part becomes * and the result
// is a glob of resources that count as used.
void ProjectTest::namesMadeAtRunTimeBecomeWildcards()
{
    QTemporaryDir dir;
    const QString root = Canonical(dir.path());
    // The lines hold, in turn, a joined name, a %1 placeholder, a bare ":/", modules and types
    // given as literals or through constants, a choice between two names, and an import path.
    Write(root + QStringLiteral("/main.cpp"),
        "QIcon a(QLatin1String(\":/icons/\") + name);\n"
        "QImage b(QString(\":/img/side%1.png\").arg(i));\n"
        "QFile c(\":/\" + name);\n"
        "engine.loadFromModule(\"Example.Shapes\", \"Main\");\n"
        "constexpr auto uri = \"Example.Gallery\";\n"
        "static const QString page = QStringLiteral(\"Page\");\n"
        "engine.loadFromModule(uri, page);\n"
        "engine.loadFromModule(uri, u\"Start\"_s);\n"
        "const QString shell(mobile ? u\"Mobile\"_s : u\"Desktop\"_s);\n"
        "engine.loadFromModule(uri, shell);\n"
        "engine.addImportPath(QStringLiteral(\"qrc:/imports\"));\n");
    // Written last, yet its glob comes first below: the expected order is not that of writing.
    Write(root + QStringLiteral("/app.py"), "icon = QIcon(':/py/' + name)\n");
    ProjectFindings findings;
    QString error;
    QVERIFY(DiscoverProject(root, findings, error));
    // An import path names a folder that need not be there: it is searched, never missing.
    QVERIFY(findings.references.isEmpty());
    QCOMPARE(findings.importPaths, QStringList { QStringLiteral("qrc:/imports") });
    // ":/" alone would take every resource for used, so it gives nothing. A module or type may
    // be a name that a literal was given.
    QCOMPARE(findings.usedGlobs,
        (QStringList { QStringLiteral("qrc:/py/*"), QStringLiteral("qrc:/icons/*"),
            QStringLiteral("qrc:/img/side*.png"), QStringLiteral("qrc:*/Example/Shapes/Main.qml"),
            QStringLiteral("qrc:*/Example/Shapes/*/Main.qml"),
            QStringLiteral("qrc:*/Example/Gallery/Page.qml"),
            QStringLiteral("qrc:*/Example/Gallery/*/Page.qml"),
            QStringLiteral("qrc:*/Example/Gallery/Start.qml"),
            QStringLiteral("qrc:*/Example/Gallery/*/Start.qml"),
            QStringLiteral("qrc:*/Example/Gallery/Mobile.qml"),
            QStringLiteral("qrc:*/Example/Gallery/*/Mobile.qml"),
            QStringLiteral("qrc:*/Example/Gallery/Desktop.qml"),
            QStringLiteral("qrc:*/Example/Gallery/*/Desktop.qml") }));
}

// app.pro includes lib.pri twice and lib.pri includes app.pro again, so following includes must
// end and must not repeat a file.
void ProjectTest::qmakeProjectGivesItsQrcFilesThroughIncludes()
{
    QTemporaryDir dir;
    const QString root = Canonical(dir.path());
    Write(root + QStringLiteral("/app.pro"),
        "RESOURCES += app.qrc\ninclude(lib/lib.pri)\ninclude(lib/lib.pri)\n"
        "win32: RESOURCES += win.qrc\nRESOURCES += $$OTHER/x.qrc\n");
    Write(root + QStringLiteral("/lib/lib.pri"),
        "RESOURCES += $$PWD/lib.qrc\ninclude($${PWD}/../app.pro)\n");
    // Only these two .qrc files exist. win.qrc and x.qrc are never written, which is what their
    // notes report.
    Write(root + QStringLiteral("/app.qrc"), "<RCC/>");
    Write(root + QStringLiteral("/lib/lib.qrc"), "<RCC/>");
    ProjectFindings findings;
    QString error;
    QVERIFY(DiscoverProject(root, findings, error));
    // Each file once, though it is included twice and includes its includer.
    QCOMPARE(findings.qrcFiles,
        (QStringList { root + QStringLiteral("/app.qrc"), root + QStringLiteral("/lib/lib.qrc") }));
    QCOMPARE(findings.scripts,
        (QStringList { root + QStringLiteral("/app.pro"), root + QStringLiteral("/lib/lib.pri") }));
    QStringList notes;
    for (const QrcNote& note : std::as_const(findings.notes))
        notes.append(QStringLiteral("%1 %2: %3").arg(note.line).arg(note.severity, note.message));
    // OTHER is not set and expands to nothing, so the last path is reported as '/x.qrc'. win.qrc
    // has no note, since the win32 scope is not taken in this reading.
    QCOMPARE(notes,
        (QStringList { QStringLiteral("2 note: qmake: Circular inclusion of %1/app.pro.").arg(root),
            QStringLiteral("5 warning: '/x.qrc' is not there; left out") }));
    // The scope of another platform is read when the build is read for it.
    ProjectFindings windows;
    BuildReading reading;
    reading.profile.platform = Platform::Windows;
    QVERIFY(DiscoverProject(root, windows, error, false, QString(), QStringList(), reading));
    // Looks for the one note that the platform adds, and leaves the others that the reading may
    // give unchecked.
    QVERIFY(std::any_of(windows.notes.cbegin(), windows.notes.cend(), [](const QrcNote& note) {
        return note.line == 4 && note.message == QLatin1String("'win.qrc' is not there; left out");
    }));
    // A missing folder is a failure of the whole call, unlike a missing .qrc, which costs only a
    // note.
    QVERIFY(!DiscoverProject(root + QStringLiteral("/absent"), findings, error));
    QVERIFY(error.contains(QLatin1String("absent")));
}

void ProjectTest::qmakeFollowsItsOwnVariablesWithinTheRoot()
{
    QTemporaryDir dir;
    const QString base = Canonical(dir.path());
    Write(base + QStringLiteral("/shared/shared.pri"), "RESOURCES += $$PWD/shared.qrc\n");
    Write(base + QStringLiteral("/shared/shared.qrc"), "<RCC/>");
    // The path is relative to the folder of app.pro: app/../shared is the shared folder beside
    // app.
    Write(base + QStringLiteral("/app/app.pro"),
        "SHARED_FOLDER = ../shared\ninclude($$SHARED_FOLDER/shared.pri)\n");
    // The shared folder lies outside the project, so it is read only under a wider root.
    ProjectFindings alone;
    QString error;
    // The include that leads outside is no failure: the call succeeds and just has no .qrc to
    // give.
    QVERIFY(DiscoverProject(base + QStringLiteral("/app"), alone, error));
    QVERIFY(alone.qrcFiles.isEmpty());
    ProjectFindings wider;
    // The last argument widens the root to the parent folder. The project folder stays the same,
    // and now shared.qrc is found.
    QVERIFY(DiscoverProject(base + QStringLiteral("/app"), wider, error, false, base));
    QCOMPARE(wider.qrcFiles, QStringList { base + QStringLiteral("/shared/shared.qrc") });
}

// Each row is a whole CMakeLists.txt and the URLs expected from it, in the order of listing. None
// of the named files exist, so a URL can come from the script alone.
void ProjectTest::cmakeListingsBecomeResources_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QStringList>("urls");
    // The dots of the URI become folders, the files keep their own subfolders below it, and x.cpp
    // under SOURCES gives no resource.
    QTest::newRow("module, URI as path, with its qmldir")
        << QByteArray("qt_add_qml_module(app URI My.Shapes VERSION 1.0 QML_FILES Main.qml "
                      "qml/Sub.qml RESOURCES img/a.png SOURCES x.cpp)")
        << QStringList { QStringLiteral("qrc:/My/Shapes/Main.qml"),
               QStringLiteral("qrc:/My/Shapes/qml/Sub.qml"),
               QStringLiteral("qrc:/My/Shapes/img/a.png"),
               QStringLiteral("qrc:/My/Shapes/qmldir") };
    // Without the setup call the same module would be at qrc:/My, as the Qt 5 row below shows.
    QTest::newRow("Qt 6.5 behaviour puts modules under /qt/qml")
        << QByteArray("qt_standard_project_setup(REQUIRES 6.5)\n"
                      "qt_add_qml_module(app URI My VERSION 1.0 QML_FILES Main.qml)")
        << QStringList { QStringLiteral("qrc:/qt/qml/My/Main.qml"),
               QStringLiteral("qrc:/qt/qml/My/qmldir") };
    QTest::newRow("KDE's ECMQmlModule asks for Qt 6.5 behaviour on Qt 6")
        << QByteArray("find_package(Qt6 6.5 REQUIRED)\ninclude(ECMQmlModule)\n"
                      "qt_add_qml_module(app URI My VERSION 1.0 QML_FILES Main.qml)")
        << QStringList { QStringLiteral("qrc:/qt/qml/My/Main.qml"),
               QStringLiteral("qrc:/qt/qml/My/qmldir") };
    // Only the find_package() line differs from the row above, so including ECMQmlModule is not
    // enough to move the module.
    QTest::newRow("but not on Qt 5")
        << QByteArray("find_package(Qt5 5.15 REQUIRED)\ninclude(ECMQmlModule)\n"
                      "qt_add_qml_module(app URI My VERSION 1.0 QML_FILES Main.qml)")
        << QStringList { QStringLiteral("qrc:/My/Main.qml"), QStringLiteral("qrc:/My/qmldir") };
    // NO_RESOURCE_TARGET_PATH drops the folder of the URI, giving /ui/Main.qml and not
    // /ui/My/Main.qml. Later.qml follows the qmldir because a later command adds it.
    QTest::newRow("own prefix, no target path, and more sources later")
        << QByteArray("qt_add_qml_module(app URI My VERSION 1.0 RESOURCE_PREFIX /ui "
                      "NO_RESOURCE_TARGET_PATH QML_FILES Main.qml)\n"
                      "qt_target_qml_sources(app QML_FILES Later.qml)")
        << QStringList { QStringLiteral("qrc:/ui/Main.qml"), QStringLiteral("qrc:/ui/qmldir"),
               QStringLiteral("qrc:/ui/Later.qml") };
    // The semicolon splits the variable into two files. BASE takes "data" off each path before the
    // prefix is put on, so data/a.txt becomes /x/a.txt.
    QTest::newRow("file listing with prefix, base and a variable")
        << QByteArray("set(files data/a.txt;data/b.txt)\n"
                      "qt6_add_resources(app \"extras\" PREFIX \"/x\" BASE data FILES ${files})")
        << QStringList { QStringLiteral("qrc:/x/a.txt"), QStringLiteral("qrc:/x/b.txt") };
    // ECM's SOURCES lose their folder, so ui/A.qml becomes A.qml, and PATH puts parts/ before the
    // bare name. Files under Qt's QML_FILES and RESOURCES keep theirs, as in qml/Q.qml. The qmldir
    // comes last, after the sources of all later commands.
    QTest::newRow("KDE module by file name, under PATH, and Qt's listing on it")
        << QByteArray("ecm_add_qml_module(app URI org.kde.x VERSION 2.0 NO_PLUGIN)\n"
                      "ecm_target_qml_sources(app SOURCES qml/Main.qml ui/A.qml)\n"
                      "ecm_target_qml_sources(app SOURCES b/B.qml PATH parts PRIVATE)\n"
                      "qt_target_qml_sources(app QML_FILES qml/Q.qml RESOURCES i/a.png)")
        << QStringList { QStringLiteral("qrc:/qt/qml/org/kde/x/Main.qml"),
               QStringLiteral("qrc:/qt/qml/org/kde/x/A.qml"),
               QStringLiteral("qrc:/qt/qml/org/kde/x/parts/B.qml"),
               QStringLiteral("qrc:/qt/qml/org/kde/x/qml/Q.qml"),
               QStringLiteral("qrc:/qt/qml/org/kde/x/i/a.png"),
               QStringLiteral("qrc:/qt/qml/org/kde/x/qmldir") };
    // With QML_FILES in the ECM call itself the folder is kept: qml/Main.qml stays below the
    // module, unlike a file under SOURCES.
    QTest::newRow("KDE module with Qt's own listings")
        << QByteArray("ecm_add_qml_module(app URI org.kde.y QML_FILES qml/Main.qml "
                      "RESOURCES i/a.png)")
        << QStringList { QStringLiteral("qrc:/qt/qml/org/kde/y/qml/Main.qml"),
               QStringLiteral("qrc:/qt/qml/org/kde/y/i/a.png"),
               QStringLiteral("qrc:/qt/qml/org/kde/y/qmldir") };
    QTest::newRow("ECM sources of a target that ECM did not make are not read")
        << QByteArray("ecm_target_qml_sources(other SOURCES Main.qml)") << QStringList();
    // The loops give i/b.png the alias k/b and i/c.png the alias k/c. The alias of i/d.png comes
    // after the listing that uses it, by an absolute path and among other properties, and still
    // applies. So aliases must be resolved only once the whole script is read. The RANGE loop has
    // no body and must add nothing.
    QTest::newRow("resource aliases, set before or after, in loops, in both listings")
        << QByteArray("set_source_files_properties(a/x.png PROPERTIES QT_RESOURCE_ALIAS x.png)\n"
                      "foreach(n b c)\n"
                      "  foreach(e IN ITEMS png)\n"
                      "    set_source_files_properties(i/${n}.${e} PROPERTIES QT_RESOURCE_ALIAS "
                      "k/${n})\n"
                      "  endforeach()\n"
                      "endforeach()\n"
                      "qt_add_resources(app r PREFIX /p FILES a/x.png i/b.png i/d.png)\n"
                      "qt_add_qml_module(app URI M VERSION 1.0 QML_FILES Main.qml "
                      "RESOURCES i/c.png)\n"
                      "set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/i/d.png "
                      "DIRECTORY . PROPERTIES COMPILE_FLAGS x QT_RESOURCE_ALIAS d.png)\n"
                      "foreach(i RANGE 3)\nendforeach()\n")
        << QStringList { QStringLiteral("qrc:/p/x.png"), QStringLiteral("qrc:/p/k/b"),
               QStringLiteral("qrc:/p/d.png"), QStringLiteral("qrc:/M/Main.qml"),
               QStringLiteral("qrc:/M/k/c"), QStringLiteral("qrc:/M/qmldir") };
    // A file selector's variant of a module's QML file is placed so, beside the file it varies.
    QTest::newRow("a QML file placed by an alias")
        << QByteArray("set_source_files_properties(android/P.qml PROPERTIES QT_RESOURCE_ALIAS "
                      "qml/+android/P.qml)\n"
                      "qt_add_qml_module(app URI M VERSION 1.0 QML_FILES qml/P.qml android/P.qml)")
        << QStringList { QStringLiteral("qrc:/M/qml/P.qml"),
               QStringLiteral("qrc:/M/qml/+android/P.qml"), QStringLiteral("qrc:/M/qmldir") };
    // Both branches of a condition that a configure decides are read: a variant aliased onto the
    // path of the file it stands in for in the other branch keeps its own.
    QTest::newRow("a QML file aliased onto another one's path")
        << QByteArray("qt_add_qml_module(app URI M VERSION 1.0)\n"
                      "find_package(Mobile)\n"
                      "if(Mobile_FOUND)\n"
                      "  qt_target_qml_sources(app QML_FILES ui/android/S.qml)\n"
                      "  set_source_files_properties(ui/android/S.qml PROPERTIES "
                      "QT_RESOURCE_ALIAS ui/S.qml)\n"
                      "else()\n"
                      "  qt_target_qml_sources(app QML_FILES ui/S.qml)\n"
                      "endif()\n")
        << QStringList { QStringLiteral("qrc:/M/qmldir"), QStringLiteral("qrc:/M/ui/android/S.qml"),
               QStringLiteral("qrc:/M/ui/S.qml") };
    // Unlike Mobile_FOUND in the row above, ANDROID, UNIX and APPLE follow from the platform being
    // read for, so only the branch that holds is taken and the android file is not listed.
    QTest::newRow("the platform decides its own branches")
        << QByteArray("qt_add_qml_module(app URI M VERSION 1.0)\n"
                      "if(ANDROID)\n"
                      "  qt_target_qml_sources(app QML_FILES ui/android/S.qml)\n"
                      "elseif(UNIX AND NOT APPLE)\n"
                      "  qt_target_qml_sources(app QML_FILES ui/S.qml)\n"
                      "endif()\n")
        << QStringList { QStringLiteral("qrc:/M/qmldir"), QStringLiteral("qrc:/M/ui/S.qml") };
    // Version 1.2.3 gives 2 as the minor and 3 as the patch part, the latter through the variable
    // named after the project, p_VERSION_PATCH.
    QTest::newRow("project() sets its own variables")
        << QByteArray("project(p VERSION 1.2.3 DESCRIPTION \"d\")\n"
                      "qt_add_resources(${PROJECT_NAME} r PREFIX /${CMAKE_PROJECT_NAME}/"
                      "${PROJECT_VERSION_MINOR}/${p_VERSION_PATCH} FILES a.txt)")
        << QStringList { QStringLiteral("qrc:/p/2/3/a.txt") };
    // Without PREFIX the files go to the root, so b.txt is at qrc:/b.txt.
    QTest::newRow("a file that the build writes is left out without a build")
        << QByteArray("qt_add_resources(app r FILES ${CMAKE_CURRENT_BINARY_DIR}/gen.txt b.txt)")
        << QStringList { QStringLiteral("qrc:/b.txt") };
    // The file is dropped as a whole, with no empty or half-expanded entry left behind, and its
    // neighbour stays.
    QTest::newRow("an unknown variable leaves its file out")
        << QByteArray("qt_add_resources(app r FILES ${unknown} data/a.txt)")
        << QStringList { QStringLiteral("qrc:/data/a.txt") };
    // Each shader is bundled as what the build compiles it to, named as Qt's function names it.
    QTest::newRow("shaders as their compiled .qsb files")
        << QByteArray("qt_add_shaders(app \"shaders\" BATCHABLE PRECOMPILE PREFIX \"/fx\" FILES "
                      "shaders/wave.vert \"shaders/wave.frag@glsl,100es,gl/wave.frag\")\n"
                      "qt6_add_shaders(app s2 BASE shaders FILES shaders/tint.frag)\n"
                      "qt_add_shaders(app s3 FILES a.vert b.frag OUTPUTS x.qsb y/b.qsb)")
        << QStringList { QStringLiteral("qrc:/fx/shaders/wave.vert.qsb"),
               QStringLiteral("qrc:/fx/shaders/wave.frag.qsb"),
               QStringLiteral("qrc:/tint.frag.qsb"), QStringLiteral("qrc:/x.qsb"),
               QStringLiteral("qrc:/y/b.qsb") };
}

// Writes the row's script as the only file of a project and checks the URLs first, then the state
// of each entry.
void ProjectTest::cmakeListingsBecomeResources()
{
    QFETCH(QByteArray, script);
    QFETCH(QStringList, urls);
    QTemporaryDir dir;
    const QString root = Canonical(dir.path());
    Write(root + QStringLiteral("/CMakeLists.txt"), script);
    ProjectFindings findings;
    QString error;
    QVERIFY(DiscoverProject(root, findings, error));
    QStringList listed;
    for (const ListedResource& resource : std::as_const(findings.listed))
        listed.append(resource.entry.url);
    QCOMPARE(listed, urls);
    // Nothing here exists, and only the qmldir is made by configuring, or written here as ECM
    // would write it; the build compiles the shaders.
    for (const ListedResource& resource : std::as_const(findings.listed)) {
        // Handled ahead of the rest, which would expect a file that is neither there nor a qmldir
        // to be Absent.
        if (resource.entry.url.endsWith(QLatin1String(".qsb"))) {
            QCOMPARE(resource.entry.state, QrcEntry::State::NotBuilt);
            continue;
        }
        // The test is for null and not for empty: null means that no text was made for the qmldir,
        // so it waits for a build, while any text made here counts as Present.
        const bool qmldir = resource.entry.url.endsWith(QLatin1String("/qmldir"));
        QCOMPARE(resource.entry.state,
            !qmldir                           ? QrcEntry::State::Absent
                : resource.generated.isNull() ? QrcEntry::State::NotBuilt
                                              : QrcEntry::State::Present);
    }
}

// Qt writes a module's qmldir when the build is configured; without a build it is written here
// as Qt would: a type for each QML file with a capital, at the path that an alias gives it.
void ProjectTest::qtModuleWritesItsQmldirWithoutABuild()
{
    QTemporaryDir dir;
    const QString root = Canonical(dir.path());
    // The first module mixes plain files, an aliased variant, a script in lower case and files
    // added later. The second has no VERSION, and the third forbids a generated qmldir.
    Write(root + QStringLiteral("/CMakeLists.txt"),
        "set_source_files_properties(android/P.qml PROPERTIES QT_RESOURCE_ALIAS "
        "qml/+android/P.qml)\n"
        "set_source_files_properties(src/Moved.qml PROPERTIES QT_RESOURCE_ALIAS qml/Moved.qml)\n"
        "qt_add_qml_module(app URI Org.Example VERSION 2.3 QML_FILES qml/Main.qml qml/P.qml "
        "android/P.qml qml/helper.js RESOURCES i/a.png)\n"
        "qt_target_qml_sources(app QML_FILES src/Moved.qml qml/Tools.js)\n"
        "qt_add_qml_module(plain URI Org.Plain QML_FILES A.qml)\n"
        "qt_add_qml_module(none URI Org.None NO_GENERATE_QMLDIR QML_FILES B.qml)\n");
    ProjectFindings findings;
    QString error;
    QVERIFY(DiscoverProject(root, findings, error));
    // Keyed by URL, so the checks do not depend on where in the listing each qmldir stands.
    QHash<QString, QByteArray> qmldirs;
    for (const ListedResource& listed : std::as_const(findings.listed)) {
        if (listed.entry.url.endsWith(QLatin1String("/qmldir")))
            qmldirs.insert(listed.entry.url, listed.generated);
    }
    // VERSION 2.3 gives 2.0 for each type. helper.js starts with a small letter and is left out.
    // The +android variant adds no second line for P, and Moved is named by its alias, not by its
    // place under src.
    QCOMPARE(qmldirs.value(QStringLiteral("qrc:/Org/Example/qmldir")),
        QByteArray("module Org.Example\nMain 2.0 qml/Main.qml\nP 2.0 qml/P.qml\n"
                   "Moved 2.0 qml/Moved.qml\nTools 2.0 qml/Tools.js\n"));
    // Without a VERSION the type gets 254.0.
    QCOMPARE(qmldirs.value(QStringLiteral("qrc:/Org/Plain/qmldir")),
        QByteArray("module Org.Plain\nA 254.0 A.qml\n"));
    // One that the module says is none of Qt's making is not written.
    QVERIFY(qmldirs.contains(QStringLiteral("qrc:/Org/None/qmldir")));
    // value() gives null for an unknown key too, so the line above is needed to show that the
    // module lists a qmldir at all, only without text.
    QVERIFY(qmldirs.value(QStringLiteral("qrc:/Org/None/qmldir")).isNull());
}

// A .qrc that configure_file() copies into the build names the files beside its copy, which
// the build makes there, such as the .qm files of qt_add_translation(); without a build they are
// not there yet, which is no error.
void ProjectTest::qrcCopiedIntoTheBuildNamesWhatTheBuildMakes()
{
    QTemporaryDir dir;
    const QString root = Canonical(dir.path());
    // OUTPUT_LOCATION puts app_de.qm into lang of the build, the folder that lang.qrc is copied
    // to, so the copy finds it beside itself once built.
    Write(root + QStringLiteral("/CMakeLists.txt"),
        "set_source_files_properties(lang/app_de.ts PROPERTIES OUTPUT_LOCATION "
        "${CMAKE_BINARY_DIR}/lang)\n"
        "qt_add_translation(QM_FILES lang/app_de.ts)\n"
        "configure_file(lang/lang.qrc ${CMAKE_BINARY_DIR}/lang/lang.qrc COPYONLY)\n"
        "add_executable(app main.cpp ${CMAKE_BINARY_DIR}/lang/lang.qrc ${QM_FILES})\n");
    Write(root + QStringLiteral("/lang/lang.qrc"),
        "<RCC><qresource prefix=\"/lang\"><file>app_de.qm</file><file>flag.png</file>"
        "</qresource></RCC>\n");
    // Lies beside the original .qrc and not beside the copy. Names are resolved from the copy, so
    // this file too is expected as NotBuilt below.
    Write(root + QStringLiteral("/lang/flag.png"), "");
    ProjectFindings findings;
    QString error;
    QVERIFY(DiscoverProject(root, findings, error));
    QStringList listed;
    for (const ListedResource& resource : std::as_const(findings.listed)) {
        listed.append(resource.entry.url);
        QCOMPARE(resource.entry.state, QrcEntry::State::NotBuilt);
    }
    QCOMPARE(listed,
        (QStringList {
            QStringLiteral("qrc:/lang/app_de.qm"), QStringLiteral("qrc:/lang/flag.png") }));
    // Other notes are allowed; only one of severity error would break the promise that a missing
    // build is no fault.
    for (const QrcNote& note : std::as_const(findings.notes))
        QVERIFY2(note.severity != QLatin1String("error"), qPrintable(note.message));
}

// Follows an ECM module from its listings to the qmldir written for it, and then to the types that
// code may load by name.
void ProjectTest::kdeModuleWritesItsQmldir()
{
    QTemporaryDir dir;
    const QString root = Canonical(dir.path());
    // The calls differ in what they put into the qmldir: the module's own version, a VERSION and
    // PATH of one call, PRIVATE, and Qt's listing with and without an alias.
    Write(root + QStringLiteral("/CMakeLists.txt"),
        "ecm_add_qml_module(app URI org.kde.x VERSION 2.0)\n"
        "ecm_target_qml_sources(app SOURCES qml/Main.qml qml/util.js)\n"
        "ecm_target_qml_sources(app SOURCES b/B.qml PATH parts VERSION 2.1)\n"
        "ecm_target_qml_sources(app SOURCES qml/Inner.qml PRIVATE)\n"
        "qt_target_qml_sources(app QML_FILES qml/Q.qml qml/Android/S.qml)\n"
        "set_source_files_properties(qml/Android/S.qml PROPERTIES QT_RESOURCE_ALIAS qml/S.qml)\n");
    // Four pairs of module and type, of which only the first counts: Inner is internal, org.kde.y
    // is no module of this project, and Absent is no type of org.kde.x.
    Write(root + QStringLiteral("/main.cpp"),
        "Load(\"org.kde.x\", \"Main\");\nLoad(\"org.kde.x\", \"Inner\");\n"
        "Load(\"org.kde.y\", \"Main\");\nLoad(\"org.kde.x\", \"Absent\");\n");
    ProjectFindings findings;
    QString error;
    QVERIFY(DiscoverProject(root, findings, error));
    QCOMPARE(findings.listed.last().entry.url, QStringLiteral("qrc:/qt/qml/org/kde/x/qmldir"));
    // Main takes the module's 2.0 and B the 2.1 of its own call. PRIVATE turns Inner into an
    // internal line without a version. util.js, in lower case, has no line, and S is named by the
    // path of its alias.
    QCOMPARE(findings.listed.last().generated,
        QByteArray("module org.kde.x\nMain 2.0 Main.qml\nB 2.1 parts/B.qml\n"
                   "internal Inner Inner.qml\nQ 2.0 qml/Q.qml\nS 2.0 qml/S.qml\n"));
    QCOMPARE(findings.modules.size(), 1);
    // Inner is missing although the qmldir names it: types holds only what can be used from
    // outside the module.
    QCOMPARE(findings.modules.constFirst().types,
        (QStringList { QStringLiteral("Main"), QStringLiteral("B"), QStringLiteral("Q"),
            QStringLiteral("S") }));
    // Only a public type of a module of the project is a root.
    QCOMPARE(findings.usedGlobs,
        (QStringList { QStringLiteral("qrc:/qt/qml/org/kde/x/Main.qml"),
            QStringLiteral("qrc:/qt/qml/org/kde/x/*/Main.qml") }));
}

// app is the project, and the folder around it holds files that it names but that lie outside its
// root, one by way of "..", one through a link.
void ProjectTest::cmakeListingOutsideTheProjectIsRefused()
{
    QTemporaryDir dir;
    const QString base = Canonical(dir.path());
    Write(base + QStringLiteral("/secret.txt"), "secret");
    Write(base + QStringLiteral("/app/inside.txt"), "inside");
    Write(base + QStringLiteral("/app/CMakeLists.txt"),
        "qt_add_resources(app r FILES inside.txt ../secret.txt link.txt)\n"
        "add_executable(app main.cpp ../other.qrc)\n");
    Write(base + QStringLiteral("/other.qrc"), "<RCC/>");
    // The link lies inside app and points at the file outside, so its own path alone would not
    // show that it leads out.
    QVERIFY(
        QFile::link(base + QStringLiteral("/secret.txt"), base + QStringLiteral("/app/link.txt")));
    ProjectFindings findings;
    QString error;
    QVERIFY(DiscoverProject(base + QStringLiteral("/app"), findings, error));
    // Refused files stay in the listing with the state Outside, so whoever reads the findings can
    // report them.
    QCOMPARE(findings.listed.size(), 3);
    QCOMPARE(findings.listed.at(0).entry.state, QrcEntry::State::Present);
    QCOMPARE(findings.listed.at(1).entry.state, QrcEntry::State::Outside);
    // A link is judged by where it leads.
    QCOMPARE(findings.listed.at(2).entry.state, QrcEntry::State::Outside);
    // A .qrc outside is handed on: its reader refuses what lies outside, and says so.
    QCOMPARE(findings.qrcFiles, QStringList { base + QStringLiteral("/other.qrc") });
}

// Lays by hand what a configured build of a module would hold and checks that it is used in place
// of the script's listing. The test needs no cmake.
void ProjectTest::configuredBuildGivesItsGeneratedQrcFiles()
{
    QTemporaryDir dir;
    const QString base = Canonical(dir.path());
    const QString source = base + QStringLiteral("/src");
    const QString build = base + QStringLiteral("/build");
    Write(source + QStringLiteral("/CMakeLists.txt"),
        "qt_add_qml_module(app URI My VERSION 1.0 QML_FILES Main.qml)\n");
    Write(source + QStringLiteral("/Main.qml"), "import QtQuick\nItem {}\n");
    // This entry ties the build to its sources. DiscoverProject is given only the source folder
    // and must find the build through it.
    Write(build + QStringLiteral("/CMakeCache.txt"),
        "CMAKE_HOME_DIRECTORY:INTERNAL=" + source.toUtf8() + "\n");
    // Names app.qmltypes, which no .qrc here bundles; the check of externals below depends on it.
    Write(build + QStringLiteral("/My/qmldir"),
        "module My\ntypeinfo app.qmltypes\nMain 1.0 Main.qml\n");
    Write(build + QStringLiteral("/.rcc/qmake_My.qrc"),
        "<RCC><qresource prefix=\"/My\"><file alias=\"qmldir\">" + build.toUtf8()
            + "/My/qmldir</file></qresource></RCC>");
    Write(build + QStringLiteral("/.rcc/app_raw_qml_0.qrc"),
        "<RCC><qresource prefix=\"/My/\"><file alias=\"Main.qml\">" + source.toUtf8()
            + "/Main.qml</file></qresource></RCC>");
    // A build can keep its .qrc files in .rcc or in .qt/rcc, and in subfolders too, so all of
    // these are searched.
    Write(build + QStringLiteral("/sub/.qt/rcc/later.qrc"), "<RCC/>");
    // Lies in a .rcc folder like the others, but below CMakeFiles, and must not be among the files
    // found.
    Write(build + QStringLiteral("/CMakeFiles/x/.rcc/internal.qrc"), "<RCC/>");

    // Found beside the sources: the build's files replace the CMake listings.
    ProjectFindings findings;
    QString error;
    QVERIFY(DiscoverProject(source, findings, error));
    QCOMPARE(findings.buildDirs, QStringList { build });
    // qmake_My.qrc was written first and is expected second, so the list does not follow the order
    // of writing.
    QCOMPARE(findings.generatedQrcFiles,
        (QStringList { build + QStringLiteral("/.rcc/app_raw_qml_0.qrc"),
            build + QStringLiteral("/.rcc/qmake_My.qrc"),
            build + QStringLiteral("/sub/.qt/rcc/later.qrc") }));
    // The script still lists Main.qml. Keeping that listing beside the generated .qrc files would
    // give the same resource twice.
    QVERIFY(findings.listed.isEmpty());
    // The source stands twice here, but once when DiscoverBuild is called alone below.
    QCOMPARE(findings.insideRoots, (QStringList { source, source, build }));
    // The qmldir in the resources names the file relative to itself, which gives
    // qrc:/My/app.qmltypes. It is not bundled, so it is kept as an external.
    QCOMPARE(findings.externals, QStringList { QStringLiteral("qrc:/My/app.qmltypes") });

    // Given on its own, a folder of one target finds the cache above it.
    ProjectFindings one;
    // sub has no cache of its own. The one above it still gives the source and the whole build as
    // roots, while the .qrc files are only those below sub.
    QVERIFY(DiscoverBuild(build + QStringLiteral("/sub"), one, error));
    QCOMPARE(
        one.generatedQrcFiles, QStringList { build + QStringLiteral("/sub/.qt/rcc/later.qrc") });
    QCOMPARE(one.insideRoots, (QStringList { source, build }));
    // A folder that does not exist has no cache to find, and the call reports failure.
    QVERIFY(!DiscoverBuild(base + QStringLiteral("/none"), one, error));
}

// Needs no display, as the tests only read and write files.
QTEST_GUILESS_MAIN(ProjectTest)

#include "tst_project.moc"
