/*
 * Checks how a CMake build is read through the File API, mostly against builds that real cmake has
 * just configured. ConfiguredFixture lays a small project into a scratch folder and configures it.
 * ReadBuild then turns the reply into a BuildModel, and ExecutableBundles works out from that
 * model which .qrc files end up in which program. The first test writes its cache and reply by
 * hand, so it runs without cmake; the others skip themselves when cmake is not on PATH. Each test
 * owns its scratch folder, and nothing is shared between them.
 */
#include "inputs/project/fileapidataextractor.h"
#include "inputs/project/fileapireader.h"

#include "inputs/fileapireplies.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

using namespace Orvanta::Tessary::Tool;
using namespace FileApiReplies;

namespace {

// The files that a .qrc lists, as written.
QStringList ListedIn(const QString& qrc)
{
    QFile file(qrc);
    // A file that cannot be opened comes back as a single entry with its path, so the comparison
    // in the calling test fails and shows which .qrc was missing.
    if (!file.open(QIODevice::ReadOnly))
        return { QStringLiteral("cannot open ") + qrc };
    QStringList listed;
    QXmlStreamReader xml(&file);
    // atEnd() also turns true on malformed XML, so the loop ends there and the names read up to
    // that point are returned.
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("file"))
            listed.append(xml.readElementText());
    }
    return listed;
}

// Ask this before a ConfiguredFixture is made: its constructor already runs the configure.
bool CMakeOnPath()
{
    return !QStandardPaths::findExecutable(QStringLiteral("cmake")).isEmpty();
}

// A project laid into src of a scratch folder and configured into its b with real cmake.
struct ConfiguredFixture {
    // Removes the folder, with sources and build, when the fixture is destroyed, so paths in the
    // result are good only while the fixture lives.
    QTemporaryDir dir;
    FileApi::ConfigureResult result;

    // Asserts nothing itself. A failed configure stays in result, where the test decides between
    // skipping and failing.
    explicit ConfiguredFixture(const Files& files)
    {
        // Each key moves under src, so lib/CMakeLists.txt becomes src/lib/CMakeLists.txt and the
        // build in b lies beside the sources, not among them.
        Files laid;
        for (auto file = files.cbegin(); file != files.cend(); ++file)
            laid[QStringLiteral("src/") + file.key()] = file.value();
        Lay(dir.path(), laid);
        // The last argument is a limit in milliseconds, here two minutes.
        result = FileApi::Configure(
            dir.path() + QStringLiteral("/src"), dir.path() + QStringLiteral("/b"), 120000);
    }
    // Whether the configure failed for want of @p package alone.
    bool Lacks(const QString& package) const
    {
        // Goes by CMake's text: the error must come from find_package() and hold the name as a
        // substring, so "Qt6" also matches a message about Qt6Core. An error from another command
        // is not a lack, and the test then fails instead of skipping.
        return !result.ok && result.firstError.contains(QStringLiteral("(find_package):"))
            && result.firstError.contains(package);
    }
};

} // namespace

// Builds that real cmake configures, read through the File API as the tool reads them.
class FileApiConfigureTest : public QObject {
    Q_OBJECT

private slots:
    void buildWithoutReplySaysWhatToRun();
    void configuredProjectGivesTargetsAndBundles();
    void qmlModulesBundleTheirGeneratedQrcFiles();
    void failedConfigureQuotesCMakesFirstError();
};

// Takes one build folder through the three states in turn: empty is NotABuild, a cache without a
// reply is NoReply, and a laid reply is Ready. The steps build on the files of those before, so
// their order matters.
void FileApiConfigureTest::buildWithoutReplySaysWhatToRun()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The expected texts below hold whole paths, and a scratch folder can itself be reached
    // through a symbolic link, so the root is resolved first.
    const QString root = QFileInfo(dir.path()).canonicalFilePath();
    const QString build = root + QStringLiteral("/b");
    QVERIFY(QDir().mkpath(build));
    BuildModel model;
    QStringList notes;
    QString error;
    QCOMPARE(FileApi::ReadBuild(build, model, notes, error), FileApi::ReplyState::NotABuild);
    QVERIFY2(error.contains(QStringLiteral("no CMakeCache.txt")), qPrintable(error));

    // The space in "my src" is deliberate: the suggested command must quote that path, while the
    // build path, which has none, stays bare.
    Write(build + QStringLiteral("/CMakeCache.txt"),
        "CMAKE_HOME_DIRECTORY:INTERNAL=" + root.toUtf8() + "/my src\n");
    QCOMPARE(FileApi::ReadBuild(build, model, notes, error), FileApi::ReplyState::NoReply);
    QVERIFY2(error.endsWith(QStringLiteral("re-run cmake on the build folder: cmake -S '%1/my "
                                           "src' -B %2")
                                .arg(root, build)),
        qPrintable(error));
    // The source that a cache names is the build's own text, and is shown only when plain.
    Write(build + QStringLiteral("/CMakeCache.txt"),
        "CMAKE_HOME_DIRECTORY:INTERNAL=" + root.toUtf8() + "/src\x1b]0;x\x07\n");
    // The cached source now holds an escape and a bell character, so the command drops -S and its
    // path and names the build folder alone.
    QCOMPARE(FileApi::RerunCommand(build), QStringLiteral("cmake ") + build);

    QVERIFY2(FileApi::WriteQuery(build, error), qPrintable(error));
    QCOMPARE(FileApi::QueryFile(build),
        build + QStringLiteral("/.cmake/api/v1/query/client-tessary/codemodel-v2"));
    // The line above compares only the path; this one shows that WriteQuery really put a file
    // there.
    QVERIFY(QFileInfo(FileApi::QueryFile(build)).isFile());

    // A reply that a later, failed configure left behind is read, and said to be stale.
    Files files = WholeReply();
    // Gives the project a script whose time can be moved past that of the reply.
    files[QStringLiteral("src/lib/CMakeLists.txt")] = "add_library(core STATIC core.cpp)\n";
    Lay(root, files);
    QFile script(root + QStringLiteral("/src/lib/CMakeLists.txt"));
    QVERIFY(script.open(QIODevice::ReadWrite));
    // The reply was laid a moment ago, and the two times could be equal. A minute ahead makes the
    // script newer beyond doubt. setFileTime() needs the file open.
    QVERIFY(script.setFileTime(
        QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    script.close();
    // Leaves only the notes of the next call for the exact comparison below.
    notes.clear();
    QCOMPARE(FileApi::ReadBuild(build, model, notes, error, { false, 1000 }),
        FileApi::ReplyState::Ready);
    QCOMPARE(model.targets.size(), 4);
    // Staleness is a note and not an error: the state above is still Ready and the model is
    // filled.
    QCOMPARE(notes,
        QStringList { QStringLiteral("%1/src/lib/CMakeLists.txt changed after CMake last wrote the "
                                     "build's File API reply, which may be stale: re-run cmake on "
                                     "the build folder: cmake %2")
                          .arg(root, build) });
}

// One project holds each way in which a .qrc can reach a program. app has a generated and a
// handwritten one, core brings one of each through linking, unit has none but what core brings,
// and plugin has one that must reach neither program.
void FileApiConfigureTest::configuredProjectGivesTargetsAndBundles()
{
    const Files files {
        { QStringLiteral("CMakeLists.txt"),
            "cmake_minimum_required(VERSION 3.16)\nproject(fixture LANGUAGES CXX)\n"
            "find_package(Qt6 REQUIRED COMPONENTS Core)\nset(CMAKE_AUTORCC ON)\n"
            "enable_testing()\nadd_subdirectory(lib)\n"
            "qt_add_executable(app main.cpp)\n"
            "qt_add_resources(app \"img\" PREFIX / FILES a.png)\n"
            "target_sources(app PRIVATE x.qrc)\ntarget_link_libraries(app PRIVATE core)\n"
            "add_executable(unit unit.cpp)\ntarget_link_libraries(unit PRIVATE core)\n"
            "add_test(NAME unit COMMAND unit)\n"
            "add_library(plugin MODULE plugin.cpp plugin.qrc)\nadd_dependencies(app plugin)\n" },
        { QStringLiteral("lib/CMakeLists.txt"),
            "add_library(core STATIC core.cpp core.qrc)\n"
            "target_link_libraries(core PUBLIC Qt6::Core)\n"
            "qt_add_resources(core \"lres\" PREFIX /lib FILES l.txt)\n" },
        { QStringLiteral("main.cpp"), "int main() {}\n" },
        { QStringLiteral("unit.cpp"), "int main() {}\n" },
        { QStringLiteral("plugin.cpp"), "void f() {}\n" },
        { QStringLiteral("lib/core.cpp"), "void g() {}\n" },
        { QStringLiteral("a.png"), "png" },
        { QStringLiteral("lib/l.txt"), "l" },
        { QStringLiteral("x.qrc"), "<RCC><qresource><file>main.cpp</file></qresource></RCC>" },
        { QStringLiteral("plugin.qrc"),
            "<RCC><qresource><file>plugin.cpp</file></qresource></RCC>" },
        { QStringLiteral("lib/core.qrc"),
            "<RCC><qresource><file>core.cpp</file></qresource></RCC>" },
    };
    if (!CMakeOnPath())
        QSKIP("cmake is not on PATH");
    const ConfiguredFixture fixture(files);
    // Must come before the check of ok: without Qt6 the configure has failed too, and that is a
    // reason to skip, not a failure.
    if (fixture.Lacks(QStringLiteral("Qt6")))
        QSKIP(qPrintable(QStringLiteral("CMake finds no Qt6: ") + fixture.result.firstError));
    QVERIFY2(fixture.result.ok, qPrintable(fixture.result.firstError));
    const QString root = QFileInfo(fixture.dir.path()).canonicalFilePath();
    BuildModel model;
    QStringList notes;
    QString error;
    QCOMPARE(FileApi::ReadBuild(fixture.result.buildDir, model, notes, error),
        FileApi::ReplyState::Ready);
    QVERIFY2(notes.isEmpty(), qPrintable(notes.join(QLatin1Char('\n'))));
    // An unknown name gives a default BuildTarget with an empty name. projectLinks and the
    // app_autogen check below rely on that.
    const auto target = [&](const QString& name) {
        const auto found = std::find_if(model.targets.cbegin(), model.targets.cend(),
            [&](const BuildTarget& one) { return one.name == name; });
        return found == model.targets.cend() ? BuildTarget() : *found;
    };
    // Keeps, in order, the links that name a target of the model. Others, such as libraries
    // imported from Qt, fall away, so the comparisons do not depend on them.
    const auto projectLinks = [&](const BuildTarget& of) {
        QStringList links = of.links;
        links.erase(std::remove_if(links.begin(), links.end(),
                        [&](const QString& link) { return target(link).name.isEmpty(); }),
            links.end());
        return links;
    };
    using Kind = BuildTarget::Kind;
    const BuildTarget app = target(QStringLiteral("app"));
    QCOMPARE(app.kind, Kind::Executable);
    QCOMPARE(app.script, root + QStringLiteral("/src/CMakeLists.txt"));
    QCOMPARE(app.folder, root + QStringLiteral("/src"));
    QCOMPARE(app.artifacts, QStringList { root + QStringLiteral("/b/app") });
    QVERIFY(!app.test);
    // The .qrc that qt_add_resources() writes is no source of the target: rcc's output from it
    // is, and a static library's is the source of an object library that the library's users
    // link. A module library that the program only depends on is not linked.
    QCOMPARE(Relative(root, app.qrcFiles), QStringLiteral("b/.rcc/img.qrc src/x.qrc"));
    QVERIFY(app.sources.contains(root + QStringLiteral("/b/.rcc/qrc_img.cpp")));
    QCOMPARE(projectLinks(app),
        (QStringList { QStringLiteral("core"), QStringLiteral("core_resources_1") }));
    const BuildTarget unit = target(QStringLiteral("unit"));
    QVERIFY(unit.test);
    // The script links unit to core alone, so core_resources_1 must have come through core.
    QCOMPARE(projectLinks(unit), projectLinks(app));
    const BuildTarget core = target(QStringLiteral("core"));
    QCOMPARE(core.kind, Kind::StaticLibrary);
    QCOMPARE(core.script, root + QStringLiteral("/src/lib/CMakeLists.txt"));
    // lres.qrc is missing here on purpose: it belongs to core_resources_1, checked next.
    QCOMPARE(Relative(root, core.qrcFiles), QStringLiteral("src/lib/core.qrc"));
    const BuildTarget resources = target(QStringLiteral("core_resources_1"));
    QCOMPARE(resources.kind, Kind::ObjectLibrary);
    QCOMPARE(Relative(root, resources.qrcFiles), QStringLiteral("b/lib/.rcc/lres.qrc"));
    QCOMPARE(target(QStringLiteral("plugin")).kind, Kind::ModuleLibrary);
    // An empty name means that the model has no such target: AUTORCC's helper is left out.
    QCOMPARE(target(QStringLiteral("app_autogen")).name, QString());

    QStringList bundles;
    for (const ExecutableBundle& bundle : ExecutableBundles(model))
        bundles.append(QStringLiteral("%1: generated %2; listed %3")
                           .arg(bundle.executable, Relative(root, bundle.generated),
                               Relative(root, bundle.listed)));
    // app has its own img.qrc and x.qrc before those that core brings, and unit has only core's
    // two. plugin.qrc is in neither, since add_dependencies() orders a build and links nothing.
    QCOMPARE(bundles,
        (QStringList { QStringLiteral("app: generated b/.rcc/img.qrc b/lib/.rcc/lres.qrc; listed "
                                      "src/x.qrc src/lib/core.qrc"),
            QStringLiteral("unit: generated b/lib/.rcc/lres.qrc; listed src/lib/core.qrc") }));
    QCOMPARE(ListedIn(root + QStringLiteral("/b/.rcc/img.qrc")),
        QStringList { root + QStringLiteral("/src/a.png") });
    QCOMPARE(ListedIn(root + QStringLiteral("/b/lib/.rcc/lres.qrc")),
        QStringList { root + QStringLiteral("/src/lib/l.txt") });
    QVERIFY(model.madeFiles.contains(root + QStringLiteral("/b/.rcc/img.qrc")));
    QVERIFY(!model.madeFiles.contains(root + QStringLiteral("/src/x.qrc")));
}

// app links modplugin and never names mod, yet the files of mod must turn up in app's bundle.
void FileApiConfigureTest::qmlModulesBundleTheirGeneratedQrcFiles()
{
    const Files files {
        { QStringLiteral("CMakeLists.txt"),
            "cmake_minimum_required(VERSION 3.16)\nproject(fixture LANGUAGES CXX)\n"
            "find_package(Qt6 REQUIRED COMPONENTS Core Qml)\nset(CMAKE_AUTOMOC ON)\n"
            "qt_add_library(mod STATIC)\n"
            "qt_add_qml_module(mod URI Mod VERSION 1.0 QML_FILES mod/Thing.qml)\n"
            "qt_add_executable(app main.cpp)\n"
            "qt_add_qml_module(app URI App VERSION 1.0 QML_FILES Main.qml RESOURCES a.png)\n"
            "target_link_libraries(app PRIVATE modplugin)\n" },
        { QStringLiteral("main.cpp"), "int main() {}\n" },
        { QStringLiteral("Main.qml"), "import QtQml\nQtObject {}\n" },
        { QStringLiteral("mod/Thing.qml"), "import QtQml\nQtObject {}\n" },
        { QStringLiteral("a.png"), "png" },
    };
    if (!CMakeOnPath())
        QSKIP("cmake is not on PATH");
    const ConfiguredFixture fixture(files);
    if (fixture.Lacks(QStringLiteral("Qt6Qml")))
        QSKIP(qPrintable(QStringLiteral("CMake finds no Qt6Qml: ") + fixture.result.firstError));
    QVERIFY2(fixture.result.ok, qPrintable(fixture.result.firstError));
    const QString root = QFileInfo(fixture.dir.path()).canonicalFilePath();
    BuildModel model;
    QStringList notes;
    QString error;
    QCOMPARE(FileApi::ReadBuild(fixture.result.buildDir, model, notes, error),
        FileApi::ReplyState::Ready);
    QVERIFY2(notes.isEmpty(), qPrintable(notes.join(QLatin1Char('\n'))));
    const QVector<ExecutableBundle> bundles = ExecutableBundles(model);
    QCOMPARE(bundles.size(), 1);
    QCOMPARE(bundles.first().executable, QStringLiteral("app"));
    // The project has no handwritten .qrc, so everything must come from generated ones.
    QCOMPARE(bundles.first().listed, QStringList());
    // Which .qrc files Qt writes differs between its versions; what they list together does not.
    QStringList listed;
    for (const QString& qrc : bundles.first().generated) {
        QVERIFY2(qrc.startsWith(root + QStringLiteral("/b/.rcc/"))
                || qrc.startsWith(root + QStringLiteral("/b/.qt/rcc/")),
            qPrintable(qrc));
        listed += ListedIn(qrc);
    }
    for (const QString& file : { QStringLiteral("src/Main.qml"), QStringLiteral("src/a.png"),
             QStringLiteral("src/mod/Thing.qml") })
        QVERIFY2(listed.contains(root + QLatin1Char('/') + file),
            qPrintable(file + QStringLiteral(" not in ") + listed.join(QLatin1Char(' '))));
    // Each module's qmldir, which Qt writes into the build.
    QCOMPARE(std::count_if(listed.cbegin(), listed.cend(),
                 [&](const QString& file) {
                     // Exactly two, one for Mod and one for App: a module missing or bundled twice
                     // changes the count.
                     return file.startsWith(root + QStringLiteral("/b/"))
                         && file.endsWith(QStringLiteral("/qmldir"));
                 }),
        2);
}

// Covers three ways to fail: an error in the script, a source folder without a script, and a
// configure that takes too long.
void FileApiConfigureTest::failedConfigureQuotesCMakesFirstError()
{
    if (!CMakeOnPath())
        QSKIP("cmake is not on PATH");
    // LANGUAGES are NONE, so no compiler is looked for and message() on the third line gives the
    // first error.
    const ConfiguredFixture fixture({ { QStringLiteral("CMakeLists.txt"),
        "cmake_minimum_required(VERSION 3.16)\nproject(fixture NONE)\n"
        "message(FATAL_ERROR \"no such toolkit\")\n" } });
    const FileApi::ConfigureResult& result = fixture.result;
    QVERIFY(!result.ok);
    QCOMPARE(result.firstError,
        QStringLiteral("CMake Error at CMakeLists.txt:3 (message):\n  no such toolkit"));
    // b is the build folder of the fixture and has no CMakeLists.txt, so it serves as a source
    // folder that cannot be configured.
    const FileApi::ConfigureResult none = FileApi::Configure(
        fixture.dir.path() + QStringLiteral("/b"), fixture.dir.path() + QStringLiteral("/c"), 1000);
    QVERIFY(!none.ok);
    QVERIFY2(none.firstError.startsWith(QStringLiteral("no CMakeLists.txt in")),
        qPrintable(none.firstError));

    // A configure that would not end is stopped.
    Lay(fixture.dir.path(),
        { { QStringLiteral("slow/CMakeLists.txt"),
            "execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 10)\n" } });
    // The script sleeps for 10 s against a limit of 500 ms, which the message gives in seconds as
    // 0.5.
    const FileApi::ConfigureResult slow
        = FileApi::Configure(fixture.dir.path() + QStringLiteral("/slow"),
            fixture.dir.path() + QStringLiteral("/d"), 500);
    QVERIFY(!slow.ok);
    QCOMPARE(slow.firstError, QStringLiteral("cmake did not finish in 0.5 s"));
}

// Runs under QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(FileApiConfigureTest)
#include "tst_fileapiconfigure.moc"
