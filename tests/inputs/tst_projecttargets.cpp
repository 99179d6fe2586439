/*
 * Writes small qmake and CMake projects to a temporary folder, has DiscoverProject read them, and
 * checks which resources and code each target ends up with. A data row pairs the files of one
 * project with the lines expected for its targets. The test method writes the files, runs the
 * discovery once and passes the findings to Describe, which asks FindingsOfTarget for the share of
 * each executable and turns it into one line of text. The comparison is of whole lists, so the
 * order of the targets counts as well as their contents.
 */
#include "cli/projects.h"
#include "inputs/project/project.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Orvanta::Tessary::Tool;

namespace {

using Files = QVector<QPair<QString, QByteArray>>;

// Each executable as "name: qrc ... | listed ... | code ...", its bundle with what it links, the
// paths relative to @p root; each library as "name (library)".
QStringList Describe(const ProjectFindings& findings, const QString& root)
{
    const QDir top(root);
    // Gives "-" for an empty list, so that a line of the expected text shows plainly that nothing
    // was found.
    const auto relative = [&](const QStringList& paths) {
        QStringList shown;
        for (const QString& path : paths)
            shown.append(top.relativeFilePath(path));
        return shown.isEmpty() ? QStringLiteral("-") : shown.join(QLatin1Char(' '));
    };
    QStringList described;
    for (int i = 0; i < findings.targets.size(); ++i) {
        const ProjectTarget& target = findings.targets.at(i);
        // A library gets its name alone. Its files show up in the lines of the executables that
        // link it, which is where the rows check them.
        if (!target.executable) {
            described.append(target.name + QStringLiteral(" (library)"));
            continue;
        }
        // The target is chosen by its index in findings.targets, so the loop counts instead of
        // iterating over the values. The result takes in what linked libraries bring along:
        // alpha's line below holds shared/shared.qrc.
        const ProjectFindings own = FindingsOfTarget(findings, i);
        QStringList listed;
        for (const ListedResource& resource : own.listed)
            listed.append(resource.entry.url);
        // One arg() call with all four strings fills the places in a single pass. Chained calls
        // would look for place markers again inside a name or path already put in.
        described.append(
            QStringLiteral("%1: qrc %2 | listed %3 | code %4")
                .arg(target.name, relative(own.qrcFiles),
                    listed.isEmpty() ? QStringLiteral("-") : listed.join(QLatin1Char(' ')),
                    relative(own.codeFiles)));
    }
    return described;
}

} // namespace

// Holds a single test that Qt Test runs once for each row of its data function. The two are tied
// together by name, so renaming one without the other would leave the test without its rows.
class ProjectTargetsTest : public QObject {
    Q_OBJECT

private slots:
    void eachExecutableGetsWhatItsBuildAttaches_data();
    void eachExecutableGetsWhatItsBuildAttaches();
};

// To add a case, write the files with paths relative to the project's root, then one line per
// target in the form that Describe gives, in the order of discovery.
void ProjectTargetsTest::eachExecutableGetsWhatItsBuildAttaches_data()
{
    QTest::addColumn<Files>("files");
    QTest::addColumn<QStringList>("targets");
    // An empty resource collection is enough, since these rows ask only which target a .qrc file
    // belongs to. It names no resource, so "listed" stays "-" wherever this is the only source.
    const QByteArray qrc = "<RCC/>";

    // No SUBDIRS names alpha.pro or beta.pro, yet both are found beside top.pro, which itself
    // makes no target. alpha takes its name from its file, while beta is called "second" after its
    // TARGET and counts as an application without a TEMPLATE. Through -lshared alpha also gets the
    // library's .qrc, and shared.cpp too, though shared.pro never lists it.
    QTest::newRow("qmake applications of one folder, one linking a library of a subdirs tree")
        << Files { { QStringLiteral("top.pro"), "TEMPLATE = subdirs\nSUBDIRS = shared\n" },
               { QStringLiteral("alpha.pro"),
                   "TEMPLATE = app\nSOURCES += alpha.cpp\nRESOURCES += alpha.qrc\n"
                   "LIBS += -L$$OUT_PWD/shared -lshared\n" },
               { QStringLiteral("beta.pro"),
                   "TARGET = second\nSOURCES = beta.cpp\nRESOURCES += beta.qrc\n" },
               { QStringLiteral("shared/shared.pro"), "TEMPLATE = lib\nRESOURCES += shared.qrc\n" },
               { QStringLiteral("alpha.cpp"), "" }, { QStringLiteral("beta.cpp"), "" },
               { QStringLiteral("shared/shared.cpp"), "" }, { QStringLiteral("alpha.qrc"), qrc },
               { QStringLiteral("beta.qrc"), qrc }, { QStringLiteral("shared/shared.qrc"), qrc } }
        << QStringList { QStringLiteral(
                             "alpha: qrc alpha.qrc shared/shared.qrc | listed - | code alpha.cpp "
                             "shared/shared.cpp"),
               QStringLiteral("second: qrc beta.qrc | listed - | code beta.cpp"),
               QStringLiteral("shared (library)") };

    // ProGuard rule files share the .pro suffix with qmake projects. One here holds only a comment
    // and the other is empty, so neither may appear as a target next to app.
    QTest::newRow("a .pro file that builds nothing makes no target") << Files {
        { QStringLiteral("app.pro"), "SOURCES += main.cpp\nRESOURCES += app.qrc\n" },
        { QStringLiteral("android/proguard-rules.pro"), "# Keep the classes that JNI uses.\n" },
        { QStringLiteral("android/consumer-rules.pro"), "" }, { QStringLiteral("main.cpp"), "" },
        { QStringLiteral("app.qrc"), qrc }
    } << QStringList { QStringLiteral("app: qrc app.qrc | listed - | code main.cpp") };

    // Both executables get qrc:/c/logo.png from the library, with its PREFIX /c in the address.
    // The viewer's own resource has no PREFIX and lands at the root, while the module with URI
    // Editor puts its file under /Editor and adds a qmldir that the project does not contain.
    // Qt6::Quick is no target of the project and adds nothing.
    QTest::newRow("CMake executables that link one library")
        << Files { { QStringLiteral("CMakeLists.txt"),
                       "add_library(common STATIC common.cpp)\n"
                       "qt_add_resources(common \"common\" PREFIX /c FILES logo.png)\n"
                       "add_executable(viewer viewer.cpp)\n"
                       "qt_add_resources(viewer \"viewer\" FILES viewer.qml)\n"
                       "target_link_libraries(viewer PRIVATE common Qt6::Quick)\n"
                       "qt_add_executable(editor editor.cpp)\n"
                       "qt_add_qml_module(editor URI Editor QML_FILES Editor.qml)\n"
                       "target_link_libraries(editor PUBLIC common)\n" },
               { QStringLiteral("common.cpp"), "" }, { QStringLiteral("viewer.cpp"), "" },
               { QStringLiteral("editor.cpp"), "" }, { QStringLiteral("logo.png"), "" },
               { QStringLiteral("viewer.qml"), "" }, { QStringLiteral("Editor.qml"), "" } }
        << QStringList { QStringLiteral("common (library)"),
               QStringLiteral(
                   "viewer: qrc - | listed qrc:/c/logo.png qrc:/viewer.qml | code common.cpp "
                   "viewer.cpp"),
               QStringLiteral("editor: qrc - | listed qrc:/c/logo.png qrc:/Editor/Editor.qml "
                              "qrc:/Editor/qmldir | code common.cpp editor.cpp") };

    // The function puts deeper folders first: for the root it finds a, goes into it, gets a/b
    // back, then appends a itself. The targets are therefore collected as "inner;outer", and app
    // exists only if that order comes out exactly. The expected lines name outer first, because
    // a/CMakeLists.txt adds it before going down to b.
    QTest::newRow("a function that walks the folders through their SUBDIRECTORIES")
        << Files { { QStringLiteral("CMakeLists.txt"),
                       "function(subdirs_of out dir)\n"
                       "  get_directory_property(found DIRECTORY \"${dir}\" SUBDIRECTORIES)\n"
                       "  foreach(sub IN LISTS found)\n"
                       "    subdirs_of(deeper \"${sub}\")\n"
                       "    list(APPEND ${out} ${deeper})\n"
                       "  endforeach()\n"
                       "  list(APPEND ${out} ${found})\n"
                       "  set(${out} ${${out}} PARENT_SCOPE)\n"
                       "endfunction()\n"
                       "add_subdirectory(a)\n"
                       "subdirs_of(all \"${CMAKE_CURRENT_SOURCE_DIR}\")\n"
                       "foreach(dir IN LISTS all)\n"
                       "  get_property(made DIRECTORY \"${dir}\" PROPERTY BUILDSYSTEM_TARGETS)\n"
                       "  list(APPEND every ${made})\n"
                       "endforeach()\n"
                       "if(every STREQUAL \"inner;outer\")\n"
                       "  add_executable(app main.cpp app.qrc)\n"
                       "  target_link_libraries(app PRIVATE ${every})\n"
                       "endif()\n" },
               { QStringLiteral("a/CMakeLists.txt"),
                   "add_library(outer STATIC outer.cpp)\nadd_subdirectory(b)\n" },
               { QStringLiteral("a/b/CMakeLists.txt"), "add_library(inner STATIC inner.cpp)\n" },
               { QStringLiteral("main.cpp"), "" }, { QStringLiteral("a/outer.cpp"), "" },
               { QStringLiteral("a/b/inner.cpp"), "" }, { QStringLiteral("app.qrc"), qrc } }
        << QStringList { QStringLiteral("outer (library)"), QStringLiteral("inner (library)"),
               QStringLiteral(
                   "app: qrc app.qrc | listed - | code main.cpp a/outer.cpp a/b/inner.cpp") };

    // The folder ext is named in .gitmodules but never written. Were its COPYING taken as absent,
    // FATAL_ERROR would end the run before add_subdirectory(sub) and no target would be found. In
    // sub, CMAKE_PROJECT_VERSION must still be the top project's 1.2.3, not the 9 of the nearer
    // project() call, or app would be missing.
    QTest::newRow("a check of a submodule not cloned yet, and the top project's version")
        << Files { { QStringLiteral(".gitmodules"),
                       "[submodule \"ext\"]\n\tpath = ext\n\turl = https://example.org/ext\n" },
               { QStringLiteral("CMakeLists.txt"),
                   "project(top VERSION 1.2.3)\n"
                   "if(NOT EXISTS \"${CMAKE_CURRENT_SOURCE_DIR}/ext/COPYING\")\n"
                   "  message(FATAL_ERROR \"clone the submodule\")\n"
                   "endif()\n"
                   "add_subdirectory(sub)\n" },
               { QStringLiteral("sub/CMakeLists.txt"),
                   "project(sub VERSION 9)\n"
                   "if(CMAKE_PROJECT_VERSION STREQUAL \"1.2.3\" AND CMAKE_PROJECT_VERSION_MINOR "
                   "EQUAL 2)\n"
                   "  add_executable(app main.cpp app.qrc)\n"
                   "endif()\n" },
               { QStringLiteral("sub/main.cpp"), "" }, { QStringLiteral("sub/app.qrc"), qrc } }
        << QStringList { QStringLiteral("app: qrc sub/app.qrc | listed - | code sub/main.cpp") };

    // The first argument of qt5_add_resources is a variable, not a target, and no executable here
    // uses EXTRA or MORE. So loose.qrc goes to both executables of the top folder but not to
    // three, which has tool.qrc from its own folder.
    QTest::newRow("a .qrc that names no target goes to the applications of its folder")
        << Files { { QStringLiteral("CMakeLists.txt"),
                       "add_executable(one one.cpp)\nadd_executable(two two.cpp)\n"
                       "qt5_add_resources(EXTRA loose.qrc)\nadd_subdirectory(tool)\n" },
               { QStringLiteral("tool/CMakeLists.txt"),
                   "add_executable(three three.cpp)\nqt5_add_resources(MORE tool.qrc)\n" },
               { QStringLiteral("one.cpp"), "" }, { QStringLiteral("two.cpp"), "" },
               { QStringLiteral("tool/three.cpp"), "" }, { QStringLiteral("loose.qrc"), qrc },
               { QStringLiteral("tool/tool.qrc"), qrc } }
        << QStringList { QStringLiteral("one: qrc loose.qrc | listed - | code one.cpp"),
               QStringLiteral("two: qrc loose.qrc | listed - | code two.cpp"),
               QStringLiteral("three: qrc tool/tool.qrc | listed - | code tool/three.cpp") };

    // The counterpart of the row before: both executables share a folder, but each .qrc reaches
    // add_executable as a source, so neither is handed to the neighbour.
    QTest::newRow("a .qrc among a target's sources, through a variable, is that target's")
        << Files { { QStringLiteral("CMakeLists.txt"),
                       "set(SOURCES main.cpp app.qrc)\nadd_executable(app ${SOURCES})\n"
                       "add_executable(other other.cpp other.qrc)\n" },
               { QStringLiteral("main.cpp"), "" }, { QStringLiteral("other.cpp"), "" },
               { QStringLiteral("app.qrc"), qrc }, { QStringLiteral("other.qrc"), qrc } }
        << QStringList { QStringLiteral("app: qrc app.qrc | listed - | code main.cpp"),
               QStringLiteral("other: qrc other.qrc | listed - | code other.cpp") };

    // REQUIRED makes EXIV2_FOUND true, so the FATAL_ERROR is not reached. The search for RAW is
    // optional, and its branch is followed too, so that the raw executable is reported.
    QTest::newRow("what pkg-config finds: a required module is there, another may be")
        << Files { { QStringLiteral("CMakeLists.txt"),
                       "find_package(PkgConfig)\npkg_check_modules(EXIV2 REQUIRED exiv2>=0.27)\n"
                       "if(NOT EXIV2_FOUND)\n  message(FATAL_ERROR \"no exiv2\")\nendif()\n"
                       "pkg_search_module(RAW libraw raw)\nif(RAW_FOUND)\n"
                       "  add_executable(raw raw.cpp raw.qrc)\nendif()\n"
                       "add_executable(app main.cpp app.qrc)\n" },
               { QStringLiteral("main.cpp"), "" }, { QStringLiteral("raw.cpp"), "" },
               { QStringLiteral("app.qrc"), qrc }, { QStringLiteral("raw.qrc"), qrc } }
        << QStringList { QStringLiteral("raw: qrc raw.qrc | listed - | code raw.cpp"),
               QStringLiteral("app: qrc app.qrc | listed - | code main.cpp") };

    // util has no CMakeLists.txt, so helper.cpp goes up to the top folder and counts for both one
    // and two, as common.h does. app/view.h stops at app, where three is built, and does not reach
    // the other two.
    QTest::newRow("code that no build lists belongs to the targets of the nearest folder above")
        << Files { { QStringLiteral("CMakeLists.txt"),
                       "add_executable(one one.cpp)\nadd_executable(two two.cpp)\n"
                       "add_subdirectory(app)\n" },
               { QStringLiteral("app/CMakeLists.txt"), "add_executable(three main.cpp)\n" },
               { QStringLiteral("one.cpp"), "" }, { QStringLiteral("two.cpp"), "" },
               { QStringLiteral("common.h"), "" }, { QStringLiteral("util/helper.cpp"), "" },
               { QStringLiteral("app/main.cpp"), "" }, { QStringLiteral("app/view.h"), "" } }
        << QStringList { QStringLiteral("one: qrc - | listed - | code common.h one.cpp "
                                        "util/helper.cpp"),
               QStringLiteral("two: qrc - | listed - | code common.h two.cpp util/helper.cpp"),
               QStringLiteral("three: qrc - | listed - | code app/main.cpp app/view.h") };
}

// Each row gets a fresh folder, so no file of one project can be discovered in another.
void ProjectTargetsTest::eachExecutableGetsWhatItsBuildAttaches()
{
    QFETCH(Files, files);
    QFETCH(QStringList, targets);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The temporary folder may be reached through a symbolic link. Using the resolved path for
    // writing, discovery and Describe keeps relativeFilePath from producing "../" paths when the
    // findings hold resolved ones.
    const QString root = QFileInfo(dir.path()).canonicalFilePath();
    // QFETCH makes a local copy that is not const. as_const keeps the loop from detaching the
    // shared vector.
    for (const auto& [path, bytes] : std::as_const(files)) {
        const QString file = root + QLatin1Char('/') + path;
        // Opening a QFile for writing creates the file but not its folder, so paths such as
        // a/b/inner.cpp need this first.
        QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // QCOMPARE wants the same type on both sides, and write() returns qint64. The file is
        // closed at the end of each round, so its bytes are on disk before the discovery starts.
        QCOMPARE(out.write(bytes), qint64(bytes.size()));
    }
    ProjectFindings findings;
    QString error;
    // The text in error becomes the message of the failed test, which tells a failed discovery
    // from a wrong result in the next line.
    QVERIFY2(DiscoverProject(root, findings, error), qPrintable(error));
    QCOMPARE(Describe(findings, root), targets);
}

// Runs without a GUI application, so no display is needed. The .moc file has to be included
// because the class with Q_OBJECT is declared in this source file.
QTEST_GUILESS_MAIN(ProjectTargetsTest)
#include "tst_projecttargets.moc"
