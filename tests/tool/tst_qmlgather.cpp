/*
 * Runs the command-line tool on a QML fixture, served both as a compiled bundle and as a disk
 * folder, and on small projects written into temporary folders, then compares its reports with
 * what is expected. The helpers build the argument lists, start the tool and turn its JSON or
 * SARIF output into objects and string lists that the tests can compare. One report on main.qml is
 * gathered at the start and shared by several tests; the others run the tool themselves with the
 * options they are about. Most positions, targets and counts expected here come straight from the
 * fixture's text, so an edit to the fixture has to be matched in these tables.
 */
#include "toolrun.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The fixture application, compiled into a bundle.
Result RunTool(const QStringList& arguments)
{
    // The bundle option goes in front of the caller's arguments, so a test passes just its own
    // options and roots. A test that needs a folder in place of the bundle calls RunTessary()
    // directly.
    return RunTessary(
        QStringList { QStringLiteral("--rcc"), QStringLiteral(QMLAPP_RCC) } + arguments);
}

// Makes two reports comparable: the elapsed time differs from run to run, so it is dropped before
// documents are compared as a whole.
QJsonObject WithoutTime(const QString& json)
{
    QJsonObject document = QJsonDocument::fromJson(json.toUtf8()).object();
    // A QJsonObject taken out of its parent is a copy, so the trimmed summary has to be inserted
    // again or the time would stay in the document.
    QJsonObject summary = document.value(QStringLiteral("summary")).toObject();
    summary.remove(QStringLiteral("milliseconds"));
    document.insert(QStringLiteral("summary"), summary);
    return document;
}

// Keeps the parsed standard output and drops the exit status and stderr. Output that is not a JSON
// object gives an empty object, which initTestCase() checks for on behalf of the tests that share
// its report.
QJsonObject Json(const QStringList& arguments)
{
    const Result result
        = RunTool(QStringList { QStringLiteral("--format"), QStringLiteral("json") } + arguments);
    return QJsonDocument::fromJson(result.out.toUtf8()).object();
}

// Converts by way of QVariant, which turns a list of variants into a string list. A key that is
// absent, or that holds no array, gives an empty list.
QStringList Strings(const QJsonValue& array)
{
    return QVariant(array.toArray().toVariantList()).toStringList();
}

// Keeps the order of the report, so a test that compares the result with a literal list also
// checks that order, unless it sorts first.
QStringList Paths(const QJsonObject& json)
{
    QStringList paths;
    for (const QJsonValue& resource : json.value(QStringLiteral("resources")).toArray())
        paths.append(resource[QStringLiteral("path")].toString());
    return paths;
}

// Looks at the first run of the log. A missing key or index yields an undefined value, so a
// malformed log ends up as an empty array and not as a crash.
QJsonArray SarifResults(const QByteArray& log)
{
    const QJsonObject document = QJsonDocument::fromJson(log).object();
    return document.value(QStringLiteral("runs"))[0][QStringLiteral("results")].toArray();
}

// The root that most tests start from. It names the main document of the compiled fixture and
// equally the main.qml that a test writes into a folder passed with --dir.
const QString mainQml = QStringLiteral("qrc:/main.qml");

} // namespace

// Qt Test runs the private slots as tests, initTestCase() before the others. A slot whose name
// ends in _data is no test of its own: it fills the table for the slot of the same name without
// that ending, which then runs once per row. Renaming one of a pair without the other breaks the
// link.
class QmlGatherTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void resolvesEachFormOfReference_data();
    void resolvesEachFormOfReference();
    void displayTextIsNeverAReference();
    void judgesEachLiteralByItsProperty_data();
    void judgesEachLiteralByItsProperty();
    void judgesLiteralsByDeclaredTypes_data();
    void judgesLiteralsByDeclaredTypes();
    void hintsAPageBundledElsewhere_data();
    void hintsAPageBundledElsewhere();
    void reportsFaultsWithHints();
    void onlyFaultsFailTheCheck_data();
    void onlyFaultsFailTheCheck();
    void orphansLeaveOutWhatMayBeUsed();
    void reachesEverythingTheQuotedUrlGatherReaches();
    void folderServesAsTheBundle();
    void folderKeepsToItsRoot();
    void oneFileServesSeveralResources();
    void mergedOutputKeepsTheReportWhole_data();
    void mergedOutputKeepsTheReportWhole();
    void sarifFollowsTheSchema_data();
    void sarifFollowsTheSchema();
    void sarifFingerprintsSurviveMovedLines();
    void htmlEmbedsTheJsonDocument_data();
    void htmlEmbedsTheJsonDocument();

private:
    // The JSON report on main.qml in the compiled fixture, set once by initTestCase(). Tests share
    // it to save a run of the tool each, so they must read it and leave it unchanged.
    QJsonObject gathered;
    // A member and not a local of the data function that fills it, because a QTemporaryDir removes
    // its folder when it is destroyed, and the rows that name this folder run after the data
    // function has returned.
    QTemporaryDir hostile;
};

// A failure here makes Qt Test skip the remaining tests, which spares a long list of errors that
// would all stem from one report that could not be gathered.
void QmlGatherTest::initTestCase()
{
    gathered = Json({ mainQml });
    QVERIFY(!gathered.isEmpty());
}

// A row names the resource that holds the reference, the text as written there, and the kind,
// target and status that the report must give it. The rows are looked up in the shared report, so
// the text has to stand in the fixture under that resource.
void QmlGatherTest::resolvesEachFormOfReference_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("status");

    // Widens the plain literals to QString so that the table below stays readable. The values must
    // be streamed in the order in which the columns were added, since Qt Test matches them by
    // position and checks their types.
    const auto row = [](const char* tag, const char* from, const char* text, const char* kind,
                         const char* target, const char* status) {
        QTest::newRow(tag) << QString::fromUtf8(from) << QString::fromUtf8(text)
                           << QString::fromUtf8(kind) << QString::fromUtf8(target)
                           << QString::fromUtf8(status);
    };
    row("relative url", "qrc:/main.qml", "img/logo.png", "url", "qrc:/img/logo.png", "found");
    // main.qml lies at the root of the bundle, so all three ".." steps have nowhere to go and are
    // dropped, as in URL resolution: "../../../img/logo.png" gives qrc:/img/logo.png.
    row(".. never climbs above the root", "qrc:/main.qml", "../../../img/logo.png", "url",
        "qrc:/img/logo.png", "found");
    row("Qt.resolvedUrl", "qrc:/main.qml", "qml/Page.qml", "resolved-url", "qrc:/qml/Page.qml",
        "found");
    row("url property", "qrc:/main.qml", "web/index.html", "url", "qrc:/web/index.html", "found");
    row("path-like string, present", "qrc:/main.qml", "data/config.json", "url",
        "qrc:/data/config.json", "found");
    // An absent file is judged by how sure the use is: this string merely looks like a path and is
    // unverified, while the absent image in the next row is missing.
    row("path-like string, absent", "qrc:/main.qml", "docs/notes.txt", "url", "qrc:/docs/notes.txt",
        "unverified");
    row("absent image", "qrc:/main.qml", "img/icon.png", "url", "qrc:/img/icon.png", "missing");
    // The scheme is followed by two slashes, so "host" is read as a host name and not as a folder.
    // The target is reported as it was written, with no path made of it.
    row("qrc URL with a host", "qrc:/main.qml", "qrc://host/x.png", "url", "qrc://host/x.png",
        "invalid");
    row("Qt's own resource", "qrc:/main.qml", "qrc:/qt-project.org/imports/QtQuick/x.png", "url",
        "qrc:/qt-project.org/imports/QtQuick/x.png", "external");
    row("another scheme", "qrc:/main.qml", "https://example.com/a.png", "url",
        "https://example.com/a.png", "external");
    // The star stands for the part of the name that is known at run time. The pattern is resolved
    // against the document's folder like a plain name, and the files it matches are listed in the
    // report's "computed" section.
    row("computed", "qrc:/main.qml", "img/frames/*.png", "string", "qrc:/img/frames/*.png",
        "computed");
    // A folder without a qmldir is reported as the folder itself, with a closing slash. The next
    // row has the same form of import, but there the target is the qmldir that describes the
    // folder.
    row("directory import", "qrc:/main.qml", "qml", "import", "qrc:/qml/", "found");
    row("directory import with a qmldir", "qrc:/main.qml", "components", "import",
        "qrc:/components/qmldir", "found");
    row("script import", "qrc:/main.qml", "js/util.js", "import-script", "qrc:/js/util.js",
        "found");
    row("bundled module", "qrc:/main.qml", "MyModule", "import-module", "qrc:/MyModule/qmldir",
        "found");
    // A module that the bundle does not hold has no file to point to, so its target remains the
    // module's name.
    row("Qt's module", "qrc:/main.qml", "QtQuick", "import-module", "QtQuick", "external");
    row("type from an imported folder", "qrc:/main.qml", "Button", "type", "qrc:/qml/Button.qml",
        "found");
    // The qualifier of the import, "C", is resolved to the folder imported under it, and the type
    // is then looked up there: C.Fancy gives components/Fancy.qml.
    row("qualified type", "qrc:/main.qml", "C.Fancy", "type", "qrc:/components/Fancy.qml", "found");
    row("module type", "qrc:/main.qml", "Widget", "type", "qrc:/MyModule/Widget.qml", "found");
    row("singleton as a qualifier", "qrc:/main.qml", "Theme", "type", "qrc:/MyModule/Theme.qml",
        "found");
    row("internal type in its own folder", "qrc:/components/Fancy.qml", "Helper", "type",
        "qrc:/components/Helper.qml", "found");
    // A variant is a sibling that Qt picks by itself, such as one in a "+android" folder or with
    // "@2x" in its name. Its text is therefore the sibling's path and not something written in the
    // document.
    row("file-selector variant", "qrc:/main.qml", "+android/main.qml", "variant",
        "qrc:/+android/main.qml", "found");
    row("high-DPI variant", "qrc:/img/logo.png", "logo@2x.png", "variant", "qrc:/img/logo@2x.png",
        "found");
    row("stale qmldir entry", "qrc:/components/qmldir", "Gone.qml", "qmldir-type",
        "qrc:/components/Gone.qml", "missing");
    // Compare the stale entry above, which is missing: a QML engine needs the document of a type,
    // but not the description, so the absence of this one is left unverified.
    row("type description, absent: only tools read it", "qrc:/MyModule/qmldir", "mymodule.qmltypes",
        "typeinfo", "qrc:/MyModule/mymodule.qmltypes", "unverified");
    row(".import", "qrc:/js/util.js", "helper.js", "script-import", "qrc:/js/helper.js", "found");
    row("Qt.include", "qrc:/js/util.js", "inc.js", "include", "qrc:/js/inc.js", "found");
    row("HTML link", "qrc:/web/index.html", "style.css", "html", "qrc:/web/style.css", "found");
    row("HTML image, absent", "qrc:/web/index.html", "missing.png", "html", "qrc:/web/missing.png",
        "missing");
    row("CSS url", "qrc:/web/style.css", "../img/background.png", "css-url",
        "qrc:/img/background.png", "found");
    row("quoted qrc URL in JSON", "qrc:/data/config.json", "qrc:/data/extra.txt", "qrc-url",
        "qrc:/data/extra.txt", "found");
}

// Searches the shared report for the row's resource and text, and compares the first reference
// that matches. The function returns from inside the loops once that is done, so reaching the end
// means that the reference was not reported at all.
void QmlGatherTest::resolvesEachFormOfReference()
{
    QFETCH(QString, from);
    QFETCH(QString, text);
    QFETCH(QString, kind);
    QFETCH(QString, target);
    QFETCH(QString, status);
    QStringList seen;
    for (const QJsonValue& resource : gathered.value(QStringLiteral("resources")).toArray()) {
        if (resource[QStringLiteral("path")].toString() != from)
            continue;
        for (const QJsonValue& reference : resource[QStringLiteral("references")].toArray()) {
            // Collected for the failure message alone, so that a row that finds nothing shows
            // which texts the resource does have.
            seen.append(reference[QStringLiteral("text")].toString());
            if (reference[QStringLiteral("text")].toString() != text)
                continue;
            QCOMPARE(reference[QStringLiteral("kind")].toString(), kind);
            QCOMPARE(reference[QStringLiteral("target")].toString(), target);
            QCOMPARE(reference[QStringLiteral("status")].toString(), status);
            QVERIFY(reference[QStringLiteral("line")].toInt() >= (kind == "variant" ? 0 : 1));
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no reference '%1' from %2 among: %3")
                         .arg(text, from, seen.join(QStringLiteral(", ")))));
}

void QmlGatherTest::displayTextIsNeverAReference()
{
    // The whole report is searched as text, so the name may turn up neither as a reference nor in
    // a list of findings or a hint.
    const QString json = QString::fromUtf8(QJsonDocument(gathered).toJson());
    QVERIFY(!json.contains(QStringLiteral("not-a-file.png")));
    // A file that no root reaches says nothing, even about its own broken reference.
    QVERIFY(!json.contains(QStringLiteral("nowhere.png")));
}

// A row puts its members into an otherwise empty Item and says how one literal must be judged. The
// status depends on what the property or call takes, so the same kind of text can be missing in
// one row and unverified or an icon name in another.
void QmlGatherTest::judgesEachLiteralByItsProperty_data()
{
    QTest::addColumn<QString>("members");
    QTest::addColumn<QString>("text"); // the reference, as main.qml writes it
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("target");

    // The folder bundles img/logo.png, a theme with go-home, and a loose icon outside any theme.
    QTest::newRow("icon name in a bundled theme")
        << QStringLiteral("Kirigami.Icon { source: \"go-home\" }") << QStringLiteral("go-home")
        << QStringLiteral("found") << QStringLiteral("qrc:/icons/breeze/actions/22/go-home.svg");
    // An icon name that no bundled theme provides is not an error: the platform's theme may have
    // it at run time. The target is then the bare name, since there is no path to give.
    QTest::newRow("icon name left to the platform's theme")
        << QStringLiteral("Button { icon.name: \"document-save\" }")
        << QStringLiteral("document-save") << QStringLiteral("icon-name")
        << QStringLiteral("document-save");
    QTest::newRow("a loose icon is no theme")
        << QStringLiteral("Kirigami.Icon { source: \"loose\" }") << QStringLiteral("loose")
        << QStringLiteral("icon-name") << QStringLiteral("loose");
    // The slash makes this a path and not an icon name, so its absence is an error, unlike that of
    // the bare word "loose" in the row before.
    QTest::newRow("path-like value on an icon")
        << QStringLiteral("Kirigami.Icon { source: \"img/none.svg\" }")
        << QStringLiteral("img/none.svg") << QStringLiteral("missing")
        << QStringLiteral("qrc:/img/none.svg");
    QTest::newRow("explicit URL on an icon")
        << QStringLiteral("Kirigami.Icon { source: \"qrc:/img/logo.png\" }")
        << QStringLiteral("qrc:/img/logo.png") << QStringLiteral("found")
        << QStringLiteral("qrc:/img/logo.png");
    // An Image takes a URL, so even a bare word is resolved as one: "logo" becomes qrc:/logo. The
    // bundled img/logo.png does not satisfy it, as neither folder nor suffix is filled in.
    QTest::newRow("bare word on a url")
        << QStringLiteral("Image { source: \"logo\" }") << QStringLiteral("logo")
        << QStringLiteral("missing") << QStringLiteral("qrc:/logo");
    // The qrc: scheme leaves no doubt about what is meant, so absence is an error although the
    // property is a plain string. The path-like string property two rows below has no scheme and
    // is merely unverified.
    QTest::newRow("explicit URL in a string property")
        << QStringLiteral("property string diffuseMap: \"qrc:/img/none.jpg\"")
        << QStringLiteral("qrc:/img/none.jpg") << QStringLiteral("missing")
        << QStringLiteral("qrc:/img/none.jpg");
    QTest::newRow("explicit URL as an argument")
        << QStringLiteral("Component.onCompleted: show(\":/img/none.png\")")
        << QStringLiteral(":/img/none.png") << QStringLiteral("missing")
        << QStringLiteral("qrc:/img/none.png");
    QTest::newRow("path-like string property")
        << QStringLiteral("property string picture: \"img/none.png\"")
        << QStringLiteral("img/none.png") << QStringLiteral("unverified")
        << QStringLiteral("qrc:/img/none.png");
    QTest::newRow("image provider")
        << QStringLiteral("Image { source: \"image://thumbs/\" + index }")
        << QStringLiteral("image://thumbs/*") << QStringLiteral("external")
        << QStringLiteral("image://thumbs/*");
    // The two arguments are joined with a slash to form the reference's text. The target comes
    // from the module's qmldir, whose line "Settings 1.0 pages/Settings.qml" leads to the pages
    // folder.
    QTest::newRow("a module's type")
        << QStringLiteral(
               "Component.onCompleted: Qt.createComponent(\"org.example.app\", \"Settings\")")
        << QStringLiteral("org.example.app/Settings") << QStringLiteral("found")
        << QStringLiteral("qrc:/qt/qml/org/example/app/pages/Settings.qml");
    // With no qmldir entry to follow, the target is where the document would be expected: the
    // type's name with .qml added, in the module's folder.
    QTest::newRow("a type that a bundled module lacks")
        << QStringLiteral(
               "Component.onCompleted: Qt.createComponent(\"org.example.app\", \"Gone\")")
        << QStringLiteral("org.example.app/Gone") << QStringLiteral("missing")
        << QStringLiteral("qrc:/qt/qml/org/example/app/Gone.qml");
    QTest::newRow("a type of a module not bundled")
        << QStringLiteral("Component.onCompleted: Qt.createComponent(\"org.other\", \"Page\")")
        << QStringLiteral("org.other") << QStringLiteral("external") << QStringLiteral("org.other");
    // The id is followed back to the type it was declared on. What push() does with a string is
    // known for a StackView, so the next row expects an error, but not for another type, so here
    // the finding stays a warning.
    QTest::newRow("a page pushed on another type")
        << QStringLiteral(
               "Kirigami.PageRow { id: rows }\nButton { onClicked: rows.push(\"Absent.qml\") }")
        << QStringLiteral("Absent.qml") << QStringLiteral("unverified")
        << QStringLiteral("qrc:/Absent.qml");
    QTest::newRow("a page pushed on a StackView")
        << QStringLiteral(
               "StackView { id: stack }\nButton { onClicked: stack.push(\"Absent.qml\") }")
        << QStringLiteral("Absent.qml") << QStringLiteral("missing")
        << QStringLiteral("qrc:/Absent.qml");
    // No Native.qml is written to disk, but app.qmltypes exports org.example.app/Native, so the
    // plugin may well provide the type. That turns what would be missing into unverified.
    QTest::newRow("a type that the module's plugin registers")
        << QStringLiteral(
               "Component.onCompleted: Qt.createComponent(\"org.example.app\", \"Native\")")
        << QStringLiteral("org.example.app/Native") << QStringLiteral("unverified")
        << QStringLiteral("qrc:/qt/qml/org/example/app/Native.qml");
    // The literal in main.qml asks for Main, which exists; this makes the tool read the module's
    // qmldir. The text checked here, Native.qml, is an entry of that qmldir, which is why the test
    // also searches qmldir resources.
    QTest::newRow("an entry that the module's plugin registers")
        << QStringLiteral(
               "Component.onCompleted: Qt.createComponent(\"org.example.app\", \"Main\")")
        << QStringLiteral("Native.qml") << QStringLiteral("unverified")
        << QStringLiteral("qrc:/qt/qml/org/example/app/Native.qml");
    // Nested.qml is absent from where the qmldir puts it, but views/Nested.qml exists and the
    // plugin's binary names it. Private.qml, two rows on, has a document in views as well, but the
    // binary does not name it, so it counts as missing.
    QTest::newRow("an entry whose document the plugin keeps deeper")
        << QStringLiteral(
               "Component.onCompleted: Qt.createComponent(\"org.example.app\", \"Main\")")
        << QStringLiteral("Nested.qml") << QStringLiteral("unverified")
        << QStringLiteral("qrc:/qt/qml/org/example/app/Nested.qml");
    QTest::newRow("an entry kept deeper that the plugin does not name")
        << QStringLiteral(
               "Component.onCompleted: Qt.createComponent(\"org.example.app\", \"Main\")")
        << QStringLiteral("Private.qml") << QStringLiteral("missing")
        << QStringLiteral("qrc:/qt/qml/org/example/app/Private.qml");
    // A base name to which suffixes are added at run time is recognised by bundled files that
    // continue it after a whole name: "logo" is followed by ".png" in img/logo.png, so the target
    // becomes qrc:/img/logo*. In the next row "log" is followed by "o", which breaks off inside a
    // name, so it is missing.
    QTest::newRow("the stem of bundled files")
        << QStringLiteral("SkyboxEntity { baseName: \"qrc:/img/logo\" }")
        << QStringLiteral("qrc:/img/logo") << QStringLiteral("computed")
        << QStringLiteral("qrc:/img/logo*");
    QTest::newRow("a name that only begins another")
        << QStringLiteral("SkyboxEntity { baseName: \"qrc:/img/log\" }")
        << QStringLiteral("qrc:/img/log") << QStringLiteral("missing")
        << QStringLiteral("qrc:/img/log");
    // Stale has no document on disk, no export in app.qmltypes and no mention in the plugin's
    // binary, so nothing excuses the entry.
    QTest::newRow("an entry that nothing registers")
        << QStringLiteral(
               "Component.onCompleted: Qt.createComponent(\"org.example.app\", \"Main\")")
        << QStringLiteral("Stale.qml") << QStringLiteral("missing")
        << QStringLiteral("qrc:/qt/qml/org/example/app/Stale.qml");
    QTest::newRow("file URL") << QStringLiteral("Image { source: \"file:///tmp/a.png\" }")
                              << QStringLiteral("file:///tmp/a.png") << QStringLiteral("external")
                              << QStringLiteral("file:///tmp/a.png");
}

// Writes the same small project for all rows and changes only the members of main.qml, so a row's
// outcome depends on its literal alone. A new row may rely on any file written here, but a new
// file may change how existing rows are judged.
void QmlGatherTest::judgesEachLiteralByItsProperty()
{
    QFETCH(QString, members);
    QFETCH(QString, text);
    QFETCH(QString, status);
    QFETCH(QString, target);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(WriteFile(dir.filePath(QStringLiteral("main.qml")),
        (QStringLiteral("import QtQuick\nItem {\n") + members + QStringLiteral("\n}\n")).toUtf8()));
    QVERIFY(WriteFile(dir.filePath(QStringLiteral("img/logo.png")), "png"));
    // The theme's layout of theme, context and size folders is what makes go-home an icon name.
    // The loose icon below lies directly in icons and belongs to no theme.
    QVERIFY(
        WriteFile(dir.filePath(QStringLiteral("icons/breeze/actions/22/go-home.svg")), "<svg/>"));
    QVERIFY(WriteFile(dir.filePath(QStringLiteral("icons/loose.svg")), "<svg/>"));
    // A module whose plugin registers Native itself, while its qmldir still names a file.
    const QString module = QStringLiteral("qt/qml/org/example/app/");
    // Of the entries listed here, only those for Settings and Main have their document where the
    // entry points. The other four are the cases that the rows tell apart: Native is exported,
    // Nested is named by the plugin, Private lies deeper unnamed, and Stale has nothing.
    QVERIFY(WriteFile(dir.filePath(module + QStringLiteral("qmldir")),
        "module org.example.app\nplugin appplugin\ntypeinfo app.qmltypes\n"
        "Settings 1.0 pages/Settings.qml\nNative 1.0 Native.qml\nMain 1.0 Main.qml\n"
        "Stale 1.0 Stale.qml\nNested 1.0 Nested.qml\nPrivate 1.0 Private.qml\n"));
    // The plugin registers views/Nested.qml by its own URL, a string literal in its binary.
    QVERIFY(WriteFile(dir.filePath(module + QStringLiteral("views/Nested.qml")), "Item {}\n"));
    QVERIFY(WriteFile(dir.filePath(module + QStringLiteral("views/Private.qml")), "Item {}\n"));
    const QString registered = QStringLiteral("views/Nested.qml");
    QVERIFY(WriteFile(dir.filePath(module + QStringLiteral("libappplugin.so")),
        QByteArray("\x7f"
                   "ELF")
            + QByteArray(
                reinterpret_cast<const char*>(registered.utf16()), registered.size() * 2)));
    QVERIFY(WriteFile(dir.filePath(module + QStringLiteral("Main.qml")), "Item {}\n"));
    QVERIFY(WriteFile(dir.filePath(module + QStringLiteral("pages/Settings.qml")), "Item {}\n"));
    // The export is what vouches for Native: the description names the type and its module
    // although no QML document for it exists.
    QVERIFY(WriteFile(dir.filePath(module + QStringLiteral("app.qmltypes")),
        "Module { Component { name: \"Native\"; exports: [\"org.example.app/Native 1.0\"] } }\n"));
    const Result result = RunTessary({ QStringLiteral("--dir"), dir.path(),
        QStringLiteral("--format"), QStringLiteral("json"), QStringLiteral("--check"), mainQml });
    const QJsonObject json = QJsonDocument::fromJson(result.out.toUtf8()).object();
    QStringList seen;
    for (const QJsonValue& resource : json.value(QStringLiteral("resources")).toArray()) {
        // A row's text may stand in main.qml or be an entry of the module's qmldir, so references
        // of both are searched and those of the other resources are passed over.
        if (resource[QStringLiteral("path")].toString() != mainQml
            && !resource[QStringLiteral("path")].toString().endsWith(QLatin1String("/qmldir")))
            continue;
        for (const QJsonValue& reference : resource[QStringLiteral("references")].toArray()) {
            seen.append(reference[QStringLiteral("text")].toString());
            if (reference[QStringLiteral("text")].toString() != text)
                continue;
            QCOMPARE(reference[QStringLiteral("status")].toString(), status);
            QCOMPARE(reference[QStringLiteral("target")].toString(), target);
            // The library's own search finds the stem too, and takes it no differently.
            if (status == QLatin1String("computed"))
                QCOMPARE(
                    json.value(QStringLiteral("summary"))[QStringLiteral("unverified")].toInt(), 0);
            // Only an absent reference fails a check: an icon left to the platform does not. (The
            // module's qmldir has a stale entry of its own.)
            if (resource[QStringLiteral("path")].toString() == mainQml)
                QCOMPARE(result.status, status == QLatin1String("missing") ? 1 : 0);
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no reference '%1' among: %2").arg(text, seen.join(u' '))));
}

// Most rows come in pairs that differ in whether the module's description is given. That shows
// which judgements rest on declared types and which on the name of the property alone.
void QmlGatherTest::judgesLiteralsByDeclaredTypes_data()
{
    QTest::addColumn<bool>("described"); // whether --qmltypes gives the module's description
    QTest::addColumn<QString>("members");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("status"); // "none" when the literal is no reference

    // "Detail" has neither slash nor suffix, so nothing in the text suggests a file. The declared
    // QUrl type alone makes it a reference, and without the description in the next row it is
    // none.
    QTest::newRow("a bare word on a url property of the description")
        << true << QStringLiteral("Card { page: \"Detail\" }") << QStringLiteral("Detail")
        << QStringLiteral("missing");
    QTest::newRow("the same word, with no description")
        << false << QStringLiteral("Card { page: \"Detail\" }") << QStringLiteral("Detail")
        << QStringLiteral("none");
    // The description says that this "source" is a string, which overrules the name. Without it,
    // in the next row, the name is all there is to go by, and the value is taken as a URL and
    // found missing.
    QTest::newRow("a string property named like a URL")
        << true << QStringLiteral("Card { source: \"img/gone.png\" }")
        << QStringLiteral("img/gone.png") << QStringLiteral("unverified");
    QTest::newRow("that name, with no description")
        << false << QStringLiteral("Card { source: \"img/gone.png\" }")
        << QStringLiteral("img/gone.png") << QStringLiteral("missing");
    QTest::newRow("a string property that nothing names a reference")
        << true << QStringLiteral("Card { caption: \"word\" }") << QStringLiteral("word")
        << QStringLiteral("none");
    QTest::newRow("a url property that a bundled document declares")
        << false << QStringLiteral("MyCard { link: \"gone.html\" }") << QStringLiteral("gone.html")
        << QStringLiteral("missing");
    QTest::newRow("a string property that a bundled document declares")
        << false << QStringLiteral("MyCard { imageSource: \"gone.png\" }")
        << QStringLiteral("gone.png") << QStringLiteral("unverified");
    // MyCard declares iconSource as a url, yet its name marks it as an icon, so the bare word
    // "edit" is an icon name and not a missing file.
    QTest::newRow("a url property that a bundled document names as an icon")
        << false << QStringLiteral("MyCard { iconSource: \"edit\" }") << QStringLiteral("edit")
        << QStringLiteral("icon-name");
    QTest::newRow("inherited from the description through a document's root")
        << true << QStringLiteral("MyCard { page: \"Detail\" }") << QStringLiteral("Detail")
        << QStringLiteral("missing");
    // The declaration is found by following root types: Fancy's root is MyCard, MyCard's root is
    // Card, and Card's description gives page the type QUrl.
    QTest::newRow("inherited through two documents")
        << true << QStringLiteral("Fancy { page: \"Detail\" }") << QStringLiteral("Detail")
        << QStringLiteral("missing");
    QTest::newRow("a document's declaration through another's root")
        << false << QStringLiteral("Fancy { link: \"gone.html\" }") << QStringLiteral("gone.html")
        << QStringLiteral("missing");
    // No description is given and the module is not in the folder, so the knowledge that folder
    // takes a URL has to come from the tool itself.
    QTest::newRow("the built-in table, for a module not installed")
        << false << QStringLiteral("FolderListModel { folder: \"gone\" }") << QStringLiteral("gone")
        << QStringLiteral("missing");
    QTest::newRow("an explicit URL on a string property")
        << true << QStringLiteral("Card { caption: \"qrc:/gone.png\" }")
        << QStringLiteral("qrc:/gone.png") << QStringLiteral("missing");
}

// Puts the application and the module's description into separate folders beside each other. The
// served folder must not hold the description, or the rows without --qmltypes would no longer be
// without it.
void QmlGatherTest::judgesLiteralsByDeclaredTypes()
{
    QFETCH(bool, described);
    QFETCH(QString, members);
    QFETCH(QString, text);
    QFETCH(QString, status);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString imports = QStringLiteral(
        "import QtQuick\nimport org.example.cards 1.0\nimport Qt.labs.folderlistmodel 2.1\n");
    QVERIFY(WriteFile(dir.filePath(QStringLiteral("app/main.qml")),
        (imports + QStringLiteral("Item {\n") + members + QStringLiteral("\n}\n")).toUtf8()));
    // One document serves several rows: its root inherits Card's properties, and it adds a url, a
    // string and a url with an icon's name. None of these is given a value here, so they add no
    // references.
    QVERIFY(WriteFile(dir.filePath(QStringLiteral("app/MyCard.qml")),
        "import org.example.cards 1.0\nCard {\n    property url link\n"
        "    property string imageSource\n    property url iconSource\n}\n"));
    QVERIFY(WriteFile(dir.filePath(QStringLiteral("app/Fancy.qml")), "MyCard {\n}\n"));
    // The module is not bundled: only its description says what Card's properties take.
    QVERIFY(WriteFile(dir.filePath(QStringLiteral("types/org/example/cards/qmldir")),
        "module org.example.cards\nplugin cardsplugin\ntypeinfo cards.qmltypes\n"));
    // The description maps the C++ class CardItem to the QML name Card through its export. The
    // lookup therefore has to go by the exported name, since the documents do not mention
    // CardItem.
    QVERIFY(WriteFile(dir.filePath(QStringLiteral("types/org/example/cards/cards.qmltypes")),
        "import QtQuick.tooling 1.2\nModule {\n    Component {\n        name: \"CardItem\"\n"
        "        prototype: \"QObject\"\n        exports: [\"org.example.cards/Card 1.0\"]\n"
        "        Property { name: \"page\"; type: \"QUrl\" }\n"
        "        Property { name: \"source\"; type: \"QString\" }\n"
        "        Property { name: \"caption\"; type: \"QString\" }\n    }\n}\n"));
    QStringList arguments { QStringLiteral("--dir"), dir.filePath(QStringLiteral("app")),
        QStringLiteral("--format"), QStringLiteral("json"), mainQml };
    // The option gets the folder above org/example/cards, as an import path would be given, so
    // that the module's name leads to its qmldir and from there to the description.
    if (described)
        arguments << QStringLiteral("--qmltypes") << dir.filePath(QStringLiteral("types"));
    const Result result = RunTessary(arguments);
    const QJsonObject json = QJsonDocument::fromJson(result.out.toUtf8()).object();
    // Rows that expect no reference compare with this starting value, which stays as it is when
    // the text is not found among the references of main.qml.
    QString seen = QStringLiteral("none");
    for (const QJsonValue& resource : json.value(QStringLiteral("resources")).toArray()) {
        if (resource[QStringLiteral("path")].toString() != mainQml)
            continue;
        for (const QJsonValue& reference : resource[QStringLiteral("references")].toArray()) {
            if (reference[QStringLiteral("text")].toString() == text)
                seen = reference[QStringLiteral("status")].toString();
        }
    }
    QCOMPARE(seen, status);
}

// A hint is given when exactly one bundled document has the name that was pushed. About.qml lies
// in both pages and more, so either could be meant and none is suggested.
void QmlGatherTest::hintsAPageBundledElsewhere_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("hint"); // empty when none is given

    QTest::newRow("one of that name elsewhere") << QStringLiteral("rows.push(\"Settings.qml\")")
                                                << QStringLiteral("qrc:/pages/Settings.qml");
    QTest::newRow("replaced rather than pushed") << QStringLiteral("rows.replace(\"Settings.qml\")")
                                                 << QStringLiteral("qrc:/pages/Settings.qml");
    QTest::newRow("two of that name") << QStringLiteral("rows.push(\"About.qml\")") << QString();
    QTest::newRow("none of that name") << QStringLiteral("rows.push(\"Gone.qml\")") << QString();
}

// Checks the hint in all three forms of output: the diagnostics on stderr, the JSON report and the
// SARIF log. PageRow is no type whose push() the tool can be sure about, so the page is reported
// as unverified, and the run succeeds.
void QmlGatherTest::hintsAPageBundledElsewhere()
{
    QFETCH(QString, call);
    QFETCH(QString, hint);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(WriteFile(dir.filePath(QStringLiteral("main.qml")),
        (QStringLiteral("import QtQuick\nimport org.kde.kirigami 2.0 as Kirigami\nItem {\n"
                        "    Kirigami.PageRow { id: rows }\n    Button { onClicked: ")
            + call + QStringLiteral(" }\n}\n"))
            .toUtf8()));
    QVERIFY(WriteFile(dir.filePath(QStringLiteral("pages/Settings.qml")), "Item {}\n"));
    QVERIFY(WriteFile(dir.filePath(QStringLiteral("pages/About.qml")), "Item {}\n"));
    QVERIFY(WriteFile(dir.filePath(QStringLiteral("more/About.qml")), "Item {}\n"));
    const QStringList arguments { QStringLiteral("--dir"), dir.path(), mainQml };
    const QString note = QStringLiteral("did you mean '%1'?").arg(hint);

    const Result plain = RunTessary(arguments);
    QCOMPARE(plain.status, 0);
    const QStringList lines = plain.err.split(QLatin1Char('\n'));
    // Subtracting the start turns the iterator into an index. When no line matches, the index
    // equals the number of lines, which the check that follows rejects before it is used.
    const qsizetype warning = std::find_if(lines.cbegin(), lines.cend(), [](const QString& line) {
        return line.contains(QLatin1String(": warning: unverified 'qrc:/"));
    }) - lines.cbegin();
    QVERIFY2(warning < lines.size(), qPrintable(plain.err));
    // The note must stand on the very next line, where a reader expects it. QStringList::value()
    // gives an empty string past the end, so a warning on the last line is handled as well.
    QCOMPARE(
        lines.value(warning + 1).contains(QLatin1String(": note: did you mean")), !hint.isEmpty());
    if (!hint.isEmpty())
        QVERIFY2(lines.value(warning + 1).endsWith(note), qPrintable(plain.err));

    const Result json = RunTessary(
        arguments + QStringList { QStringLiteral("--format"), QStringLiteral("json") });
    const QJsonArray unverified = QJsonDocument::fromJson(json.out.toUtf8())
                                      .object()
                                      .value(QStringLiteral("unverified"))
                                      .toArray();
    // Nothing else in these folders may be unverified, so the first entry is the pushed page.
    QCOMPARE(unverified.size(), 1);
    // A finding without a hint may lack the key: the undefined value then converts to an empty
    // string, which equals the row's empty hint.
    QCOMPARE(unverified.at(0)[QStringLiteral("hint")].toString(), hint);

    const Result sarif = RunTessary(
        arguments + QStringList { QStringLiteral("--format"), QStringLiteral("sarif") });
    QCOMPARE(sarif.out.contains(QLatin1String("did you mean")), !hint.isEmpty());
}

// Compares the diagnostics word for word with their positions, then checks the same findings in
// the shared JSON report. Lines and columns refer to the fixture's documents, so moving a line
// there changes the texts expected here.
void QmlGatherTest::reportsFaultsWithHints()
{
    const Result result = RunTool({ mainQml });
    const QStringList lines = result.err.split(QLatin1Char('\n'));
    const QStringList expected {
        QStringLiteral("qrc:/main.qml:9:22: error: missing 'qrc:/img/icon.png' (url "
                       "\"img/icon.png\")"),
        QStringLiteral("qrc:/main.qml:9:22: note: did you mean 'qrc:/img/Icon.png'?"),
        QStringLiteral("qrc:/main.qml:10:22: error: missing 'qrc:/img/backgrund.png' (url "
                       "\"img/backgrund.png\")"),
        QStringLiteral("qrc:/main.qml:10:22: note: did you mean 'qrc:/img/background.png'?"),
        QStringLiteral("qrc:/components/qmldir:3:10: error: missing 'qrc:/components/Gone.qml' "
                       "(qmldir-type \"Gone.qml\")"),
        QStringLiteral("qrc:/web/index.html:3:17: error: missing 'qrc:/web/missing.png' "
                       "(html \"missing.png\")"),
        QStringLiteral("qrc:/main.qml:19:22: error: 'qrc://host/x.png' can never be loaded: a qrc: "
                       "URL names no host (url)"),
        QStringLiteral("qrc:/main.qml:17:29: warning: unverified 'qrc:/docs/notes.txt' (url "
                       "\"docs/notes.txt\")"),
    };
    // Looked up as whole lines but in no fixed order, so the order in which resources are walked
    // may change without failing the test.
    for (const QString& line : expected)
        QVERIFY2(lines.contains(line), qPrintable(result.err));
    // The five errors are the four missing references, namely icon.png, backgrund.png, Gone.qml
    // and missing.png, and the URL with a host. The two unverified ones are docs/notes.txt and the
    // absent mymodule.qmltypes; the computed one is the path of the frames.
    QVERIFY2(result.err.contains(QStringLiteral(
                 ", 4 missing references to 4 files, 2 unverified, 1 computed, 5 errors, ")),
        qPrintable(result.err));

    const QJsonArray missing = gathered.value(QStringLiteral("missing")).toArray();
    QCOMPARE(missing.size(), 4);
    for (const QJsonValue& finding : missing) {
        if (finding[QStringLiteral("reference")].toString() == QLatin1String("qrc:/img/icon.png"))
            QCOMPARE(
                finding[QStringLiteral("hint")].toString(), QStringLiteral("qrc:/img/Icon.png"));
    }
    QCOMPARE(gathered.value(QStringLiteral("invalid")).toArray().size(), 1);
    const QJsonArray computed = gathered.value(QStringLiteral("computed")).toArray();
    QCOMPARE(computed.size(), 1);
    QCOMPARE(Strings(computed.at(0)[QStringLiteral("matches")]),
        QStringList(
            { QStringLiteral("qrc:/img/frames/1.png"), QStringLiteral("qrc:/img/frames/2.png") }));
}

// The first row has errors of two sorts, the second has nothing worse than a warning. The third
// starts at a component whose own document is sound, and fails through the Gone.qml entry in the
// qmldir beside it.
void QmlGatherTest::onlyFaultsFailTheCheck_data()
{
    QTest::addColumn<QString>("root");
    QTest::addColumn<int>("status");
    QTest::newRow("missing and invalid references") << mainQml << 1;
    QTest::newRow("an unverified string only") << QStringLiteral("qrc:/qml/Page.qml") << 0;
    QTest::newRow("a stale qmldir entry") << QStringLiteral("qrc:/components/Fancy.qml") << 1;
}

void QmlGatherTest::onlyFaultsFailTheCheck()
{
    QFETCH(QString, root);
    QFETCH(int, status);
    QCOMPARE(RunTool({ QStringLiteral("--check"), root }).status, status);
}

// An orphan is a bundled file that the roots neither reach nor may reach through a computed path.
// The second run declares the files under cpp as used, which takes FromCpp.qml off that list.
void QmlGatherTest::orphansLeaveOutWhatMayBeUsed()
{
    const QJsonObject json = Json({ QStringLiteral("--orphans"), mainQml });
    // The frames that the computed path may name, and the variants, are not orphans.
    QCOMPARE(Strings(json.value(QStringLiteral("orphans"))),
        QStringList(
            { QStringLiteral("qrc:/cpp/FromCpp.qml"), QStringLiteral("qrc:/unused/broken.qml") }));

    const QJsonObject withUsed = Json({ QStringLiteral("--orphans"), QStringLiteral("--used"),
        QStringLiteral("qrc:/cpp/*"), mainQml });
    QCOMPARE(Strings(withUsed.value(QStringLiteral("orphans"))),
        QStringList { QStringLiteral("qrc:/unused/broken.qml") });
    // A file named by --used is not just struck from the orphans: it joins the resources of the
    // report, as if a root had reached it.
    QVERIFY(Paths(withUsed).contains(QStringLiteral("qrc:/cpp/FromCpp.qml")));
}

// The plain search for quoted qrc: URLs serves as a lower bound: whatever it finds, the QML-aware
// gather must find too. The list compared against comes from main.qml alone, which suffices for
// the second root as well because main.qml reaches data/config.json.
void QmlGatherTest::reachesEverythingTheQuotedUrlGatherReaches()
{
    const QStringList reached = Paths(gathered);
    for (const QString& root : { mainQml, QStringLiteral("qrc:/data/config.json") }) {
        const QStringList quoted = Paths(Json({ QStringLiteral("--qrc-urls-only"), root }));
        // An empty list would let the loop below pass without checking a single path.
        QVERIFY(!quoted.isEmpty());
        for (const QString& path : quoted)
            QVERIFY2(reached.contains(path), qPrintable(path));
    }
}

// Runs the tool with the same arguments on the compiled bundle and on the folder it was compiled
// from. Before the two reports are compared, the disk paths that a folder adds are taken out of
// the second one. JSON objects and arrays are values, so each changed piece has to be written back
// into its parent.
void QmlGatherTest::folderServesAsTheBundle()
{
    const QStringList arguments { QStringLiteral("--format"), QStringLiteral("json"),
        QStringLiteral("--orphans"), mainQml };
    const Result bundled = RunTool(arguments);
    const Result served = RunTessary(
        QStringList { QStringLiteral("--dir"), QStringLiteral(QMLAPP_DIR) } + arguments);
    QCOMPARE(served.status, bundled.status);
    // The same graph, but that a folder knows the disk file behind each resource.
    QJsonObject withoutFiles = WithoutTime(served.out);
    QJsonArray resources = withoutFiles.value(QStringLiteral("resources")).toArray();
    for (int i = 0; i < resources.size(); ++i) {
        QJsonObject resource = resources.at(i).toObject();
        // take() returns the disk path and removes it in one step, so it is checked here and
        // absent from the later comparison. mid(4) cuts "qrc:" off the path: "qrc:/main.qml"
        // leaves "/main.qml", which is appended to the fixture's folder.
        QCOMPARE(resource.take(QStringLiteral("file")).toString(),
            QStringLiteral(QMLAPP_DIR) + resource.value(QStringLiteral("path")).toString().mid(4));
        resources.replace(i, resource);
    }
    withoutFiles.insert(QStringLiteral("resources"), resources);
    QJsonArray missing = withoutFiles.value(QStringLiteral("missing")).toArray();
    for (int i = 0; i < missing.size(); ++i) {
        QJsonObject finding = missing.at(i).toObject();
        // A missing target is listed once with all the sites that refer to it, and the disk path
        // belongs to the site. That is why this list needs a second loop inside the first.
        QJsonArray from = finding.value(QStringLiteral("from")).toArray();
        for (int j = 0; j < from.size(); ++j) {
            QJsonObject site = from.at(j).toObject();
            site.remove(QStringLiteral("file"));
            from.replace(j, site);
        }
        finding.insert(QStringLiteral("from"), from);
        missing.replace(i, finding);
    }
    withoutFiles.insert(QStringLiteral("missing"), missing);
    QJsonArray findings = withoutFiles.value(QStringLiteral("findings")).toArray();
    for (int i = 0; i < findings.size(); ++i) {
        QJsonObject finding = findings.at(i).toObject();
        finding.remove(QStringLiteral("file"));
        findings.replace(i, finding);
    }
    withoutFiles.insert(QStringLiteral("findings"), findings);
    // These three lists are taken over from the bundle's report, so the comparison that follows
    // covers the resources, the missing references, the findings and the remaining keys, but not
    // these.
    for (const char* key : { "unverified", "invalid", "computed" })
        withoutFiles.insert(QLatin1String(key), WithoutTime(bundled.out).value(QLatin1String(key)));
    QCOMPARE(withoutFiles, WithoutTime(bundled.out));
    // With a folder, diagnostics name the disk file, which an editor can open, and not the
    // resource. Only the end of the path is compared, as the part before it depends on where the
    // fixture lies.
    QVERIFY2(
        served.err.contains(QStringLiteral("/main.qml:9:22: error: missing 'qrc:/img/icon.png'")),
        qPrintable(served.err));

    // The part after "=" is the prefix under which the folder is served, so qml/Page.qml becomes
    // qrc:/app/qml/Page.qml. The image it refers to must be found under the same prefix.
    const QJsonObject prefixed = QJsonDocument::fromJson(
        RunTessary({ QStringLiteral("--dir"), QStringLiteral(QMLAPP_DIR "=/app"),
                       QStringLiteral("--format"), QStringLiteral("json"),
                       QStringLiteral("qrc:/app/qml/Page.qml") })
            .out.toUtf8())
                                     .object();
    QCOMPARE(Paths(prefixed),
        QStringList(
            { QStringLiteral("qrc:/app/img/Icon.png"), QStringLiteral("qrc:/app/qml/Page.qml") }));
}

// Sets up a folder with one link to a file outside it and one link back to itself. Without
// --allow-outside the outer file must be refused with a message; with it, the same file is served.
void QmlGatherTest::folderKeepsToItsRoot()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString outside = dir.filePath(QStringLiteral("secret.txt"));
    const QString folder = dir.filePath(QStringLiteral("app"));
    // Creates the folder and its subfolder together, so both exist before files and links are put
    // into them.
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/sub")));
    QFile secret(outside);
    QVERIFY(secret.open(QIODevice::WriteOnly) && secret.write("secret") == 6);
    // Closing writes the buffered bytes to disk; the tool is another process and would otherwise
    // see an empty file.
    secret.close();
    QFile main(folder + QStringLiteral("/main.qml"));
    QVERIFY(main.open(QIODevice::WriteOnly));
    main.write("Item { property url a: \"leak.txt\" }\n");
    main.close();
    QVERIFY(QFile::link(outside, folder + QStringLiteral("/leak.txt")));
    // A link back up the tree is not followed, so that walking the folder ends.
    QVERIFY(QFile::link(folder, folder + QStringLiteral("/sub/loop")));

    const Result result = RunTessary({ QStringLiteral("--dir"), folder, QStringLiteral("--format"),
        QStringLiteral("json"), QStringLiteral("qrc:/main.qml") });
    QCOMPARE(result.status, 0);
    // The message gives the root with its links resolved, while the refused file is named by the
    // path that was passed in. The two can differ when the temporary folder itself lies behind a
    // link.
    const QString canonical = QFileInfo(dir.path()).canonicalFilePath();
    QVERIFY2(result.err.contains(folder
                 + QStringLiteral("/leak.txt: error: a link that leads out of the project root "
                                  "%1/app; not read (--root %1 would hold it)")
                       .arg(canonical)),
        qPrintable(result.err));
    // The word is both the file's content and the start of its name, so neither may have found its
    // way into the report.
    QVERIFY(!result.out.contains(QStringLiteral("secret")));
    QCOMPARE(Paths(QJsonDocument::fromJson(result.out.toUtf8()).object()),
        QStringList { QStringLiteral("qrc:/main.qml") });

    const Result allowed
        = RunTessary({ QStringLiteral("--dir"), folder, QStringLiteral("--allow-outside"),
            QStringLiteral("--format"), QStringLiteral("list"), QStringLiteral("qrc:/main.qml") });
    QVERIFY2(allowed.out.contains(QStringLiteral("qrc:/leak.txt")), qPrintable(allowed.out));
}

void QmlGatherTest::oneFileServesSeveralResources()
{
    // The disk files are read ahead of the walk; a file behind several names is read for each.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QMap<QString, QByteArray> files {
        { QStringLiteral("main.qml"),
            "Item {\n    Image { source: \"a.png\" }\n    Image { source: \"b.png\" }\n"
            "    Image { source: \"c.png\" }\n}\n" },
        { QStringLiteral("pic.png"), QByteArray(100, 'p') },
        { QStringLiteral("app.qrc"),
            "<RCC><qresource prefix=\"/\"><file>main.qml</file>"
            "<file alias=\"a.png\">pic.png</file><file alias=\"b.png\">pic.png</file>"
            "<file alias=\"c.png\">pic.png</file></qresource></RCC>\n" },
    };
    for (auto it = files.constBegin(); it != files.constEnd(); ++it)
        QVERIFY(WriteFile(dir.filePath(it.key()), it.value()));

    // The tool runs in the temporary folder, so the relative name app.qrc, and the files that it
    // lists, are found there.
    const Result result = RunTessary(
        { QStringLiteral("--qrc"), QStringLiteral("app.qrc"), QStringLiteral("--format"),
            QStringLiteral("json"), QStringLiteral("qrc:/main.qml") },
        dir.path());
    QCOMPARE(result.status, 0);
    const QJsonObject json = QJsonDocument::fromJson(result.out.toUtf8()).object();
    QStringList paths = Paths(json);
    paths.sort();
    QCOMPARE(paths,
        QStringList({ QStringLiteral("qrc:/a.png"), QStringLiteral("qrc:/b.png"),
            QStringLiteral("qrc:/c.png"), QStringLiteral("qrc:/main.qml") }));
    // All three aliases lead to the same 100 bytes. A result that was used up by the first alias
    // would leave the others with another size.
    for (const QJsonValue& resource : json.value(QStringLiteral("resources")).toArray()) {
        if (resource[QStringLiteral("path")].toString().endsWith(QLatin1String(".png")))
            QCOMPARE(resource[QStringLiteral("size")].toInt(), 100);
    }
}

void QmlGatherTest::mergedOutputKeepsTheReportWhole_data()
{
    QTest::addColumn<QString>("format");
    // The JSON report is streamed as it is written, the others go through the text stream.
    QTest::newRow("json") << QStringLiteral("json");
    QTest::newRow("tree") << QStringLiteral("tree");
}

// Starts the tool with stdout and stderr joined, as in a terminal or a build log, and checks that
// the text falls into three unbroken parts: diagnostics, report and summary.
void QmlGatherTest::mergedOutputKeepsTheReportWhole()
{
    QFETCH(QString, format);

    // Enough broken references for a report that is written in many pieces, and diagnostics
    // besides: where stdout and stderr are one stream, neither may cut into the other's lines.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QByteArray qml = "Item {\n";
    for (int i = 0; i < 600; ++i)
        qml += "    Image { source: \"img/missing" + QByteArray::number(i) + ".png\" }\n";
    qml += "}\n";
    const QMap<QString, QByteArray> files {
        { QStringLiteral("main.qml"), qml },
        { QStringLiteral("app.qrc"),
            "<RCC><qresource prefix=\"/\"><file>main.qml</file></qresource></RCC>\n" },
    };
    for (auto it = files.constBegin(); it != files.constEnd(); ++it)
        QVERIFY(WriteFile(dir.filePath(it.key()), it.value()));

    // QProcess is used directly because the helper's result keeps stdout and stderr apart, while
    // this test is about the order in which they reach one stream.
    QProcess process;
    process.setWorkingDirectory(dir.path());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(TESSARY_TOOL),
        { QStringLiteral("--qrc"), QStringLiteral("app.qrc"), QStringLiteral("--format"), format,
            QStringLiteral("qrc:/main.qml") });
    QVERIFY(process.waitForFinished(60000));
    const QByteArray merged = process.readAll();
    // Makes sure that the output is large enough to be written in several pieces; a short report
    // might come out whole by chance.
    QVERIFY2(merged.size() > 32 * 1024, QByteArray::number(merged.size()));

    // What stderr says comes whole before the report, and its summary after it.
    QList<QByteArray> lines = merged.split('\n');
    // The output ends with a line break, so splitting it leaves an empty last element, which is
    // removed here. The size is tested first, since takeLast() must not be called on an empty
    // list.
    QVERIFY(lines.size() > 3 && lines.takeLast().isEmpty());
    // Takes the summary off the list as well. It begins with "tessary: " like other messages and
    // would otherwise be found behind the report by the check further down.
    QVERIFY2(lines.takeLast().startsWith("tessary: 1 root, 1 resource, "), merged.right(300));
    // Tells lines of stderr from lines of the report. It asks for the wording of a diagnostic,
    // because the report names the missing files too.
    const auto said = [](const QByteArray& line) {
        return line.contains(": error: missing '") || line.startsWith("tessary: ");
    };
    const auto report = std::find_if_not(lines.cbegin(), lines.cend(), said);
    // The 600 broken references give no more than 201 lines before the report begins: the
    // diagnostics are limited, while the JSON report below must still hold all 600.
    QCOMPARE(report - lines.cbegin(), 201);
    QVERIFY(std::none_of(report, lines.cend(), said));
    if (format == QLatin1String("json")) {
        // Joins the lines between the diagnostics and the summary again. A single foreign line
        // among them would make the text invalid JSON.
        QJsonParseError error;
        const QJsonDocument json
            = QJsonDocument::fromJson(QList<QByteArray>(report, lines.cend()).join('\n'), &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(json.object().value(QStringLiteral("missing")).toArray().size(), 600);
    }
}

// The rules are listed in sorted order, one entry per result, so repeated names count. The four
// missing references appear as three of "missing" and one of "case", since img/icon.png differs
// from the bundled img/Icon.png in letter case alone.
void QmlGatherTest::sarifFollowsTheSchema_data()
{
    QTest::addColumn<QStringList>("mode");
    QTest::addColumn<QStringList>("rules");
    QTest::newRow("QML-aware") << QStringList()
                               << QStringList { QStringLiteral("case"), QStringLiteral("computed"),
                                      QStringLiteral("duplicate-bytes"),
                                      QStringLiteral("duplicate-bytes"), QStringLiteral("invalid"),
                                      QStringLiteral("missing"), QStringLiteral("missing"),
                                      QStringLiteral("missing"), QStringLiteral("unverified"),
                                      QStringLiteral("unverified") };
    // An empty list does not mean that no results are expected: the test then asks for at least
    // one missing reference and leaves the exact set open.
    QTest::newRow("quoted qrc: URLs")
        << QStringList { QStringLiteral("--qrc-urls-only") } << QStringList();
}

// Validates the log against the schema first and then compares the rules it reports. Without the
// validator the whole test is skipped, the comparison of the rules included.
void QmlGatherTest::sarifFollowsTheSchema()
{
    QFETCH(QStringList, mode);
    QFETCH(QStringList, rules);
    if (!CanValidateJson())
        QSKIP("python3-jsonschema is not installed");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString log = dir.filePath(QStringLiteral("out.sarif"));
    const Result result = RunTool(mode
        + QStringList { QStringLiteral("--format"), QStringLiteral("sarif"), QStringLiteral("-o"),
            log, mainQml });
    // With -o the log goes to the file, so nothing of it may be left on stdout.
    QCOMPARE(result.out, QString());
    QByteArray errors;
    QVERIFY2(FollowsSchema(QStringLiteral(SARIF_SCHEMA), log, errors), errors.constData());

    QFile file(log);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonArray results = SarifResults(file.readAll());
    QStringList found;
    for (const QJsonValue& sarifResult : results)
        found.append(sarifResult[QStringLiteral("ruleId")].toString());
    found.sort();
    if (!rules.isEmpty())
        QCOMPARE(found, rules);
    else
        QVERIFY(found.count(QStringLiteral("missing")) >= 1);
}

// A fingerprint lets a service recognise a finding after the code around it has moved. The same
// missing image is reported from two layouts of one document: the fingerprint must stay, while the
// line must follow the text.
void QmlGatherTest::sarifFingerprintsSurviveMovedLines()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString root = dir.filePath(QStringLiteral("main.qml"));
    // Writes the text to the same path on each call, replacing what was there, so that only the
    // content differs between runs. A failed write gives an empty list, which the size checks
    // below turn into a test failure.
    const auto fingerprintsAndLines = [&](const QByteArray& text) {
        QFile file(root);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            return QStringList();
        file.close();
        const Result result
            = RunTool({ QStringLiteral("--format"), QStringLiteral("sarif"), root });
        QStringList found;
        for (const QJsonValue& sarifResult : SarifResults(result.out.toUtf8())) {
            // The fixture bundle's own findings, such as its duplicates, stay out.
            if (sarifResult[QStringLiteral("ruleId")].toString() != QLatin1String("missing"))
                continue;
            // Joins both values into one string, "fingerprint@line", which the comparisons below
            // take apart again at the "@".
            found.append(sarifResult[QStringLiteral("partialFingerprints")]
                                    [QStringLiteral("tessaryFinding/v1")]
                                        .toString()
                + QLatin1Char('@')
                + QString::number(sarifResult[QStringLiteral("locations")][0][QStringLiteral(
                    "physicalLocation")][QStringLiteral("region")][QStringLiteral("startLine")]
                                      .toInt()));
        }
        return found;
    };
    const QStringList before = fingerprintsAndLines("Image { source: \"gone.png\" }\n");
    const QStringList after
        = fingerprintsAndLines("// moved\n\nImage {\n    source: \"gone.png\"\n}\n");
    QCOMPARE(before.size(), 1);
    QCOMPARE(after.size(), 1);
    QCOMPARE(before.first().section(QLatin1Char('@'), 0, 0),
        after.first().section(QLatin1Char('@'), 0, 0));
    QCOMPARE(before.first().section(QLatin1Char('@'), 1), QStringLiteral("1"));
    QCOMPARE(after.first().section(QLatin1Char('@'), 1), QStringLiteral("4"));
}

// The first two rows use the compiled fixture in both modes of gathering. The third needs names
// that contain markup, so its folder is written here, before the rows run.
void QmlGatherTest::htmlEmbedsTheJsonDocument_data()
{
    QTest::addColumn<QStringList>("arguments");
    const QString rcc = QStringLiteral(QMLAPP_RCC);
    QTest::newRow("QML-aware gather") << QStringList { QStringLiteral("--rcc"), rcc, mainQml };
    QTest::newRow("quoted qrc:/ URLs")
        << QStringList { QStringLiteral("--rcc"), rcc, QStringLiteral("--qrc-urls-only"), mainQml };

    // A component with markup in its name, and a missing image whose name closes a script.
    QVERIFY(hostile.isValid());
    QFile main(hostile.filePath(QStringLiteral("main.qml")));
    QVERIFY(main.open(QIODevice::WriteOnly));
    // The two names take different ways into the page: the first belongs to a file that exists and
    // is listed as a resource, the second to one that does not and is listed as missing.
    main.write("Item {\n    Loader { source: \"<img src=x onerror=alert(1)>.qml\" }\n"
               "    Image { source: \"</script><script>alert(2)</script><!--.png\" }\n}\n");
    main.close();
    QFile component(hostile.filePath(QStringLiteral("<img src=x onerror=alert(1)>.qml")));
    QVERIFY(component.open(QIODevice::WriteOnly) && component.write("Item {}\n") == 8);
    component.close();
    QTest::newRow("names with markup")
        << QStringList { QStringLiteral("--dir"), hostile.path(), mainQml };
}

// Gathers the same input as JSON and as HTML and checks that the page carries the same data, that
// no name from the input becomes markup, and that the page's policy fits its inline blocks.
void QmlGatherTest::htmlEmbedsTheJsonDocument()
{
    QFETCH(QStringList, arguments);
    // The JSON run needs --orphans to be comparable, because the page includes the orphans without
    // being asked. The HTML run is therefore started without that option.
    const Result json = RunTessary(arguments
        + QStringList {
            QStringLiteral("--format"), QStringLiteral("json"), QStringLiteral("--orphans") });
    const Result html = RunTessary(
        arguments + QStringList { QStringLiteral("--format"), QStringLiteral("html") });
    QCOMPARE(html.status, json.status);
    QVERIFY(html.out.startsWith(QStringLiteral("<!DOCTYPE html>")));

    // The data is the JSON document, with the orphans' sizes beside it; no "<" can end it early.
    const QRegularExpression dataElement(
        QStringLiteral("<script type=\"application/json\" id=\"tessary-data\">([^<]*)</script>"));
    const QRegularExpressionMatch data = dataElement.match(html.out);
    QVERIFY(data.hasMatch());
    QJsonObject embedded = WithoutTime(data.captured(1));
    // Takes out the two keys that the page has in addition, so that what remains must equal the
    // JSON report exactly.
    const QStringList possiblyUsed = Strings(embedded.take(QStringLiteral("possiblyUsed")));
    const QJsonObject sizes = embedded.take(QStringLiteral("unloadedSizes")).toObject();
    QCOMPARE(embedded, WithoutTime(json.out));
    // Works out what the page should call possibly used: the files that computed paths match,
    // without repeats and without those that the roots reach anyway. The result is sorted because
    // the page's list is expected in that order.
    QStringList computed;
    for (const QJsonValue& site : embedded.value(QStringLiteral("computed")).toArray())
        computed += Strings(site[QStringLiteral("matches")]);
    computed.removeDuplicates();
    for (const QString& path : Paths(embedded))
        computed.removeAll(path);
    computed.sort();
    QCOMPARE(possiblyUsed, computed);
    const QStringList unloaded = Strings(embedded.value(QStringLiteral("orphans"))) + possiblyUsed;
    // Equal counts, together with a size above zero for each expected path, show that the sizes
    // cover precisely the unloaded files: a path that is absent would read as 0.
    QCOMPARE(sizes.size(), unloaded.size());
    for (const QString& path : unloaded)
        QVERIFY2(sizes.value(path).toInt() > 0, qPrintable(path));
    // The file names with markup must not appear as real tags anywhere in the page, whether inside
    // the data or outside it.
    QVERIFY(!html.out.contains(QStringLiteral("<img")));
    QVERIFY(!html.out.contains(QStringLiteral("alert(2)</script>")));

    // The policy admits each inline script and style by its hash, and nothing else.
    const QRegularExpression policyElement(
        QStringLiteral("<meta http-equiv=\"Content-Security-Policy\" content=\"([^\"]*)\">"));
    const QString policy = policyElement.match(html.out).captured(1);
    QVERIFY2(policy.startsWith(QStringLiteral("default-src 'none'; ")), qPrintable(policy));
    QVERIFY(!policy.contains(QStringLiteral("unsafe")));
    // Matches just tags without attributes, which leaves out the data element with its type and
    // id. The closing tag must repeat the opening one, the shortest match keeps neighbouring
    // blocks apart, and the option lets a block run over several lines.
    const QRegularExpression inline_(QStringLiteral("<(script|style)>(.*?)</\\1>"),
        QRegularExpression::DotMatchesEverythingOption);
    int inlined = 0;
    // Counts the blocks in the loop's own step. it.next() moves the iterator on, so it may be
    // called just once per round.
    for (auto it = inline_.globalMatch(html.out); it.hasNext(); ++inlined) {
        // A browser hashes the exact bytes between the tags with SHA-256 and compares the Base64
        // form with the policy. A single changed space in a block would keep it from running, so
        // the hash is recomputed from the finished page.
        const QByteArray hash
            = QCryptographicHash::hash(it.next().captured(2).toUtf8(), QCryptographicHash::Sha256)
                  .toBase64();
        QVERIFY(policy.contains(QStringLiteral("'sha256-%1'").arg(QString::fromLatin1(hash))));
    }
    // Three blocks and three hashes: as each block's hash was found in the policy, the equal
    // counts rule out a hash left over from a block that is no longer there.
    QCOMPARE(inlined, 3);
    QCOMPARE(policy.count(QStringLiteral("'sha256-")), 3);
}

// Supplies main() with a QCoreApplication, so the tests need no display. The generated .moc file
// is included after it because the class with Q_OBJECT is declared in this source file and not in
// a header.
QTEST_GUILESS_MAIN(QmlGatherTest)
#include "tst_qmlgather.moc"
