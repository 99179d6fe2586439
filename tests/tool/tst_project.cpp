#include "toolrun.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The tool, run from @p folder so that what it names is relative to it.
Result Run(const QStringList& arguments, const QString& folder = QStringLiteral(PROJECTS_DIR))
{
    return RunTessary(arguments, folder);
}

QStringList Unused(const QString& err)
{
    QStringList unused;
    for (const QString& line : OutputLines(err)) {
        if (line.startsWith(QLatin1String("tessary: unused resource '")))
            unused.append(line.section(QLatin1Char('\''), 1, 1));
    }
    return unused;
}

void Write(const QString& path, const QByteArray& bytes)
{
    QVERIFY(WriteFile(path, bytes));
}

const QString projects = QStringLiteral(PROJECTS_DIR);

} // namespace

class ProjectToolTest : public QObject {
    Q_OBJECT

private slots:
    void projectGivesBundleRootsAndWhatCodeUses_data();
    void projectGivesBundleRootsAndWhatCodeUses();
    void projectWithoutResourcesBundlesNothing();
    void buildFolderGivesTheExactBundle();
    void configuredQtBuildGivesTheExactBundle_data();
    void configuredQtBuildGivesTheExactBundle();
    void sarifNamesCodeFindingsAndRefusedEntries();
    void qrcThatTheBuildWritesIsReadFromTheBuild();
};

void ProjectToolTest::projectGivesBundleRootsAndWhatCodeUses_data()
{
    QTest::addColumn<QString>("project");
    QTest::addColumn<QStringList>("reached");
    QTest::addColumn<QStringList>("unused");
    QTest::addColumn<QStringList>("diagnostics");
    QTest::newRow("qmake, with an included .pri and a form")
        << QStringLiteral("qmakeapp")
        << QStringList { QStringLiteral("qrc:/icons/open.png"),
               QStringLiteral("qrc:/images/logo.png"), QStringLiteral("qrc:/main.qml") }
        << QStringList { QStringLiteral("qrc:/images/spare.png") }
        << QStringList {
               QStringLiteral("qmakeapp/src/main.cpp:10:38: error: missing 'qrc:/images/gone.png' "
                              "(code \":/images/gone.png\")"),
               QStringLiteral("qmakeapp/src/mainwindow.ui:11:13: error: missing "
                              "'qrc:/images/absent.png' (ui \":/images/absent.png\")"),
           };
    // The folder that code hands to QDir is listed, so all its files are used.
    QTest::newRow("qmake, files listed directly and in a group")
        << QStringLiteral("plainqmake")
        << QStringList { QStringLiteral("qrc:/main.qml"), QStringLiteral("qrc:/x/notes.txt"),
               QStringLiteral("qrc:/x/spare.txt") }
        << QStringList()
        << QStringList { QStringLiteral(
               "plainqmake/main.cpp:5:17: error: missing 'qrc:/x/gone.txt' "
               "(code \":/x/gone.txt\")") };
    // Without a build, the module's qmldir is written as Qt's functions would write it.
    QTest::newRow("CMake, with a QML module and a file listing")
        << QStringLiteral("cmakeqml")
        << QStringList { QStringLiteral("qrc:/Example/Shapes/Main.qml"),
               QStringLiteral("qrc:/Example/Shapes/Square.qml"),
               QStringLiteral("qrc:/Example/Shapes/images/logo.png"),
               QStringLiteral("qrc:/Example/Shapes/qmldir"),
               QStringLiteral("qrc:/extras/data/notes.txt") }
        << QStringList()
        << QStringList {
               QStringLiteral("cmakeqml: note: no configured CMake build inside or beside the "
                              "project; its CMake file listings are read instead (--build-dir "
                              "gives the exact bundle)"),
               QStringLiteral("cmakeqml/main.cpp:11:32: error: missing 'qrc:/extras/data/gone.txt' "
                              "(code \":/extras/data/gone.txt\")"),
           };
    // Modules bundled under a folder that code adds to the import path are imported from it.
    QTest::newRow("qmake, with modules under an import path of its own")
        << QStringLiteral("importpath")
        << QStringList { QStringLiteral("qrc:/imports/Foo/Bar.qml"),
               QStringLiteral("qrc:/imports/Foo/qmldir"), QStringLiteral("qrc:/main.qml") }
        << QStringList() << QStringList();
    // The same, with the folder and the document kept in a constant and a macro, which stand
    // for their literals wherever they are handed on.
    QTest::newRow("qmake, with an import path and a document named through constants")
        << QStringLiteral("namedpaths")
        << QStringList { QStringLiteral("qrc:/imports/Foo/Bar.qml"),
               QStringLiteral("qrc:/imports/Foo/qmldir"), QStringLiteral("qrc:/main.qml") }
        << QStringList()
        << QStringList { QStringLiteral("namedpaths/main.cpp:5:47: error: missing "
                                        "'qrc:/notes/gone.txt' (code \":/notes/gone.txt\")") };
    // rcc stores a file under the alias that CMake gives it, so its own path names nothing.
    QTest::newRow("CMake, with resource aliases set in a loop")
        << QStringLiteral("aliasapp")
        << QStringList { QStringLiteral("qrc:/actions/open.svg"),
               QStringLiteral("qrc:/actions/save.svg"), QStringLiteral("qrc:/logo.svg") }
        << QStringList { QStringLiteral("qrc:/icons/plain.svg") }
        << QStringList { QStringLiteral(
               "aliasapp/main.cpp:10:31: error: missing "
               "'qrc:/icons/app-logo.svg' (code \":/icons/app-logo.svg\")") };
    // A branch for an older Qt names nothing for this one; one for a platform may.
    QTest::newRow("C++ spellings, patterns, folders and branches")
        << QStringLiteral("spellings")
        << QStringList { QStringLiteral("qrc:/data/d.txt"), QStringLiteral("qrc:/icons/y.png"),
               QStringLiteral("qrc:/img/x.png"), QStringLiteral("qrc:/migrations/001.sql"),
               QStringLiteral("qrc:/migrations/002.sql"), QStringLiteral("qrc:/py/a.py"),
               QStringLiteral("qrc:/py/b.py"), QStringLiteral("qrc:/qml/Main.qml") }
        << QStringList { QStringLiteral("qrc:/py/notes.txt"), QStringLiteral("qrc:/qml/Old.qml") }
        << QStringList {
               QStringLiteral("spellings/main.cpp:27:32: error: missing 'qrc:/img/gone.png' "
                              "(code \":/img/gone.png\")"),
               QStringLiteral("spellings/main.cpp:25:35: warning: unverified "
                              "'qrc:/img/windows.png' (code \":/img/windows.png\"; "
                              "off on linux)"),
           };
    // Qt reads these by itself: the Quick Controls configuration, qt.conf, an icon theme, and the
    // translations that QTranslator picks from a folder. An import path that holds nothing is
    // searched in vain, and names nothing missing.
    QTest::newRow("qmake, with the files that Qt reads by itself")
        << QStringLiteral("implicit")
        << QStringList { QStringLiteral("qrc:/i18n/implicit_de.qm"),
               QStringLiteral("qrc:/i18n/implicit_fr.qm"),
               QStringLiteral("qrc:/icons/breeze/actions/open.svg"),
               QStringLiteral("qrc:/icons/breeze/index.theme"), QStringLiteral("qrc:/main.qml"),
               QStringLiteral("qrc:/qt/etc/qt.conf"), QStringLiteral("qrc:/qtquickcontrols2.conf") }
        << QStringList { QStringLiteral("qrc:/icons/loose.svg") }
        << QStringList { QStringLiteral("implicit/old/old.qrc: note: not built by this project: "
                                        "no .pro, .pri or CMakeLists.txt names it; left out") };
    // A checkout with no build file is its .qrc files, and may share what its work tree holds.
    QTest::newRow("no build file, with a folder shared beside it")
        << QStringLiteral("qrconly")
        << QStringList { QStringLiteral("qrc:/images/logo.png"),
               QStringLiteral("qrc:/qml/main.qml") }
        << QStringList { QStringLiteral("qrc:/extra/notes.txt") }
        << QStringList {
               QStringLiteral("qrconly: note: no .pro or CMakeLists.txt here; the 2 .qrc files "
                              "under it are read as the project"),
               QStringLiteral(
                   "qrconly/app/main.cpp:9:38: error: missing 'qrc:/qml/gone.qml' (code)"),
           };
    // The sheet that code loads is walked for its url()s; code and the form write sheets of
    // their own, and a url() that code completes at run time makes what it may name used.
    QTest::newRow("Widgets, styled by a .qss and by sheets in code and a form")
        << QStringLiteral("styledapp")
        << QStringList { QStringLiteral("qrc:/icons/arrow.svg"),
               QStringLiteral("qrc:/icons/banner.png"), QStringLiteral("qrc:/icons/border.png"),
               QStringLiteral("qrc:/icons/button.png"), QStringLiteral("qrc:/icons/check.png"),
               QStringLiteral("qrc:/icons/handle.png"), QStringLiteral("qrc:/icons/noise.png"),
               QStringLiteral("qrc:/icons/themes/light/check.png"),
               QStringLiteral("qrc:/styles/dark.qss") }
        << QStringList { QStringLiteral("qrc:/icons/old-handle.png") }
        << QStringList {
               QStringLiteral("styledapp/styles/dark.qss:16:25: error: missing "
                              "'qrc:/icons/help.png' (qss-url \":/icons/help.png\")"),
               QStringLiteral("styledapp/main.cpp:18:64: error: missing 'qrc:/icons/gone.png' "
                              "(code)"),
               QStringLiteral("styledapp/mainwindow.ui:8:34: error: missing "
                              "'qrc:/icons/pressed.png' (ui \":/icons/pressed.png\")"),
           };
    // QDir's search paths are one table for the program: what main.cpp gives "skin" is where the
    // form's icons and the style sheet's url()s are looked for too, in the order given. A prefix
    // that searches a disk folder, or one no code sets, names nothing that a bundle must hold; a
    // file that an earlier folder holds too is never reached in a later one.
    // Names built of pieces and constants are judged as the literal they make.
    QTest::newRow("Widgets, with icons through a search path, and names built of pieces")
        << QStringLiteral("skinned")
        << QStringList { QStringLiteral("qrc:/badge.png"), QStringLiteral("qrc:/colors.txt"),
               QStringLiteral("qrc:/corner.png"), QStringLiteral("qrc:/data/list.json"),
               QStringLiteral("qrc:/frame.png"), QStringLiteral("qrc:/icons/open.svg"),
               QStringLiteral("qrc:/logo.png"), QStringLiteral("qrc:/styles/skin.qss"),
               QStringLiteral("qrc:/themes/Default/icons/mute.svg"),
               QStringLiteral("qrc:/themes/Default/icons/pause.svg"),
               QStringLiteral("qrc:/themes/Default/icons/play.svg"),
               QStringLiteral("qrc:/themes/Fallback/icons/eject.svg"),
               QStringLiteral("qrc:/themes/Fallback/icons/stop.svg") }
        << QStringList { QStringLiteral("qrc:/themes/Default/icons/spare.svg"),
               QStringLiteral("qrc:/themes/Fallback/icons/mute.svg") }
        << QStringList {
               QStringLiteral(
                   "skinned/main.cpp:28:32: error: missing "
                   "'qrc:/themes/Default/icons/gone.svg' (code \"skin:icons/gone.svg\")"),
               QStringLiteral("skinned/main.cpp:36:25: error: missing 'qrc:/data/lost.json' (code "
                              "\":/data/lost.json\")"),
               QStringLiteral(
                   "skinned/window.ui:19:17: error: missing "
                   "'qrc:/themes/Default/icons/absent.svg' (ui \"skin:icons/absent.svg\")"),
               QStringLiteral("skinned/main.cpp:37:36: error: missing 'qrc:/lost-logo.png' (code "
                              "\":lost-logo.png\")"),
               QStringLiteral("skinned/styles/skin.qss:5:21: error: missing 'qrc:/lost-frame.png' "
                              "(qss-url \":lost-frame.png\")"),
               QStringLiteral("skinned/window.ui:24:13: error: missing 'qrc:/lost-mark.png' (ui "
                              "\":lost-mark.png\")"),
               QStringLiteral("skinned/styles/skin.qss:3:26: error: missing "
                              "'qrc:/themes/Default/icons/vanished.svg' (qss-url "
                              "\"skin:icons/vanished.svg\")"),
           };
    // The module's qmldir, which ECM writes, names every QML file as a type, even one under
    // PATH; the application's own helper hands loadFromModule() its root.
    QTest::newRow("KDE's ECM module, its types and a helper's root")
        << QStringLiteral("kdeapp")
        << QStringList { QStringLiteral("qrc:/qt/qml/org/example/kdeapp/Helper.qml"),
               QStringLiteral("qrc:/qt/qml/org/example/kdeapp/Main.qml"),
               QStringLiteral("qrc:/qt/qml/org/example/kdeapp/Page.qml"),
               QStringLiteral("qrc:/qt/qml/org/example/kdeapp/Spare.qml"),
               QStringLiteral("qrc:/qt/qml/org/example/kdeapp/components/Card.qml"),
               QStringLiteral("qrc:/qt/qml/org/example/kdeapp/images/logo.svg"),
               QStringLiteral("qrc:/qt/qml/org/example/kdeapp/qml/Later.qml"),
               QStringLiteral("qrc:/qt/qml/org/example/kdeapp/qmldir") }
        << QStringList()
        << QStringList { QStringLiteral("kdeapp/src/main.cpp:17:32: error: missing "
                                        "'qrc:/qt/qml/org/example/kdeapp/images/gone.svg' "
                                        "(code \":/qt/qml/org/example/kdeapp/images/gone.svg\")") };
}

void ProjectToolTest::projectGivesBundleRootsAndWhatCodeUses()
{
    QFETCH(QString, project);
    QFETCH(QStringList, reached);
    QFETCH(QStringList, unused);
    QFETCH(QStringList, diagnostics);
    const Result result = Run({ QStringLiteral("--project"), project, QStringLiteral("--check"),
        QStringLiteral("--orphans"), QStringLiteral("--format"), QStringLiteral("list") });
    // Where code names a resource that is not bundled, the check fails.
    QCOMPARE(result.status, diagnostics.filter(QLatin1String(": error: ")).isEmpty() ? 0 : 1);
    QCOMPARE(ReachedResources(result.out), reached);
    QCOMPARE(Unused(result.err), unused);
    for (const QString& diagnostic : diagnostics)
        QVERIFY2(OutputLines(result.err).contains(diagnostic), qPrintable(result.err));
    // And no other missing: a folder that code names, or an image named without its suffix,
    // is there.
    QCOMPARE(OutputLines(result.err).filter(QLatin1String(": error: missing")).size(),
        diagnostics.filter(QLatin1String(": error: missing")).size());
    // A literal in a comment is no use.
    QVERIFY(!result.err.contains(QLatin1String("commented.png")));
    // What the roots reach is bundled, a qmldir that the build writes included.
    const Result json = Run({ QStringLiteral("--project"), project, QStringLiteral("--format"),
        QStringLiteral("json") });
    const QJsonObject summary
        = QJsonDocument::fromJson(json.out.toUtf8()).object()[QStringLiteral("summary")].toObject();
    QVERIFY2(summary[QStringLiteral("bytes")].toDouble() > 0
            && summary[QStringLiteral("bytes")].toDouble()
                <= summary[QStringLiteral("bundledBytes")].toDouble(),
        qPrintable(json.out.left(400)));

    // An explicit root adds to what the project gives.
    const Result more = Run({ QStringLiteral("--project"), project, QStringLiteral("--format"),
        QStringLiteral("list"), QStringLiteral("qrc:/nowhere.qml") });
    QCOMPARE(more.status, 1);
    QVERIFY(more.err.contains(QLatin1String("cannot load root 'qrc:/nowhere.qml'")));
    QCOMPARE(ReachedResources(more.out), reached);
}

// The tool's own example bundle, served when no input is given, is not there for a project.
void ProjectToolTest::projectWithoutResourcesBundlesNothing()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Write(dir.filePath(QStringLiteral("main.cpp")), "QIcon icon(\":/a.png\");\n");
    const Result result = Run({ QStringLiteral("--project"), dir.path(),
        QStringLiteral("--orphans"), QStringLiteral("--format"), QStringLiteral("list") });
    QCOMPARE(result.status, 0);
    QCOMPARE(result.out, QString());
    QCOMPARE(Unused(result.err), QStringList());
    QVERIFY(result.err.contains(QLatin1String("main.cpp:1:13: error: missing 'qrc:/a.png'")));
    // Outside any work tree, and outside the working folder, the project's own folder is its root,
    // named whole as every place outside the working folder is.
    const Result verbose
        = Run({ QStringLiteral("--project"), dir.path(), QStringLiteral("--verbose") });
    QVERIFY2(
        verbose.err.contains(QStringLiteral("tessary: project root %1 (the input's own folder; "
                                            "--root gives another)")
                                 .arg(QFileInfo(dir.path()).canonicalFilePath())),
        qPrintable(verbose.err));
}

// What qt_add_qml_module and qt_add_resources write when a build is configured, made by hand.
void ProjectToolTest::buildFolderGivesTheExactBundle()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString build = QFileInfo(dir.path()).canonicalFilePath();
    const QByteArray source
        = QFileInfo(projects + QStringLiteral("/cmakeqml")).canonicalFilePath().toUtf8();
    Write(build + QStringLiteral("/CMakeCache.txt"),
        "CMAKE_HOME_DIRECTORY:INTERNAL=" + source + '\n');
    Write(build + QStringLiteral("/Example/Shapes/qmldir"),
        "module Example.Shapes\ntypeinfo cmakeqml.qmltypes\nprefer :/Example/Shapes/\n"
        "Main 1.0 Main.qml\nSquare 1.0 Square.qml\n");
    Write(build + QStringLiteral("/.rcc/qmake_Example_Shapes.qrc"),
        "<RCC><qresource prefix=\"/Example/Shapes\"><file alias=\"qmldir\">" + build.toUtf8()
            + "/Example/Shapes/qmldir</file></qresource></RCC>\n");
    Write(build + QStringLiteral("/.rcc/cmakeqml_raw_qml_0.qrc"),
        "<RCC><qresource prefix=\"/Example/Shapes/\">\n<file alias=\"Main.qml\">" + source
            + "/Main.qml</file>\n<file alias=\"Square.qml\">" + source
            + "/Square.qml</file>\n<file alias=\"images/logo.png\">" + source
            + "/images/logo.png</file>\n<file alias=\"stolen\">/etc/hostname</file>\n"
              "</qresource></RCC>\n");
    Write(build + QStringLiteral("/.rcc/extras.qrc"),
        "<RCC><qresource prefix=\"/extras\"><file alias=\"data/notes.txt\">" + source
            + "/data/notes.txt</file></qresource></RCC>\n");

    const Result result = Run({ QStringLiteral("--project"), QStringLiteral("cmakeqml"),
        QStringLiteral("--build-dir"), build, QStringLiteral("--check"),
        QStringLiteral("--orphans"), QStringLiteral("--format"), QStringLiteral("list") });
    QCOMPARE(result.status, 1);
    QCOMPARE(ReachedResources(result.out),
        (QStringList { QStringLiteral("qrc:/Example/Shapes/Main.qml"),
            QStringLiteral("qrc:/Example/Shapes/Square.qml"),
            QStringLiteral("qrc:/Example/Shapes/images/logo.png"),
            QStringLiteral("qrc:/Example/Shapes/qmldir"),
            QStringLiteral("qrc:/extras/data/notes.txt") }));
    // The build's own files and the sources are read; nothing else is, and the listings in
    // CMakeLists.txt give way to the build's.
    QVERIFY2(result.err.contains(QLatin1String("'/etc/hostname' lies outside the project root")),
        qPrintable(result.err));
    QVERIFY(!result.err.contains(QLatin1String("given twice")));
    QVERIFY(!result.err.contains(QLatin1String("no configured CMake build")));
    // The .qmltypes that the qmldir names is the build's, not the bundle's.
    QVERIFY(!result.err.contains(QLatin1String("qmltypes")));
    QCOMPARE(OutputLines(result.err).filter(QLatin1String(": error: missing")),
        QStringList {
            QStringLiteral("cmakeqml/main.cpp:11:32: error: missing "
                           "'qrc:/extras/data/gone.txt' (code \":/extras/data/gone.txt\")") });
}

// The same with a build that Qt's own CMake functions configured, where Qt 6's QML is installed.
void ProjectToolTest::configuredQtBuildGivesTheExactBundle_data()
{
    QTest::addColumn<QString>("how");
    // A build that CMake configured before the tool asked anything: its folders are looked into.
    QTest::newRow("the folders of a build") << QStringLiteral("folders");
    // The tool's query is answered at the next configure, and CMake says what each target has.
    QTest::newRow("CMake's File API") << QStringLiteral("fileapi");
    // The tool configures the project itself.
    QTest::newRow("--configure") << QStringLiteral("configure");
}

void ProjectToolTest::configuredQtBuildGivesTheExactBundle()
{
    QFETCH(QString, how);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const auto configure = [&]() {
        QProcess cmake;
        cmake.start(QStringLiteral("cmake"),
            { QStringLiteral("-S"), projects + QStringLiteral("/cmakeqml"), QStringLiteral("-B"),
                dir.path() });
        return cmake.waitForFinished(240000) && cmake.exitStatus() == QProcess::NormalExit
            && cmake.exitCode() == 0;
    };
    if (!configure())
        QSKIP("Qt 6's QML CMake package (qt6-declarative-dev) is not installed");
    const QStringList roots { QStringLiteral("--check"), QStringLiteral("--format"),
        QStringLiteral("list"), QStringLiteral("qrc:/Example/Shapes/Main.qml"),
        QStringLiteral("qrc:/extras/data/notes.txt") };
    const QStringList build { QStringLiteral("--build-dir"), dir.path() };
    Result result;
    if (how == QLatin1String("configure")) {
        result = Run(QStringList { QStringLiteral("--project"), QStringLiteral("cmakeqml"),
                         QStringLiteral("--configure") }
            + roots);
        QCOMPARE(OutputLines(result.err).filter(QLatin1String(": error: ")),
            QStringList {
                QStringLiteral("cmakeqml/main.cpp:11:32: error: missing "
                               "'qrc:/extras/data/gone.txt' (code \":/extras/data/gone.txt\")") });
        QVERIFY(!result.err.contains(QLatin1String("--configure:")));
    } else {
        result = Run(build + roots);
        QVERIFY2(result.err.contains(QLatin1String("re-run cmake on the build folder")),
            qPrintable(result.err));
        if (how == QLatin1String("fileapi")) {
            QVERIFY(configure());
            result = Run(build + roots);
            QVERIFY2(!result.err.contains(QLatin1String("re-run cmake")), qPrintable(result.err));
        }
        QVERIFY2(result.status == 0, qPrintable(result.err));
    }
    QCOMPARE(ReachedResources(result.out),
        (QStringList { QStringLiteral("qrc:/Example/Shapes/Main.qml"),
            QStringLiteral("qrc:/Example/Shapes/Square.qml"),
            QStringLiteral("qrc:/Example/Shapes/images/logo.png"),
            QStringLiteral("qrc:/Example/Shapes/qmldir"),
            QStringLiteral("qrc:/extras/data/notes.txt") }));
}

void ProjectToolTest::sarifNamesCodeFindingsAndRefusedEntries()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString base = QFileInfo(dir.path()).canonicalFilePath();
    Write(base + QStringLiteral("/secret.txt"), "secret");
    Write(base + QStringLiteral("/app/app.pro"), "RESOURCES += app.qrc\n");
    Write(base + QStringLiteral("/app/app.qrc"),
        "<RCC>\n  <qresource>\n    <file>main.qml</file>\n    <file>../secret.txt</file>\n"
        "  </qresource>\n</RCC>\n");
    Write(base + QStringLiteral("/app/main.qml"), "import QtQuick 2.15\nItem {}\n");
    // The app is a checkout of its own, so what lies above it is outside, though the working
    // folder holds it.
    QVERIFY(QDir(base).mkpath(QStringLiteral("app/.git")));
    Write(base + QStringLiteral("/app/main.cpp"),
        "int main()\n{\n    engine.load(QUrl(\"qrc:/main.qml\"));\n    "
        "QIcon(\":/gone.png\");\n}\n");
    const QString log = base + QStringLiteral("/out.sarif");
    const Result result
        = Run({ QStringLiteral("--project"), QStringLiteral("app"), QStringLiteral("--format"),
                  QStringLiteral("sarif"), QStringLiteral("-o"), log },
            base);
    QCOMPARE(result.status, 0);
    QFile file(log);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject document = QJsonDocument::fromJson(file.readAll()).object();
    const QJsonObject run = document.value(QStringLiteral("runs"))[0].toObject();
    QStringList rules;
    for (const QJsonValue& rule :
        run.value(QStringLiteral("tool"))[QStringLiteral("driver")][QStringLiteral("rules")]
            .toArray())
        rules.append(rule[QStringLiteral("id")].toString());
    QVERIFY(rules.contains(QStringLiteral("outside")));
    QStringList found;
    for (const QJsonValue& sarifResult : run.value(QStringLiteral("results")).toArray()) {
        const QJsonValue physical
            = sarifResult[QStringLiteral("locations")][0][QStringLiteral("physicalLocation")];
        found.append(
            QStringLiteral("%1 %2:%3:%4")
                .arg(sarifResult[QStringLiteral("ruleId")].toString(),
                    physical[QStringLiteral("artifactLocation")][QStringLiteral("uri")].toString())
                .arg(physical[QStringLiteral("region")][QStringLiteral("startLine")].toInt())
                .arg(physical[QStringLiteral("region")][QStringLiteral("startColumn")].toInt()));
    }
    found.sort();
    QCOMPARE(found,
        (QStringList { QStringLiteral("missing app/main.cpp:4:12"),
            QStringLiteral("outside app/app.qrc:4:11") }));

    // Debian's own Python with its packaged validator, which CI installs.
    if (!CanValidateJson())
        QSKIP("python3-jsonschema is not installed");
    QByteArray errors;
    QVERIFY2(FollowsSchema(QStringLiteral(SARIF_SCHEMA), log, errors), errors.constData());
}

// configure_file() writes about.qrc into the build folder from a template that the tool reads as
// CMake fills it; install rules name no resources, and project() sets the variables that the
// scripts use.
void ProjectToolTest::qrcThatTheBuildWritesIsReadFromTheBuild()
{
    const QStringList arguments { QStringLiteral("--project"), QStringLiteral("details"),
        QStringLiteral("--orphans"), QStringLiteral("--format"), QStringLiteral("list") };
    const Result alone = Run(arguments);
    QCOMPARE(alone.status, 0);
    QCOMPARE(ReachedResources(alone.out),
        (QStringList { QStringLiteral("qrc:/about/about.txt"),
            QStringLiteral("qrc:/details/images/logo.png") }));
    QVERIFY2(
        !alone.err.contains(QLatin1String("written into the build folder")), qPrintable(alone.err));
    QVERIFY(!alone.err.contains(QLatin1String("error:")));
    QVERIFY(!alone.err.contains(QLatin1String("*.qrc")));
    QVERIFY(!alone.err.contains(QLatin1String("not known here")));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString build = QFileInfo(dir.path()).canonicalFilePath();
    Write(build + QStringLiteral("/CMakeCache.txt"), "CMAKE_HOME_DIRECTORY:INTERNAL=/elsewhere\n");
    Write(build + QStringLiteral("/about.qrc"),
        "<RCC><qresource prefix=\"/about\"><file alias=\"about.txt\">"
            + QDir(projects).absoluteFilePath(QStringLiteral("details/about.txt")).toUtf8()
            + "</file></qresource></RCC>\n");
    const Result built = Run(arguments + QStringList { QStringLiteral("--build-dir"), build });
    QCOMPARE(ReachedResources(built.out), QStringList { QStringLiteral("qrc:/about/about.txt") });
    QVERIFY(!built.err.contains(QLatin1String("written into the build folder")));
}

QTEST_GUILESS_MAIN(ProjectToolTest)

#include "tst_project.moc"
