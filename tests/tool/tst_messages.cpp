/*
 * Runs the tool on command lines and small projects that it has to refuse, in whole or in part,
 * and compares what it writes to stderr with the wording expected. Qt Test calls each slot once
 * for every row that its "_data" twin adds, and the twin's column names are the ones that QFETCH
 * reads. The last two tests build a temporary project with WriteAll first. Its path is known only
 * at run time, so their rows write $DIR, which is replaced in the arguments and the expected text
 * alike.
 */
#include "toolrun.h"

#include <QTemporaryDir>
#include <QtTest>

// What the tool says when it cannot go on: each message names what happened and the next step.
class MessagesTest : public QObject {
    Q_OBJECT

private slots:
    // The pairs are tied by name alone: Qt Test looks for a slot called like the test with "_data"
    // added, and runs it first to fill the table.
    void refusedCommandLineNamesTheOptionMeant_data();
    void refusedCommandLineNamesTheOptionMeant();
    void projectThatLeavesNothingToWalkSaysWhy_data();
    void projectThatLeavesNothingToWalkSaysWhy();
    void refusedFileNamesTheRootThatWouldHoldIt_data();
    void refusedFileNamesTheRootThatWouldHoldIt();
};

namespace {

// Writes each of @p files, "path:content" or a link "path->target", under @p base.
bool WriteAll(const QString& base, const QStringList& files)
{
    // An empty list writes nothing and succeeds, which is how the row with an empty folder works.
    // An entry is taken for a link wherever "->" stands in it, so the content of a plain file must
    // not hold that pair of characters.
    for (const QString& file : files) {
        const QString path = base + QLatin1Char('/');
        if (file.contains(QLatin1String("->"))) {
            const QString link = path + file.section(QLatin1String("->"), 0, 0);
            // Making a link creates no folders on the way to it, so the folder comes first. The
            // result is not looked at here, as a folder that is not there makes the link fail
            // below.
            QDir().mkpath(QFileInfo(link).absolutePath());
            // The target is stored as written, so a relative one counts from the link's own
            // folder: "app/leak.png->../shared/logo.png" leads to shared/logo.png under the base.
            if (!QFile::link(file.section(QLatin1String("->"), 1), link))
                return false;
        } else if (!WriteFile(path + file.section(QLatin1Char(':'), 0, 0),
                       file.section(QLatin1Char(':'), 1).toUtf8())) {
            // Only the first colon divides path from content. "app/main.cpp:QUrl
            // main("qrc:/main.qml");" therefore keeps its "qrc:/" whole, while a path cannot hold
            // a colon.
            return false;
        }
    }
    return true;
}

} // namespace

void MessagesTest::refusedCommandLineNamesTheOptionMeant_data()
{
    // "said" holds the message without the "tessary: " before it and the line break after it,
    // which the test adds.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("said");

    const QString main = QStringLiteral("qrc:/qml/main.qml");
    QTest::newRow("a letter left out")
        << QStringList { QStringLiteral("--projct"), QStringLiteral(".") }
        << QStringLiteral("unknown option '--projct' (did you mean '--project'?); try 'tessary "
                          "--help'");
    QTest::newRow("two letters swapped")
        << QStringList { QStringLiteral("--chekc"), main }
        << QStringLiteral("unknown option '--chekc' (did you mean '--check'?); try 'tessary "
                          "--help'");
    // The option's name ends at the equals sign, so the message quotes '--form' and leaves "json"
    // out.
    QTest::newRow("a name cut short, with its value")
        << QStringList { QStringLiteral("--form=json"), main }
        << QStringLiteral("unknown option '--form' (did you mean '--format'?); try 'tessary "
                          "--help'");
    // The option is quoted as typed, with one dash, and the suggestion has the two that it needs.
    QTest::newRow("one dash") << QStringList { QStringLiteral("-strict"), main }
                              << QStringLiteral("unknown option '-strict' (did you mean "
                                                "'--strict'?); try 'tessary --help'");
    // One added letter turns "--rc" into "--rcc" or into "--qrc". Neither is nearer, so the
    // message has to offer both, in this order.
    QTest::newRow("as near to two")
        << QStringList { QStringLiteral("--rc"), QStringLiteral("app.rcc"), main }
        << QStringLiteral("unknown option '--rc' (did you mean '--rcc' or '--qrc'?); try "
                          "'tessary --help'");
    QTest::newRow("near none") << QStringList { QStringLiteral("--frobnicate"), main }
                               << QStringLiteral("unknown option '--frobnicate'; try 'tessary "
                                                 "--help'");
    // The option is known and comes last, so nothing is left to be its value. The message suggests
    // no other name.
    QTest::newRow("a value left out")
        << QStringList { QStringLiteral("--qrc") }
        << QStringLiteral("Missing value after '--qrc'; try 'tessary --help'");
    // After "diff" the message points to that command's own help, "tessary diff --help", and not
    // to the general one.
    QTest::newRow("the diff command's own")
        << QStringList { QStringLiteral("diff"), QStringLiteral("--fromat=json"),
               QStringLiteral("a.json"), QStringLiteral("b.json") }
        << QStringLiteral("unknown option '--fromat' (did you mean '--format'?); try 'tessary "
                          "diff --help'");
}

void MessagesTest::refusedCommandLineNamesTheOptionMeant()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, said);
    const Result result = RunTessary(arguments);
    QCOMPARE(result.status, 2);
    // The whole of stderr is compared, so a second line, such as a warning or a usage text, fails
    // the row as surely as a changed word.
    QCOMPARE(result.err, QStringLiteral("tessary: ") + said + QLatin1Char('\n'));
}

void MessagesTest::projectThatLeavesNothingToWalkSaysWhy_data()
{
    QTest::addColumn<QStringList>("files"); // each "path:content", under the folder $DIR
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("said"); // lines of stderr

    // Two rows expect this same text, since a folder with nothing in it and one with nothing
    // usable in it should read alike.
    const QString nothing = QStringLiteral(
        "tessary: found no .pro, CMakeLists.txt or .qrc file in $DIR or the folders below "
        "(hidden folders and build trees aside), and no ROOT is given; give the folder of a qmake "
        "or CMake project, or a bundle (--qrc, --rcc or --dir) and the resources it loads as ROOT");
    const QStringList project { QStringLiteral("--project"), QStringLiteral("$DIR") };
    QTest::newRow("an empty folder") << QStringList() << project << 2 << QStringList { nothing };
    // The .pro file here lies in a hidden folder, which the search leaves aside, and tool.py is
    // none of the kinds looked for. The word "qrc" inside it must not count either.
    QTest::newRow("Python code and no project")
        << QStringList { QStringLiteral("tool.py:print('qrc')\n"),
               QStringLiteral(".hidden/app.pro:RESOURCES += app.qrc\n") }
        << project << 2 << QStringList { nothing };

    // A project whose main() comes from a macro in a folder that it shares with others, as Qt's
    // examples share ../shared/shared.h.
    const QStringList shared { QStringLiteral("app/app.pro:SOURCES += main.cpp\nRESOURCES += "
                                              "app.qrc\n"),
        QStringLiteral("app/app.qrc:<RCC><qresource "
                       "prefix=\"/\"><file>app.qml</file></qresource></RCC>\n"),
        QStringLiteral("app/app.qml:import QtQuick 2.0\nItem { }\n"),
        QStringLiteral("app/main.cpp:#include \"../shared/shared.h\"\nEXAMPLE_MAIN(app)\n"),
        QStringLiteral("shared/shared.h:#define EXAMPLE_MAIN(NAME) int main() { "
                       "view.setSource(QUrl(\"qrc:///\" #NAME \".qml\")); }\n") };
    // No --root is given, so the project's folder is the root and ../shared/shared.h falls outside
    // it. Column 11 is where the path starts: "#include " takes nine characters and the quote is
    // the tenth. Both the note at the include and the final message have to name $DIR as the root
    // that helps.
    QTest::newRow("a macro outside the project root")
        << shared << QStringList { QStringLiteral("--project"), QStringLiteral("$DIR/app") } << 2
        << QStringList {
               QStringLiteral("$DIR/app/main.cpp:1:11: note: '../shared/shared.h' lies outside "
                              "the project root $DIR/app, so the macros it defines are not read "
                              "(--root $DIR would hold it)"),
               QStringLiteral("tessary: the project's code names no resource inside the project "
                              "root $DIR/app, and no ROOT is given; its code includes "
                              "../shared/shared.h, outside that folder, which was not read: "
                              "--root $DIR would hold it, or give the resources that the "
                              "application loads as ROOT"),
           };
    QTest::newRow("the root that holds the macro")
        << shared
        << QStringList { QStringLiteral("--project"), QStringLiteral("$DIR/app"),
               QStringLiteral("--root"), QStringLiteral("$DIR"), QStringLiteral("--check") }
        << 0
        << QStringList { QStringLiteral("tessary: 1 root, 1 resource, 28 B, 0 missing "
                                        "references to 0 files, 0 unverified, 0 computed, 0 "
                                        "errors, 0 warnings, ") };
}

void MessagesTest::projectThatLeavesNothingToWalkSaysWhy()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QStringList, said);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The temporary folder may itself be reached through a link, as on macOS. The expected lines
    // need the resolved path to match one that the tool has resolved.
    const QString base = QFileInfo(dir.path()).canonicalFilePath();
    QVERIFY(WriteAll(base, files));
    for (QString& argument : arguments)
        argument.replace(QLatin1String("$DIR"), base);
    // Run from a folder that does not hold the project, which is then its own root.
    const Result result = RunTessary(arguments);
    QCOMPARE(result.status, status);
    // A summary that ends in "0 warnings, 12 ms" loses its last two words, the number and the
    // unit, and gets back the space before them, so it ends in "0 warnings, " as the row does. A
    // last line without " ms" stays as it is.
    QStringList lines = OutputLines(result.err);
    // The summary's time differs from run to run.
    if (!lines.isEmpty() && lines.constLast().endsWith(QLatin1String(" ms")))
        lines.last() = lines.constLast().section(QLatin1Char(' '), 0, -3) + QLatin1Char(' ');
    for (QString& line : said)
        line.replace(QLatin1String("$DIR"), base);
    // Whole lists are compared, so the order of the lines counts and one line too many fails.
    QCOMPARE(lines, said);
}

void MessagesTest::refusedFileNamesTheRootThatWouldHoldIt_data()
{
    // Here "said" is a single line of stderr, and other lines may stand around it.
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("said");

    // Every row starts from a picture beside the application's folder and a main.qml inside it.
    // With $DIR/app as the root, the picture is out of reach.
    const QStringList shared { QStringLiteral("shared/logo.png:png"),
        QStringLiteral("app/main.qml:import QtQuick 2.0\nItem { }\n") };
    QTest::newRow("a .qrc entry")
        << shared
            + QStringList { QStringLiteral("app/app.qrc:<RCC><qresource prefix=\"/\">"
                                           "<file>main.qml</file><file>../shared/logo.png</file>"
                                           "</qresource></RCC>\n") }
        << QStringList { QStringLiteral("--qrc"), QStringLiteral("$DIR/app/app.qrc"),
               QStringLiteral("--root"), QStringLiteral("$DIR/app"),
               QStringLiteral("qrc:/main.qml") }
        << QStringLiteral("$DIR/app/app.qrc:1:55: error: '../shared/logo.png' lies outside the "
                          "project root $DIR/app; refused (--root $DIR would hold it)");
    // The position is that of the argument, not of the command: 51 characters of the second line
    // stand before "../shared/logo.png".
    QTest::newRow("a CMake listing")
        << shared
            + QStringList { QStringLiteral("app/CMakeLists.txt:add_executable(app main.cpp)\n"
                                           "qt_add_resources(app \"r\" PREFIX \"/\" FILES "
                                           "main.qml ../shared/logo.png)\n"),
                  QStringLiteral("app/main.cpp:QUrl main(\"qrc:/main.qml\");\n") }
        << QStringList { QStringLiteral("--project"), QStringLiteral("$DIR/app") }
        << QStringLiteral("$DIR/app/CMakeLists.txt:2:52: error: '../shared/logo.png' lies outside "
                          "the project root $DIR/app; refused (--root $DIR would hold it)");
    // No listing names the link, since --dir takes the folder as it is. The message therefore has
    // no line or column and gives the link's own path, not the target's.
    QTest::newRow("a link in a folder")
        << shared + QStringList { QStringLiteral("app/leak.png->../shared/logo.png") }
        << QStringList { QStringLiteral("--dir"), QStringLiteral("$DIR/app"),
               QStringLiteral("qrc:/main.qml") }
        << QStringLiteral("$DIR/app/leak.png: error: a link that leads out of the project root "
                          "$DIR/app; not read (--root $DIR would hold it)");
}

void MessagesTest::refusedFileNamesTheRootThatWouldHoldIt()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, arguments);
    QFETCH(QString, said);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString base = QFileInfo(dir.path()).canonicalFilePath();
    QVERIFY(WriteAll(base, files));
    for (QString& argument : arguments)
        argument.replace(QLatin1String("$DIR"), base);
    const Result result = RunTessary(arguments);
    // A refused file does not end the run the way a refused command line does with status 2.
    // Whether the run counts as a failure is left open here, so both 0 and 1 pass.
    QVERIFY2(result.status == 0 || result.status == 1, qPrintable(result.err));
    said.replace(QLatin1String("$DIR"), base);
    // The expected text has to be one complete line, not a part of one. On failure the whole of
    // stderr is shown.
    QVERIFY2(OutputLines(result.err).contains(said), qPrintable(result.err));
}

// This main makes a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(MessagesTest)

#include "tst_messages.moc"
