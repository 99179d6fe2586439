/*
 * Writes small CMake and qmake projects into a temporary folder, runs the tool on them and
 * compares what it prints on stderr with what is expected. The builder functions return a project
 * as pairs of path and content, with the C++ source that varies passed in as text. The data method
 * joins such a project with arguments and expected messages, and a single test method runs the
 * rows. Expected places such as main.cpp:2:10 count lines and columns in these texts, so an edit
 * to a script or to a row's code can move them.
 */
#include "toolrun.h"

#include <QTemporaryDir>
#include <QtTest>

// Projects whose builds name their resources only once CMake has run their code: through
// include(), PARENT_SCOPE, conditions, configure-time files, fetched folders and tests that link a
// library. Each is checked whole, and again with one reference broken on purpose.

namespace {

using Files = QList<QPair<QString, QByteArray>>;

const QByteArray header = "cmake_minimum_required(VERSION 3.16)\nproject(p LANGUAGES CXX)\n"
                          "find_package(Qt6 REQUIRED COMPONENTS Widgets)\n";

// Bundles one image twice: through FILES as ":/images/logo.png" and through more.qrc as
// ":/more/images/logo.png". include() opens no folder of its own, so the paths in
// cmake/Resources.cmake, and CMAKE_CURRENT_SOURCE_DIR there, start from the project's root and not
// from cmake/.
Files IncludedCMakeFiles(const QByteArray& code)
{
    return { { QStringLiteral("CMakeLists.txt"),
                 header + "qt_add_executable(a2 main.cpp)\ninclude(cmake/Resources.cmake)\n" },
        { QStringLiteral("cmake/Resources.cmake"),
            "qt_add_resources(a2 \"img\" PREFIX \"/\" FILES images/logo.png)\n"
            "target_sources(a2 PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/more.qrc)\n" },
        { QStringLiteral("more.qrc"),
            "<RCC><qresource prefix=\"/more\"><file>images/logo.png</file></qresource></RCC>\n" },
        { QStringLiteral("images/logo.png"), "png" }, { QStringLiteral("main.cpp"), code } };
}

// add_subdirectory() opens a new variable scope, so the list reaches the root only through
// PARENT_SCOPE, and only because the call stands before qt_add_qml_module() expands it. The paths
// carry view/ since the root is where they are used.
Files ListsHandedUp(const QByteArray& code)
{
    return { { QStringLiteral("CMakeLists.txt"),
                 header
                     + "qt_add_executable(app main.cpp)\nadd_subdirectory(view)\n"
                       "qt_add_qml_module(app URI App VERSION 1.0 QML_FILES ${APP_QML})\n" },
        { QStringLiteral("view/CMakeLists.txt"),
            "list(APPEND APP_QML view/Main.qml view/Card.qml)\n"
            "set(APP_QML ${APP_QML} PARENT_SCOPE)\n" },
        { QStringLiteral("view/Main.qml"), "import QtQuick\nItem { Card { } }\n" },
        { QStringLiteral("view/Card.qml"), "import QtQuick\nItem { }\n" },
        { QStringLiteral("main.cpp"), code } };
}

// The target's name passes through two variables, and its value depends on the branch taken:
// "viewer" on Linux. WIN32 in add_executable() is a keyword and not a source, and the .qrc comes
// in through APP_RES. The helper target has no bundle and names no resource.
Files TargetNamedInBranches(const QByteArray& code)
{
    return { { QStringLiteral("CMakeLists.txt"),
                 header
                     + "if(UNIX AND NOT APPLE)\n  set(APP_TARGET viewer)\nelseif(WIN32)\n"
                       "  set(APP_TARGET viewer-win)\nelse()\n  set(APP_TARGET viewer-mac)\n"
                       "endif()\nset(PROGNAME ${APP_TARGET})\nset(APP_RES app.qrc)\n"
                       "add_executable(${PROGNAME} WIN32 main.cpp ${APP_RES})\n"
                       "add_executable(helper helper.cpp)\n" },
        { QStringLiteral("app.qrc"),
            "<RCC><qresource prefix=\"/\"><file>icon.png</file></qresource></RCC>\n" },
        { QStringLiteral("icon.png"), "png" }, { QStringLiteral("main.cpp"), code },
        { QStringLiteral("helper.cpp"), "int main() { return 0; }\n" } };
}

// Sets two kinds of made .qrc side by side. What generated.qrc would hold cannot be known, as
// gen.py here only prints and the file is not in the project. What written.qrc holds stands in the
// file(WRITE) call itself, so ":/w/w.txt" can be checked. The code passed in becomes writer.cpp,
// the source of the target with the known bundle.
Files MadeAtConfigureTime(const QByteArray& code)
{
    return { { QStringLiteral("CMakeLists.txt"),
                 header
                     + "execute_process(COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/gen.py)\n"
                       "qt_add_executable(app main.cpp ${CMAKE_CURRENT_SOURCE_DIR}/generated.qrc)\n"
                       "file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/written.qrc \"<RCC><qresource "
                       "prefix=\\\"/w\\\"><file alias=\\\"w.txt\\\">"
                       "${CMAKE_CURRENT_SOURCE_DIR}/w.txt</file>"
                       "</qresource></RCC>\")\n"
                       "qt_add_executable(writer writer.cpp "
                       "${CMAKE_CURRENT_BINARY_DIR}/written.qrc)\n" },
        { QStringLiteral("gen.py"), "print('writes generated.qrc')\n" },
        { QStringLiteral("w.txt"), "w" },
        { QStringLiteral("main.cpp"), "QIcon a(\":/gen/a.png\");\n" },
        { QStringLiteral("writer.cpp"), code } };
}

Files FetchedFolder(const QByteArray& code)
{
    return { { QStringLiteral("CMakeLists.txt"),
                 header + "qt_add_executable(app main.cpp app.qrc)\n" },
        { QStringLiteral(".gitignore"), "build/\nthird_party/icons\n" },
        { QStringLiteral("app.qrc"),
            "<RCC><qresource prefix=\"/\"><file>third_party/icons/a.svg</file>"
            "<file>own.svg</file></qresource></RCC>\n" },
        { QStringLiteral("own.svg"), "<svg/>" }, { QStringLiteral("main.cpp"), code } };
}

// The library's code names an icon that only the application bundles. The test program links the
// same library without that bundle, so whether the name resolves depends on which of the two
// programs is looked at.
Files TestsLinkingALibrary(const QByteArray& code)
{
    return { { QStringLiteral("CMakeLists.txt"),
                 header
                     + "add_library(gui STATIC gui/cursor.cpp)\nqt_add_executable(app main.cpp)\n"
                       "target_link_libraries(app PRIVATE gui)\n"
                       "qt_add_resources(app \"icons\" PREFIX / FILES icons/cursor.svg)\n"
                       "add_executable(test_gui tests/test_gui.cpp)\n"
                       "target_link_libraries(test_gui PRIVATE gui Qt6::Test)\n"
                       "add_test(NAME test_gui COMMAND test_gui)\n" },
        { QStringLiteral("icons/cursor.svg"), "<svg/>" },
        { QStringLiteral("gui/cursor.cpp"), code },
        { QStringLiteral("main.cpp"), "int main() { return 0; }\n" },
        { QStringLiteral("tests/test_gui.cpp"), "int main() { return 0; }\n" } };
}

// With no .qrc and no resource call anywhere, the names in the code have nothing to be checked
// against.
Files NoBundle(const QByteArray& code)
{
    return { { QStringLiteral("CMakeLists.txt"), header + "qt_add_executable(app main.cpp)\n" },
        { QStringLiteral("main.cpp"), code } };
}

// Scripts read on past what only a configure knows, and a file that a custom command writes into
// a .qrc is no error. A test compiles the application's code again, with a bundle of its own that
// lacks what the application's code names.
Files MadeByTheBuild(const QByteArray& code)
{
    // The folder of words.qrc comes from a command's output, so its place cannot be read from the
    // scripts, while made.js is the declared output of a custom command and is not on disk.
    // main.cpp is compiled into both app and tst_app, yet only app.qrc holds words.txt.
    return { { QStringLiteral("CMakeLists.txt"),
                 header
                     + "execute_process(COMMAND tool OUTPUT_VARIABLE out)\n"
                       "if(out MATCHES \"dir: ([^\\n]+)\")\n  set(gen ${CMAKE_MATCH_1})\nendif()\n"
                       "list(GET gen 0 first)\n"
                       "add_library(words STATIC words.cpp ${gen}/words.qrc)\n"
                       "add_custom_command(OUTPUT ${CMAKE_CURRENT_SOURCE_DIR}/made.js COMMAND "
                       "tool)\n"
                       "qt_add_executable(app main.cpp app.qrc)\n"
                       "target_link_libraries(app PRIVATE words)\n"
                       "qt_add_executable(tst_app tst_app.cpp main.cpp test.qrc)\n"
                       "target_link_libraries(tst_app PRIVATE Qt6::Test)\n" },
        { QStringLiteral("app.qrc"),
            "<RCC><qresource prefix=\"/\"><file>made.js</file><file>logo.png</file>"
            "<file>words.txt</file></qresource></RCC>\n" },
        { QStringLiteral("words.txt"), "w" },
        { QStringLiteral("test.qrc"),
            "<RCC><qresource prefix=\"/\"><file>logo.png</file></qresource></RCC>\n" },
        { QStringLiteral("logo.png"), "png" }, { QStringLiteral("words.cpp"), "" },
        { QStringLiteral("tst_app.cpp"), "QFile f(\":/data/sample.txt\");\n" },
        { QStringLiteral("main.cpp"), code } };
}

// A .qrc that the scripts write into the build folder, through a template they wrote there, of
// the .qm files that qt_add_translation() makes.
Files WrittenTranslations(const QByteArray& code, bool namedFirst = false)
{
    // This line goes before or after the code that writes tr.qrc, as namedFirst says. CMake
    // accepts both orders, since it looks for a target's sources only when it generates, after the
    // scripts have run. The loop turns de.ts into the alias "de.qm" under the prefix /tr, hence
    // ":/tr/de.qm". The relative output of configure_file() lands in the current build folder,
    // where the target expects it.
    const QByteArray library = "add_library(tr_lib STATIC ${CMAKE_CURRENT_BINARY_DIR}/tr.qrc)\n";
    return { { QStringLiteral("CMakeLists.txt"),
                 header
                     + "add_subdirectory(tr)\nqt_add_executable(app main.cpp)\n"
                       "target_link_libraries(app PRIVATE tr_lib)\n" },
        { QStringLiteral("tr/CMakeLists.txt"),
            (namedFirst ? library : QByteArray())
                + "qt_add_translation(qm_files de.ts)\n"
                  "file(WRITE \"${CMAKE_CURRENT_BINARY_DIR}/tr.qrc.in\" \"<RCC><qresource "
                  "prefix=\\\"/tr\\\">\\n\")\n"
                  "foreach(qm ${qm_files})\n  get_filename_component(name ${qm} NAME)\n"
                  "  file(APPEND \"${CMAKE_CURRENT_BINARY_DIR}/tr.qrc.in\" \"<file "
                  "alias=\\\"${name}\\\">${qm}</file>\\n\")\nendforeach()\n"
                  "file(APPEND \"${CMAKE_CURRENT_BINARY_DIR}/tr.qrc.in\" "
                  "\"</qresource></RCC>\\n\")\n"
                  "configure_file(${CMAKE_CURRENT_BINARY_DIR}/tr.qrc.in ./tr.qrc COPYONLY)\n"
                + (namedFirst ? QByteArray() : library) },
        { QStringLiteral("tr/de.ts"), "<TS/>" }, { QStringLiteral("main.cpp"), code } };
}

// A bundle that one source registers at run time holds what another names under its folder, and
// the folder itself.
Files RegisteredAtRunTime(const QByteArray& code)
{
    // The bundle's file is a parameter in theme.cpp, so nothing but its root, "/theme", can be
    // read from the code. The qresource without a prefix puts logo.png at the root, as
    // ":/logo.png".
    return { { QStringLiteral("CMakeLists.txt"),
                 header + "qt_add_executable(app main.cpp theme.cpp app.qrc)\n" },
        { QStringLiteral("theme.cpp"),
            "void Load(const QString& path) { QResource::registerResource(path, u\"/theme\"_s); "
            "}\n" },
        { QStringLiteral("main.cpp"), code },
        { QStringLiteral("app.qrc"), "<RCC><qresource><file>logo.png</file></qresource></RCC>" },
        { QStringLiteral("logo.png"), "" } };
}

// The build's definitions reach the code's #if: the target's own, those that a library it links
// exports, and its folder's.
Files CompileDefinitions(const QByteArray& code)
{
    // The application ends up with LEVEL=2 from its folder, WITH_CORE from the library's INTERFACE
    // part and SHOW_SPLASH of its own. CORE_ONLY is PRIVATE to the library and is not passed on by
    // linking.
    return { { QStringLiteral("CMakeLists.txt"),
                 header
                     + "add_compile_definitions(LEVEL=2)\nadd_library(core STATIC core.cpp)\n"
                       "target_compile_definitions(core INTERFACE WITH_CORE PRIVATE CORE_ONLY)\n"
                       "qt_add_executable(app main.cpp app.qrc)\n"
                       "target_compile_definitions(app PRIVATE SHOW_SPLASH)\n"
                       "target_link_libraries(app PRIVATE core)\n" },
        { QStringLiteral("app.qrc"),
            "<RCC><qresource prefix=\"/\"><file>splash.png</file></qresource></RCC>\n" },
        { QStringLiteral("splash.png"), "png" },
        { QStringLiteral("core.cpp"), "int core() { return 0; }\n" },
        { QStringLiteral("main.cpp"), code } };
}

Files QmakeDefines(const QByteArray& code)
{
    // The win32 scope gives ON_WINDOWS to one platform only, so the same project yields other
    // macros under another --platform.
    return { { QStringLiteral("app.pro"),
                 "QT += widgets\nSOURCES += main.cpp\nRESOURCES += app.qrc\n"
                 "DEFINES += SHOW_SPLASH\nwin32: DEFINES += ON_WINDOWS\n" },
        { QStringLiteral("app.qrc"),
            "<RCC><qresource prefix=\"/\"><file>splash.png</file></qresource></RCC>\n" },
        { QStringLiteral("splash.png"), "png" }, { QStringLiteral("main.cpp"), code } };
}

// qmake compiles the translations and bundles them under its prefix, or under "i18n"; an error()
// for what this machine lacks does not hide what the project builds.
Files EmbeddedTranslations(const QByteArray& code)
{
    // The error() stands before SOURCES, RESOURCES and TRANSLATIONS, so a reader that stopped
    // there would find neither code nor bundle. Only the .ts files exist; the .qm names that the
    // code uses come from them.
    return { { QStringLiteral("app.pro"),
                 "QT += widgets\n!exists(sdk/include): error(Place the SDK in sdk)\n"
                 "CONFIG += lrelease embed_translations\nSOURCES += main.cpp\n"
                 "RESOURCES += app.qrc\nTRANSLATIONS = i18n/app_de.ts i18n/app_fr.ts\n" },
        { QStringLiteral("app.qrc"),
            "<RCC><qresource prefix=\"/\"><file>logo.png</file></qresource></RCC>\n" },
        { QStringLiteral("logo.png"), "png" }, { QStringLiteral("i18n/app_de.ts"), "<TS/>" },
        { QStringLiteral("i18n/app_fr.ts"), "<TS/>" }, { QStringLiteral("main.cpp"), code } };
}

// A header of the project, found through the target's include folders, defines a macro.
Files HeaderMacros(const QByteArray& code)
{
    // main.cpp lies in src/ and features.h in include/, so the header is found only by way of
    // target_include_directories().
    return { { QStringLiteral("CMakeLists.txt"),
                 header
                     + "qt_add_executable(app src/main.cpp app.qrc)\n"
                       "target_include_directories(app PRIVATE include)\n" },
        { QStringLiteral("include/features.h"), "#pragma once\n#define WITH_SPLASH\n" },
        { QStringLiteral("app.qrc"),
            "<RCC><qresource prefix=\"/\"><file>splash.png</file></qresource></RCC>\n" },
        { QStringLiteral("splash.png"), "png" }, { QStringLiteral("src/main.cpp"), code } };
}

const QByteArray definedCode = "#ifdef SHOW_SPLASH\nQIcon s(\":/splash.png\");\n#endif\n"
                               "#if !defined(SHOW_SPLASH) || !defined(WITH_CORE) || LEVEL != 2\n"
                               "QIcon p(\":/plain.png\");\n#endif\n#ifdef CORE_ONLY\n"
                               "QIcon c(\":/core.png\");\n#endif\n#ifdef Q_OS_WIN\n"
                               "QIcon w(\":/win.png\");\n#endif\n";

} // namespace

class BuildReadingTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test finds the rows by the test's name with _data added, so the two slots are renamed
    // together.
    void buildIsReadAsCMakeRunsIt_data();
    void buildIsReadAsCMakeRunsIt();
};

// The errors column must match the error lines in full and in order, so an empty list means that
// no error may appear. The said column is only searched for: a warning that a row does not list
// goes unnoticed.
void BuildReadingTest::buildIsReadAsCMakeRunsIt_data()
{
    QTest::addColumn<Files>("files");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("errors");
    QTest::addColumn<QStringList>("said"); // what a warning or note must say

    QTest::newRow("include() of a .cmake file") << IncludedCMakeFiles(
        "QIcon a(\":/images/logo.png\");\nQIcon b(\":/more/images/logo.png\");\n")
                                                << QStringList() << QStringList() << QStringList();
    // The text QIcon b(" takes nine columns, so a reference is placed at its first character after
    // the quote, column 10.
    QTest::newRow("include() of a .cmake file, broken")
        << IncludedCMakeFiles("QIcon a(\":/images/logo.png\");\nQIcon b(\":/images/gone.png\");\n")
        << QStringList()
        << QStringList { QStringLiteral("main.cpp:2:10: error: missing 'qrc:/images/gone.png' "
                                        "(code \":/images/gone.png\")") }
        << QStringList();

    // This row alone passes --orphans. Main.qml uses Card.qml only as a type, and the test method
    // accepts no "unused resource" line, so that use has to count.
    QTest::newRow("a list handed up with PARENT_SCOPE")
        << ListsHandedUp("QUrl u(\"qrc:/App/view/Main.qml\");\n")
        << QStringList { QStringLiteral("--orphans") } << QStringList() << QStringList();
    // The code already spells the address with qrc:/, so the message ends in a plain "(code)";
    // where the code writes ":/", its own spelling is quoted as well.
    QTest::newRow("a list handed up with PARENT_SCOPE, broken")
        << ListsHandedUp("QUrl u(\"qrc:/App/view/Gone.qml\");\n") << QStringList()
        << QStringList { QStringLiteral(
               "main.cpp:1:9: error: missing 'qrc:/App/view/Gone.qml' (code)") }
        << QStringList();

    QTest::newRow("a target named in the branches of if()")
        << TargetNamedInBranches("QIcon i(\":/icon.png\");\n") << QStringList() << QStringList()
        << QStringList();
    QTest::newRow("a target named in the branches of if(), broken")
        << TargetNamedInBranches("QIcon i(\":/gone.png\");\n") << QStringList()
        << QStringList { QStringLiteral(
               "main.cpp:1:10: error: missing 'qrc:/gone.png' (code \":/gone.png\")") }
        << QStringList();

    // The name ":/gen/a.png" in main.cpp gives no error, since the bundle that may hold it is
    // unknown; the target gets one message instead.
    QTest::newRow("a .qrc made at configure time")
        << MadeAtConfigureTime("QFile w(\":/w/w.txt\");\n") << QStringList() << QStringList()
        << QStringList { QStringLiteral(
               "'app' names 1 resource in its code, but it bundles 'generated.qrc', which "
               "execute_process() at CMakeLists.txt:4 makes when the build runs") };
    // The unknown bundle of app does not excuse writer, whose own bundle can be read in full.
    QTest::newRow("a .qrc made at configure time, broken")
        << MadeAtConfigureTime("QFile w(\":/w/gone.txt\");\n") << QStringList()
        << QStringList { QStringLiteral(
               "writer.cpp:1:10: error: missing 'qrc:/w/gone.txt' (code \":/w/gone.txt\")") }
        << QStringList();

    // The tags before the file name in app.qrc take 33 columns, which places the note at column
    // 34. The code's reference to the same file is no error either.
    QTest::newRow("a folder that the build fetches")
        << FetchedFolder("QIcon a(\":/third_party/icons/a.svg\");\nQIcon b(\":/own.svg\");\n")
        << QStringList() << QStringList()
        << QStringList { QStringLiteral("app.qrc:1:34: note: 'third_party/icons/a.svg' is not "
                                        "fetched yet: the build fetches "
                                        "'third_party/icons'") };
    QTest::newRow("a folder that the build fetches, broken")
        << FetchedFolder("QIcon b(\":/gone.svg\");\n") << QStringList()
        << QStringList { QStringLiteral(
               "main.cpp:1:10: error: missing 'qrc:/gone.svg' (code \":/gone.svg\")") }
        << QStringList();

    // Without --tests, the missing bundle of test_gui does not count against the library's code.
    QTest::newRow("a test that links a library")
        << TestsLinkingALibrary("QIcon c(\":/icons/cursor.svg\");\n") << QStringList()
        << QStringList() << QStringList();
    QTest::newRow("a test that links a library, broken")
        << TestsLinkingALibrary("QIcon c(\":/icons/gone.svg\");\n") << QStringList()
        << QStringList { QStringLiteral(
               "gui/cursor.cpp:1:10: error: missing 'qrc:/icons/gone.svg' (code "
               "\":/icons/gone.svg\")") }
        << QStringList();
    // The same project as two rows above: the icon that app bundles is now an error, because
    // test_gui links the library without it.
    QTest::newRow("a test that links a library, --tests")
        << TestsLinkingALibrary("QIcon c(\":/icons/cursor.svg\");\n")
        << QStringList { QStringLiteral("--tests") }
        << QStringList { QStringLiteral(
               "gui/cursor.cpp:1:10: error: missing 'qrc:/icons/cursor.svg' (code "
               "\":/icons/cursor.svg\")") }
        << QStringList();

    // CORE_ONLY is the library's own: the application's code may or may not see it, so what it
    // names there is checked.
    QTest::newRow("the build's definitions")
        << CompileDefinitions(definedCode) << QStringList()
        << QStringList { QStringLiteral(
               "main.cpp:8:10: error: missing 'qrc:/core.png' (code \":/core.png\")") }
        << QStringList { QStringLiteral("main.cpp:5:10: warning: unverified 'qrc:/plain.png' (code "
                                        "\":/plain.png\"; off: SHOW_SPLASH is defined)"),
               QStringLiteral("main.cpp:11:10: warning: unverified 'qrc:/win.png' (code "
                              "\":/win.png\"; off on linux)") };
    // SHOW_SPLASH is defined, so the reference inside the #ifdef is live and its absence is an
    // error, not an unverified warning.
    QTest::newRow("the build's definitions, broken")
        << CompileDefinitions(
               "#ifdef SHOW_SPLASH\nQIcon s(\":/gone.png\");\n#endif\nQIcon t(\":/splash.png\");\n")
        << QStringList()
        << QStringList { QStringLiteral(
               "main.cpp:2:10: error: missing 'qrc:/gone.png' (code \":/gone.png\")") }
        << QStringList();
    QTest::newRow("the build's definitions, on windows")
        << CompileDefinitions(definedCode)
        << QStringList { QStringLiteral("--platform"), QStringLiteral("windows") }
        << QStringList { QStringLiteral(
                             "main.cpp:8:10: error: missing 'qrc:/core.png' (code \":/core.png\")"),
               QStringLiteral(
                   "main.cpp:11:10: error: missing 'qrc:/win.png' (code \":/win.png\")") }
        << QStringList();
    QTest::newRow("a project header's macros")
        << HeaderMacros("#include \"features.h\"\n#ifdef WITH_SPLASH\nQIcon s(\":/splash.png\");\n"
                        "#else\nQIcon p(\":/plain.png\");\n#endif\n")
        << QStringList() << QStringList()
        << QStringList { QStringLiteral("src/main.cpp:5:10: warning: unverified 'qrc:/plain.png' "
                                        "(code \":/plain.png\"; off: WITH_SPLASH is defined)") };
    QTest::newRow("a project header's macros, broken")
        << HeaderMacros("#include \"features.h\"\n#ifdef WITH_SPLASH\nQIcon s(\":/gone.png\");\n"
                        "#endif\nQIcon t(\":/splash.png\");\n")
        << QStringList()
        << QStringList { QStringLiteral(
               "src/main.cpp:3:10: error: missing 'qrc:/gone.png' (code \":/gone.png\")") }
        << QStringList();
    QTest::newRow("qmake's DEFINES")
        << QmakeDefines("#ifndef SHOW_SPLASH\nQIcon p(\":/plain.png\");\n#else\n"
                        "QIcon s(\":/splash.png\");\n#endif\n")
        << QStringList() << QStringList()
        << QStringList { QStringLiteral("main.cpp:2:10: warning: unverified 'qrc:/plain.png' (code "
                                        "\":/plain.png\"; off: SHOW_SPLASH is defined)") };
    QTest::newRow("qmake's DEFINES, on windows")
        << QmakeDefines("QIcon s(\":/splash.png\");\n#ifndef ON_WINDOWS\n"
                        "QIcon u(\":/unix.png\");\n#endif\n")
        << QStringList { QStringLiteral("--platform"), QStringLiteral("windows") } << QStringList()
        << QStringList { QStringLiteral("main.cpp:3:10: warning: unverified 'qrc:/unix.png' (code "
                                        "\":/unix.png\"; off: ON_WINDOWS is defined)") };
    QTest::newRow("qmake's DEFINES, broken")
        << QmakeDefines("#ifdef SHOW_SPLASH\nQIcon s(\":/gone.png\");\n#endif\n"
                        "QIcon t(\":/splash.png\");\n")
        << QStringList()
        << QStringList { QStringLiteral(
               "main.cpp:2:10: error: missing 'qrc:/gone.png' (code \":/gone.png\")") }
        << QStringList();

    // Names the registered folder itself as well as a file below it; neither is in app.qrc, and
    // neither may be an error.
    QTest::newRow("a bundle registered at run time")
        << RegisteredAtRunTime("QIcon a(\":/logo.png\");\nQDir d(u\":/theme\"_s);\n"
                               "QIcon b(\":/theme/mute.svg\");\n")
        << QStringList() << QStringList() << QStringList();
    // The folder ":/themes" only begins with the same letters as the registered "/theme", so it
    // has to be matched by whole folder names and not as a text prefix.
    QTest::newRow("a bundle registered at run time, broken")
        << RegisteredAtRunTime("QIcon a(\":/logo.png\");\nQIcon b(\":/themes/mute.svg\");\n")
        << QStringList()
        << QStringList { QStringLiteral(
               "main.cpp:2:10: error: missing 'qrc:/themes/mute.svg' (code "
               "\":/themes/mute.svg\")") }
        << QStringList();

    // The code names the folder ":/i18n" and one file in it, though no .qrc lists either. The
    // message from error() has to be passed on too.
    QTest::newRow("qmake's embedded translations")
        << EmbeddedTranslations("QIcon a(\":/logo.png\");\nQDirIterator it(\":/i18n\");\n"
                                "t.load(\":/i18n/app_fr.qm\");\n")
        << QStringList() << QStringList()
        << QStringList { QStringLiteral(
               "qmake stops here (Place the SDK in sdk); read on past it") };
    // No app_it.ts is listed in TRANSLATIONS, so its .qm is missing even though the folder is
    // known.
    QTest::newRow("qmake's embedded translations, broken")
        << EmbeddedTranslations("QIcon a(\":/logo.png\");\nt.load(\":/i18n/app_it.qm\");\n")
        << QStringList()
        << QStringList { QStringLiteral("main.cpp:2:9: error: missing 'qrc:/i18n/app_it.qm' (code "
                                        "\":/i18n/app_it.qm\")") }
        << QStringList();

    // The one error is the test's own, for a file in no bundle. The name ":/words.txt" in main.cpp
    // is none, although test.qrc lacks it, because app bundles it. The absent made.js is only
    // reported as not built yet.
    QTest::newRow("what the build makes")
        << MadeByTheBuild("QIcon a(\":/logo.png\");\nQFile w(\":/words.txt\");\n") << QStringList()
        << QStringList { QStringLiteral("tst_app.cpp:1:10: error: missing 'qrc:/data/sample.txt' "
                                        "(code \":/data/sample.txt\")") }
        << QStringList { QStringLiteral("'made.js' is not built yet") };

    QTest::newRow("a .qrc written into the build folder")
        << WrittenTranslations("QFile f(\":/tr/de.qm\");\n") << QStringList() << QStringList()
        << QStringList { QStringLiteral("'tr/de.qm' is not built yet") };
    // Passing true puts the target ahead of the code that writes its .qrc; the outcome has to be
    // the same as in the row before.
    QTest::newRow("a .qrc written into the build folder after a target names it")
        << WrittenTranslations("QFile f(\":/tr/de.qm\");\n", true) << QStringList() << QStringList()
        << QStringList { QStringLiteral("'tr/de.qm' is not built yet") };
    // Only de.ts is translated, so the written bundle holds de.qm and nothing for "fr".
    QTest::newRow("a .qrc written into the build folder, broken")
        << WrittenTranslations("QFile f(\":/tr/fr.qm\");\n") << QStringList()
        << QStringList { QStringLiteral(
               "main.cpp:1:10: error: missing 'qrc:/tr/fr.qm' (code \":/tr/fr.qm\")") }
        << QStringList();

    // Two names in the code lead to one warning that counts them, and to no error for either.
    QTest::newRow("a target with no bundle")
        << NoBundle("QIcon a(\":/a.png\");\nQIcon b(\":/b.png\");\n") << QStringList()
        << QStringList()
        << QStringList { QStringLiteral("CMakeLists.txt: warning: 'app' names 2 resources in its "
                                        "code, but no bundle of its own or of what it links was "
                                        "found") };
}

void BuildReadingTest::buildIsReadAsCMakeRunsIt()
{
    // QFETCH is a macro and would split its arguments at the comma inside the pair's type, which
    // the alias Files hides.
    QFETCH(Files, files);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, errors);
    QFETCH(QStringList, said);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const auto& [path, bytes] : std::as_const(files))
        QVERIFY(WriteFile(dir.filePath(path), bytes));
    // The tool runs inside the project folder with "." as its project, so its messages give
    // relative paths and the expected texts need not know the temporary folder.
    const Result result = RunTessary(
        QStringList { QStringLiteral("--project"), QStringLiteral(".") } + arguments, dir.path());
    // Holds for the broken rows too: in these runs a finding does not change the exit status, so a
    // value other than 0, or the -1 of a crash, means that the run itself failed.
    QCOMPARE(result.status, 0);
    const QStringList lines = OutputLines(result.err);
    // Compares whole lines in order, so one error too many fails a row just as a missing one does.
    QCOMPARE(lines.filter(QLatin1String(": error: ")), errors);
    // Nothing in a project read right is unused, not even the qmldir of its QML module.
    QCOMPARE(lines.filter(QLatin1String("unused resource")), QStringList());
    // A failure prints the tool's entire stderr, as the text that was sought may have appeared in
    // another wording.
    for (const QString& text : std::as_const(said))
        QVERIFY2(result.err.contains(text), qPrintable(result.err));
}

// Runs with a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(BuildReadingTest)

#include "tst_buildreading.moc"
