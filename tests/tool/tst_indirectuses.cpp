/*
 * Writes small qmake and CMake projects to a temporary folder, runs the tool on each with
 * --orphans, and compares the errors, the unused files and the wording of notes with what is
 * expected. The builder functions return a project as a list of paths and contents, and their
 * parameters add code, drop a file or change a name, so that a whole project and its broken twin
 * share their text. The data rows pair these lists with expectations, and one test function
 * handles every row. Expected errors hold lines and columns, so an edit to a project's text can
 * shift them.
 */
#include "toolrun.h"

#include <QTemporaryDir>
#include <QtTest>

// Files that an application uses without naming them whole: the translations that Qt completes
// from a stem, and what the bundle's own index files name; and the uses of a listed file that is
// gone, each at its line. Each project is checked whole,
// and again with a file gone or a name broken.

namespace {

using Files = QList<QPair<QString, QByteArray>>;

// Ends in a newline because the builders append their own commands straight to it. LinguistTools
// provides qt_add_translations().
const QByteArray header = "cmake_minimum_required(VERSION 3.16)\nproject(p LANGUAGES CXX)\n"
                          "find_package(Qt6 REQUIRED COMPONENTS Widgets LinguistTools)\n";

const QByteArray translatorLoads
    = "#include <QTranslator>\nvoid Translate(QTranslator& t, const QString& lang)\n{\n"
      "    t.load(QLocale(), \"app\", \"_\", \":/i18n\");\n"
      "    t.load(\"app_\" + lang, \":/i18n\");\n"
      "    t.load(QStringLiteral(\"qt_%1\").arg(lang), QStringLiteral(\":/i18n\"));\n}\n";

// All three .qm files are written each time; @p qrcFiles decides which of them are bundled. One
// that is left out is not expected among the unused files, as with old.qm in the second row.
Files BundledTranslations(const QByteArray& qrcFiles, const QByteArray& more = QByteArray())
{
    return { { QStringLiteral("CMakeLists.txt"),
                 header + "qt_add_executable(app main.cpp app.qrc)\n" },
        { QStringLiteral("app.qrc"),
            "<RCC><qresource prefix=\"/\">" + qrcFiles + "</qresource></RCC>\n" },
        { QStringLiteral("i18n/app_de.qm"), "de" }, { QStringLiteral("i18n/qt_de.qm"), "qt" },
        { QStringLiteral("i18n/old.qm"), "old" },
        { QStringLiteral("main.cpp"), translatorLoads + more } };
}

// Only the .ts source is on disk. With RESOURCE_PREFIX /i18n, i18n/app_de.ts stands for
// qrc:/i18n/app_de.qm, a file that exists only once the project is built.
Files BuiltTranslations(const QByteArray& code)
{
    return { { QStringLiteral("CMakeLists.txt"),
                 header
                     + "qt_add_executable(app main.cpp)\n"
                       "qt_add_translations(app TS_FILES i18n/app_de.ts RESOURCE_PREFIX /i18n)\n" },
        { QStringLiteral("i18n/app_de.ts"), "<TS/>" }, { QStringLiteral("main.cpp"), code } };
}

// With @p kept false, Card.qml and logo.png are still listed and used but not written. @p more
// goes in after the first qresource element, so the columns of the entries before it do not move:
// Card.qml stays at 55 and logo.png at 76.
Files ListedComponent(bool kept, const QByteArray& more = QByteArray())
{
    Files files { { QStringLiteral("app.pro"),
                      "QT += quick\nSOURCES += main.cpp\nRESOURCES += app.qrc\n" },
        { QStringLiteral("app.qrc"),
            "<RCC><qresource prefix=\"/\"><file>main.qml</file><file>Card.qml</file>"
            "<file>logo.png</file></qresource>"
                + more + "</RCC>\n" },
        { QStringLiteral("main.qml"),
            "import QtQuick\nItem {\n    Card { }\n    Image { source: \"logo.png\" }\n}\n" },
        { QStringLiteral("main.cpp"),
            "void Show(QQuickView& view)\n{\n    view.setSource(QUrl(\"qrc:/main.qml\"));\n"
            "    QIcon icon(\":/logo.png\");\n}\n" } };
    if (kept)
        files += { { QStringLiteral("Card.qml"), "import QtQuick\nItem { }\n" },
            { QStringLiteral("logo.png"), "png" } };
    return files;
}

// An emoticon pack whose index names its images, one without its extension, and a theme whose
// index names a JSON file that names an image in turn; with @p kept false, a named image is gone.
Files DataFiles(bool kept)
{
    // The entry in app.qrc goes together with the file, so the index then names an image that is
    // not bundled at all. ListedComponent() covers the other case, a file that is listed but not
    // there.
    const QByteArray smile = kept ? "<file>emoticons/smile.png</file>" : "";
    // The code opens only the two index files. a.svg is two steps away, through index.theme and
    // then icons.json, while nothing names stray.png or b.svg.
    Files files { { QStringLiteral("app.pro"),
                      "QT += widgets\nSOURCES += main.cpp\nRESOURCES += app.qrc\n" },
        { QStringLiteral("app.qrc"),
            "<RCC><qresource prefix=\"/\"><file>emoticons/emoticons.xml</file>" + smile
                + "<file>emoticons/wink.gif</file><file>emoticons/stray.png</file>"
                  "<file>theme/index.theme</file><file>theme/icons.json</file>"
                  "<file>theme/a.svg</file><file>theme/b.svg</file></qresource></RCC>\n" },
        { QStringLiteral("emoticons/emoticons.xml"),
            "<map>\n<emoticon file=\"smile\"><string>:)</string></emoticon>\n"
            "<emoticon file=\"wink.gif\"><string>;)</string></emoticon>\n</map>\n" },
        { QStringLiteral("emoticons/wink.gif"), "gif" },
        { QStringLiteral("emoticons/stray.png"), "stray" },
        { QStringLiteral("theme/index.theme"), "[Theme]\nName=Plain\nIcons=icons.json\n" },
        { QStringLiteral("theme/icons.json"), "{ \"open\": { \"icon\": \"a.svg\" } }\n" },
        { QStringLiteral("theme/a.svg"), "<svg/>" }, { QStringLiteral("theme/b.svg"), "<svg/>" },
        { QStringLiteral("main.cpp"),
            "void Load()\n{\n    QFile pack(\":/emoticons/emoticons.xml\");\n"
            "    QFile theme(\":/theme/index.theme\");\n}\n" } };
    if (kept)
        files.append({ QStringLiteral("emoticons/smile.png"), "smile" });
    return files;
}

// An application and its Qt Quick Test, whose tst_*.qml files run from the folder that
// QUICK_TEST_SOURCE_DIR names, here "qml" beside the test's sources.
Files QuickTest(const QByteArray& image)
{
    // @p image is the URL that tst_shot.qml shows. helper.qml lies in the same folder but does not
    // fit the tst_*.qml pattern, and nothing refers to it, so its use of spare.png must not count.
    return { { QStringLiteral("CMakeLists.txt"),
                 header
                     + "qt_add_executable(app main.cpp)\n"
                       "qt_add_resources(app \"app\" PREFIX / FILES logo.png)\n"
                       "add_subdirectory(tests)\n" },
        { QStringLiteral("main.cpp"), "QIcon icon(\":/logo.png\");\n" },
        { QStringLiteral("logo.png"), "png" },
        { QStringLiteral("tests/CMakeLists.txt"),
            "add_executable(qmltests main.cpp)\n"
            "qt_add_resources(qmltests \"data\" PREFIX /data FILES shot.png spare.png)\n"
            "target_compile_definitions(qmltests PRIVATE\n"
            "    QUICK_TEST_SOURCE_DIR=\"${CMAKE_CURRENT_SOURCE_DIR}/qml\")\n"
            "target_link_libraries(qmltests PRIVATE Qt6::QuickTest)\n"
            "add_test(NAME qmltests COMMAND qmltests)\n" },
        { QStringLiteral("tests/main.cpp"), "#include <QtQuickTest>\nQUICK_TEST_MAIN(app)\n" },
        { QStringLiteral("tests/shot.png"), "shot" },
        { QStringLiteral("tests/spare.png"), "spare" },
        { QStringLiteral("tests/qml/tst_shot.qml"),
            "import QtQuick\nimport QtTest\nTestCase {\n    name: \"Shot\"\n"
            "    Image { source: \""
                + image + "\" }\n}\n" },
        { QStringLiteral("tests/qml/helper.qml"),
            "import QtQuick\nImage { source: \"qrc:/data/spare.png\" }\n" } };
}

// With lrelease and embed_translations in CONFIG, qmake compiles the .ts file and bundles the
// result below :/i18n, so the project needs no .qrc.
Files EmbeddedTranslations(const QByteArray& code)
{
    return { { QStringLiteral("app.pro"),
                 "QT += widgets\nSOURCES += main.cpp\nCONFIG += lrelease embed_translations\n"
                 "TRANSLATIONS += i18n/app_de.ts\n" },
        { QStringLiteral("i18n/app_de.ts"), "<TS/>" }, { QStringLiteral("main.cpp"), code } };
}

// What --orphans lists as unused.
QStringList Unused(const QString& out)
{
    // Indented lines are passed over until the "Unused (" heading has been seen; after it, each
    // line that starts with two spaces is an entry. Without a heading the list stays empty.
    QStringList unused;
    bool listing = false;
    for (const QString& line : OutputLines(out)) {
        if (line.startsWith(QLatin1String("Unused (")))
            listing = true;
        else if (listing && line.startsWith(QLatin1String("  ")))
            unused.append(line.trimmed());
    }
    return unused;
}

} // namespace

class IndirectUsesTest : public QObject {
    Q_OBJECT

private slots:
    void filesUsedThroughOthersAreJudged_data();
    void filesUsedThroughOthersAreJudged();
};

void IndirectUsesTest::filesUsedThroughOthersAreJudged_data()
{
    // QFETCH in the test function asks for a column by name and type, so a change to either must
    // be made in both places.
    QTest::addColumn<Files>("files");
    QTest::addColumn<QStringList>("errors");
    QTest::addColumn<QStringList>("unused");
    QTest::addColumn<QStringList>("said"); // what a note must say

    QTest::newRow("translations that Qt completes from a stem")
        << BundledTranslations("<file>i18n/app_de.qm</file><file>i18n/qt_de.qm</file>"
                               "<file>i18n/old.qm</file>")
        << QStringList() << QStringList { QStringLiteral("qrc:/i18n/old.qm") } << QStringList();
    QTest::newRow("translations that Qt completes from a stem, one named whole and gone")
        << BundledTranslations("<file>i18n/app_de.qm</file><file>i18n/qt_de.qm</file>",
               "QFile f(\":/i18n/app_fr.qm\");\n")
        << QStringList { QStringLiteral(
               "main.cpp:8:10: error: missing 'qrc:/i18n/app_fr.qm' (code \":/i18n/app_fr.qm\")") }
        << QStringList() << QStringList();
    // No qt_*.qm is built here, yet the "qt_%1" load must give no error: a name with an unknown
    // part is not reported as missing.
    QTest::newRow("translations that the build compiles")
        << BuiltTranslations(translatorLoads) << QStringList() << QStringList() << QStringList();
    QTest::newRow("translations that the build compiles, one not")
        << BuiltTranslations(translatorLoads + "QFile f(\":/i18n/app_fr.qm\");\n")
        << QStringList { QStringLiteral(
               "main.cpp:8:10: error: missing 'qrc:/i18n/app_fr.qm' (code \":/i18n/app_fr.qm\")") }
        << QStringList() << QStringList();
    // The added line names the embedded file whole, since the loads alone would give no error even
    // if the file were unknown.
    QTest::newRow("translations that qmake embeds")
        << EmbeddedTranslations(translatorLoads + "QFile f(\":/i18n/app_de.qm\");\n")
        << QStringList() << QStringList() << QStringList();
    QTest::newRow("translations that qmake embeds, one not")
        << EmbeddedTranslations(translatorLoads + "QFile f(\":/i18n/app_fr.qm\");\n")
        << QStringList { QStringLiteral(
               "main.cpp:8:10: error: missing 'qrc:/i18n/app_fr.qm' (code \":/i18n/app_fr.qm\")") }
        << QStringList() << QStringList();

    QTest::newRow("files that a .qrc lists, used from QML and code")
        << ListedComponent(true) << QStringList() << QStringList() << QStringList();
    // A missing file is expected at its entry in app.qrc and again at each use. Card.qml has one
    // use, by its type name, and logo.png has two, in QML and in C++, so two files give five
    // errors.
    QTest::newRow("files that a .qrc lists and that are gone, used from QML and code")
        << ListedComponent(false)
        << QStringList { QStringLiteral("app.qrc:1:55: error: 'Card.qml' is listed but not there"),
               QStringLiteral("app.qrc:1:76: error: 'logo.png' is listed but not there"),
               QStringLiteral("main.qml:3:5: error: missing 'qrc:/Card.qml' (type \"Card\")"),
               QStringLiteral("main.qml:4:22: error: missing 'qrc:/logo.png' (url \"logo.png\")"),
               QStringLiteral(
                   "main.cpp:4:17: error: missing 'qrc:/logo.png' (code \":/logo.png\")") }
        << QStringList()
        << QStringList { QStringLiteral(
               "app.qrc:1:55: note: 'qrc:/Card.qml' is listed here, and is not there") };
    // A variant bundled beside a listed file that is gone does not stand in for it.
    Files withVariant
        = ListedComponent(false, "<qresource prefix=\"/\"><file>logo@2x.png</file></qresource>");
    // The variant is both listed and written, so it adds no error of its own and the same five as
    // in the row before remain.
    withVariant += { { QStringLiteral("logo@2x.png"), "png" } };
    QTest::newRow("a listed file that is gone, beside its @2x variant")
        << withVariant
        << QStringList { QStringLiteral("app.qrc:1:55: error: 'Card.qml' is listed but not there"),
               QStringLiteral("app.qrc:1:76: error: 'logo.png' is listed but not there"),
               QStringLiteral("main.qml:3:5: error: missing 'qrc:/Card.qml' (type \"Card\")"),
               QStringLiteral("main.qml:4:22: error: missing 'qrc:/logo.png' (url \"logo.png\")"),
               QStringLiteral(
                   "main.cpp:4:17: error: missing 'qrc:/logo.png' (code \":/logo.png\")") }
        << QStringList() << QStringList();
    // de/Card.qml is never written, so its entry is an error, but uses of Card give none because
    // the plain Card.qml is still there. The column can be counted: the first qresource element
    // ends at 102, the second's opening tag takes 32 characters and the file tag 23, so the name
    // starts at 158.
    QTest::newRow("a listed language's file that is gone, beside the file it stands in for")
        << ListedComponent(true,
               "<qresource prefix=\"/\" lang=\"de\"><file alias=\"Card.qml\">de/Card.qml</file>"
               "</qresource>")
        << QStringList { QStringLiteral(
               "app.qrc:1:158: error: 'de/Card.qml' is listed but not there") }
        << QStringList() << QStringList();

    // The second note is expected at icons.json and not at index.theme, because a.svg is named in
    // the former.
    QTest::newRow("files that bundled index files name")
        << DataFiles(true) << QStringList()
        << QStringList { QStringLiteral("qrc:/emoticons/stray.png"),
               QStringLiteral("qrc:/theme/b.svg") }
        << QStringList { QStringLiteral("emoticons/emoticons.xml: note: "
                                        "'qrc:/emoticons/emoticons.xml' names 2 bundled files "
                                        "that nothing else uses, which count as used: smile.png, "
                                        "wink.gif"),
               QStringLiteral("theme/icons.json: note: 'qrc:/theme/icons.json' names 1 bundled "
                              "file that nothing else uses, which count as used: a.svg") };
    // An image that an index names but that is not bundled is no error. The newline that ends the
    // expected text makes sure that wink.gif is the only name in the note.
    QTest::newRow("files that bundled index files name, one gone")
        << DataFiles(false) << QStringList()
        << QStringList { QStringLiteral("qrc:/emoticons/stray.png"),
               QStringLiteral("qrc:/theme/b.svg") }
        << QStringList { QStringLiteral("which count as used: wink.gif\n") };

    QTest::newRow("the QML files of a Qt Quick Test")
        << QuickTest("qrc:/data/shot.png") << QStringList()
        << QStringList { QStringLiteral("qrc:/data/spare.png") } << QStringList();
    // With the URL changed, shot.png loses its only use and joins spare.png among the unused. The
    // test's QML file is not bundled, so the error gives its path on disk, where {dir} stands for
    // the temporary folder until the test fills it in.
    QTest::newRow("the QML files of a Qt Quick Test, one naming a file that is gone")
        << QuickTest("qrc:/data/gone.png")
        << QStringList { QStringLiteral(
               "{dir}/tests/qml/tst_shot.qml:5:22: error: missing 'qrc:/data/gone.png' (url)") }
        << QStringList { QStringLiteral("qrc:/data/shot.png"),
               QStringLiteral("qrc:/data/spare.png") }
        << QStringList();
}

void IndirectUsesTest::filesUsedThroughOthersAreJudged()
{
    QFETCH(Files, files);
    QFETCH(QStringList, errors);
    QFETCH(QStringList, unused);
    QFETCH(QStringList, said);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A failed QVERIFY leaves the function at once, so the tool is not run on a half-written
    // project.
    for (const auto& [path, bytes] : std::as_const(files))
        QVERIFY(WriteFile(dir.filePath(path), bytes));
    const Result result = RunTessary(
        { QStringLiteral("--project"), QStringLiteral("."), QStringLiteral("--orphans") },
        dir.path());
    // This run passes no --check, and zero is expected for every row, also for those that list
    // errors.
    QCOMPARE(result.status, 0);
    // A test file on disk is named by its path.
    errors.replaceInStrings(QStringLiteral("{dir}"), QFileInfo(dir.path()).canonicalFilePath());
    // Error lines are compared in full and in order, so one too many fails a row just as one too
    // few does. Notes do not contain ": error: " and are left to the looser search below.
    QCOMPARE(OutputLines(result.err).filter(QLatin1String(": error: ")), errors);
    QCOMPARE(Unused(result.out), unused);
    // The text may stand anywhere in the error output. A row with an empty list accepts whatever
    // notes are printed.
    for (const QString& text : std::as_const(said))
        QVERIFY2(result.err.contains(text), qPrintable(result.err));
}

// Widgets and Quick appear only in the text of the projects, not in this program, so a
// QCoreApplication is enough.
QTEST_GUILESS_MAIN(IndirectUsesTest)

#include "tst_indirectuses.moc"
