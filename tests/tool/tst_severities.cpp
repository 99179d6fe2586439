/*
 * Runs the command-line tool on small projects and compares the rule and level of each finding in
 * its JSON, the text on its error stream and, under --check, its exit status with the expected
 * values. Two of the tests take their rows from a _data slot of the same name, which Qt Test calls
 * first, and build a fresh temporary project for each row; the test of repeated paths reads a
 * fixture folder instead. Findings are compared as whole ordered lists, so an extra, missing or
 * reordered finding fails a row too.
 */
#include "findingsrun.h"

#include <QDir>
#include <QTemporaryDir>

// The severities of model/findings.h: what is an error fails --check, and only that.
class SeverityTest : public QObject {
    Q_OBJECT

private slots:
    void onlyErrorsFailTheCheck_data();
    void onlyErrorsFailTheCheck();
    void aPathGivenOftenIsOneFinding();
    void anyRuleLeavesItsFindingsOut_data();
    void anyRuleLeavesItsFindingsOut();
};

void SeverityTest::onlyErrorsFailTheCheck_data()
{
    QTest::addColumn<QByteArray>("qrc");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("findings"); // rule and level of each
    QTest::addColumn<int>("status");

    // The text stops inside the open qresource element, so a row can slip one more file entry in
    // before the tail closes it. With nothing between them, main.qml is the sole entry.
    const QByteArray head = "<RCC>\n  <qresource prefix=\"/\">\n    <file>main.qml</file>\n";
    const QByteArray tail = "  </qresource>\n</RCC>\n";
    QTest::newRow("a file listed but not there")
        << head + "    <file>Absent.qml</file>\n" + tail << QStringList()
        << QStringList { QStringLiteral("absent error") } << 1;
    QTest::newRow("a file not built yet")
        << head + "    <file>app_de.qm</file>\n" + tail << QStringList()
        << QStringList { QStringLiteral("not-built note") } << 0;
    // Same .qrc as the row above: only --strict differs, and it turns the note with status 0 into
    // an error with status 1.
    QTest::newRow("strict lifts a file not built yet")
        << head + "    <file>app_de.qm</file>\n" + tail
        << QStringList { QStringLiteral("--strict") }
        << QStringList { QStringLiteral("not-built error") } << 1;
    QTest::newRow("an unverified string warns")
        << head + tail << QStringList() << QStringList { QStringLiteral("unverified warning") }
        << 0;
    QTest::newRow("strict lifts a warning")
        << head + tail << QStringList { QStringLiteral("--strict") }
        << QStringList { QStringLiteral("unverified error") } << 1;
    QTest::newRow("a file outside the project root")
        << head + "    <file>../secret.txt</file>\n" + tail << QStringList()
        << QStringList { QStringLiteral("outside error") } << 1;
}

void SeverityTest::onlyErrorsFailTheCheck()
{
    QFETCH(QByteArray, qrc);
    QFETCH(QStringList, options);
    QFETCH(QStringList, findings);
    QFETCH(int, status);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The project sits one level below the temporary folder, so ../secret.txt names a file that
    // exists but lies outside the folder the tool runs in. The finding then comes from where the
    // file is, not from its absence.
    const QString app = dir.filePath(QStringLiteral("app"));
    QVERIFY(WriteFile(dir.filePath(QStringLiteral("secret.txt")), "secret"));
    QVERIFY(WriteFile(app + QStringLiteral("/app.qrc"), qrc));
    const bool unverified
        = !qrc.contains("<file>A") && !qrc.contains("../") && !qrc.contains(".qm<");
    // The string looks like a path the .qrc doesn't list, which gives the unverified finding. The
    // other rows get a bare Item, so that their single expected finding stays the only one.
    QVERIFY(WriteFile(app + QStringLiteral("/main.qml"),
        unverified ? "Item { property string notes: \"docs/notes.txt\" }\n" : "Item {}\n"));
    const QStringList common = QStringList { QStringLiteral("--qrc"), QStringLiteral("app.qrc") }
        + options + QStringList { QStringLiteral("qrc:/main.qml") };
    const Result json = RunTessary(
        QStringList { QStringLiteral("--format"), QStringLiteral("json") } + common, app);
    QStringList found;
    for (const QJsonValue& finding : Parsed(json.out)[QStringLiteral("findings")].toArray())
        found.append(finding[QStringLiteral("rule")].toString() + QLatin1Char(' ')
            + finding[QStringLiteral("level")].toString());
    QCOMPARE(found, findings);
    // Takes all after the first space: "not-built note" gives "note", which must also appear as ":
    // note: " on the error stream. Each row therefore needs at least one expected finding.
    const QString level = findings.first().section(QLatin1Char(' '), 1);
    QVERIFY2(json.err.contains(QStringLiteral(": %1: ").arg(level)), qPrintable(json.err));
    // A second run on the same input, with --check and without the JSON format; the status of the
    // first run isn't compared.
    QCOMPARE(RunTessary(QStringList { QStringLiteral("--check") } + common, app).status, status);
}

void SeverityTest::aPathGivenOftenIsOneFinding()
{
    // images.qrc is named twice, around app.qrc, and each naming counts, hence three times in the
    // message below.
    const Result result
        = RunTessary({ QStringLiteral("--format"), QStringLiteral("json"), QStringLiteral("--qrc"),
                         QStringLiteral("images.qrc"), QStringLiteral("--qrc"),
                         QStringLiteral("app.qrc"), QStringLiteral("--qrc"),
                         QStringLiteral("images.qrc"), QStringLiteral("qrc:/img/logo.png") },
            toolDir + QStringLiteral("/dupes"));
    QStringList lines;
    for (const QString& line : result.err.split(QLatin1Char('\n'))) {
        if (line.contains(QLatin1String("qrc:/img/logo.png is given")))
            lines.append(line);
    }
    // The error stands at the first place given and the notes follow in the order of the later
    // ones. The extra parentheses keep the commas of the list from splitting the macro's
    // arguments.
    QCOMPARE(lines,
        (QStringList { QStringLiteral("images.qrc:4:32: error: qrc:/img/logo.png is given 3 times, "
                                      "with different bytes; the first is used"),
            QStringLiteral("app.qrc:5:36: note: qrc:/img/logo.png is given here too"),
            QStringLiteral("images.qrc:4:32: note: qrc:/img/logo.png is given here too") }));
    const QJsonArray findings = Parsed(result.out)[QStringLiteral("findings")].toArray();
    // The three printed lines are one finding in the JSON: the error itself, with the two later
    // places as its notes.
    QCOMPARE(findings.size(), 1);
    QCOMPARE(findings.at(0)[QStringLiteral("notes")].toArray().size(), 2);
}

void SeverityTest::anyRuleLeavesItsFindingsOut_data()
{
    QTest::addColumn<QStringList>("ignores");
    QTest::addColumn<QStringList>("findings"); // the rules of those left

    // The order matters: it is the order expected in the output, and the rows cut rules out by
    // position. For example, mid(0, 1) + mid(2) leaves input, not-built and shadowed, without
    // absent.
    const QStringList all { QStringLiteral("input"), QStringLiteral("absent"),
        QStringLiteral("not-built"), QStringLiteral("shadowed") };
    QTest::newRow("none") << QStringList() << all;
    QTest::newRow("a file listed but not there, by the name listed")
        << QStringList { QStringLiteral("absent:Abs*.qml") }
        << QStringList(all.mid(0, 1) + all.mid(2));
    // The rule matches but the pattern doesn't, so nothing may be dropped.
    QTest::newRow("an absent file of another name")
        << QStringList { QStringLiteral("absent:Other.qml") } << all;
    QTest::newRow("a file not built yet") << QStringList { QStringLiteral("not-built:*.qm") }
                                          << QStringList(all.mid(0, 2) + all.mid(3));
    // The pattern has a colon of its own, so the rule's name has to end at the first one.
    QTest::newRow("a path served again, by its URL")
        << QStringList { QStringLiteral("shadowed:qrc:/main.qml") } << QStringList(all.mid(0, 3));
    QTest::newRow("what a .qrc does otherwise, by the .qrc")
        << QStringList { QStringLiteral("input:*app.qrc") } << QStringList(all.mid(1));
}

void SeverityTest::anyRuleLeavesItsFindingsOut()
{
    QFETCH(QStringList, ignores);
    QFETCH(QStringList, findings);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(WriteFile(dir.filePath(QStringLiteral("main.qml")), "Item {}\n"));
    // One project that sets off all four rules: the repeated main.qml gives input, Absent.qml
    // absent and app_de.qm not-built, while shadowed needs the folder added below.
    QVERIFY(WriteFile(dir.filePath(QStringLiteral("app.qrc")),
        "<RCC>\n  <qresource prefix=\"/\">\n    <file>main.qml</file>\n"
        "    <file>main.qml</file>\n    <file>Absent.qml</file>\n    <file>app_de.qm</file>\n"
        "  </qresource>\n</RCC>\n"));
    // The folder serves main.qml again, after the .qrc.
    QStringList arguments { QStringLiteral("--format"), QStringLiteral("json"),
        QStringLiteral("--qrc"), QStringLiteral("app.qrc"), QStringLiteral("--dir"),
        QStringLiteral(".") };
    for (const QString& ignore : ignores)
        arguments += QStringList { QStringLiteral("--ignore"), ignore };
    const Result result
        = RunTessary(arguments + QStringList { QStringLiteral("qrc:/main.qml") }, dir.path());
    QStringList found;
    for (const QJsonValue& finding : Parsed(result.out)[QStringLiteral("findings")].toArray())
        found.append(finding[QStringLiteral("rule")].toString());
    QCOMPARE(found, findings);
    // An ignored finding must leave the error stream as well as the JSON; this is checked for the
    // absent rule, in both directions.
    QCOMPARE(result.err.contains(QLatin1String("listed but not there")),
        findings.contains(QLatin1String("absent")));
}

QTEST_GUILESS_MAIN(SeverityTest)

#include "tst_severities.moc"
