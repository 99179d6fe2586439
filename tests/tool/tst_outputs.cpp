#include "findingsrun.h"

#include <QDir>
#include <QTemporaryDir>

// Every output of a run is made from one list of findings: the errors and warnings on stderr, the
// JSON findings and summary, SARIF's results, the Code Climate report, and --check's exit agree.
class OutputsAgreeTest : public QObject {
    Q_OBJECT

private slots:
    void everyOutputTellsOneStory_data();
    void everyOutputTellsOneStory();

private:
    QTemporaryDir generated;
};

void OutputsAgreeTest::everyOutputTellsOneStory_data()
{
    QTest::addColumn<QStringList>("arguments");
    const QString main = QStringLiteral("qrc:/main.qml");
    const QString qrc = QStringLiteral("--qrc");
    QTest::newRow("QML-aware gather") << QStringList { qrc, QStringLiteral("qmlapp.qrc"), main };
    QTest::newRow("quoted URLs") << QStringList { QStringLiteral("--qrc-urls-only"), qrc,
        QStringLiteral("qmlapp.qrc"), main };
    QTest::newRow("strict") << QStringList { QStringLiteral("--strict"), qrc,
        QStringLiteral("qmlapp.qrc"), main };
    QTest::newRow("bundle with hints") << QStringList { qrc, QStringLiteral("bundle.qrc"), main };
    QTest::newRow("a listed file not there")
        << QStringList { qrc, QStringLiteral("broken.qrc"), main };
    QTest::newRow("budgets") << QStringList { qrc, QStringLiteral("budget.qrc"),
        QStringLiteral("--max-bytes"), QStringLiteral("10"), QStringLiteral("--max-file-bytes"),
        QStringLiteral("5"), main };
    QTest::newRow("duplicates") << QStringList { qrc, QStringLiteral("dupes/app.qrc"), qrc,
        QStringLiteral("dupes/images.qrc"), main };
    for (const char* project : { "qmakeapp", "cmakeqml", "plainqmake" })
        QTest::newRow(project) << QStringList { QStringLiteral("--project"),
            QStringLiteral("projects/") + QLatin1String(project) };
    // Each bundle's own findings beside what the inputs of all of them said, once: one of them
    // refused for the test's bundle alone, or left out by an ignore.
    const QStringList appAndTest { QStringLiteral("--project"),
        QStringLiteral("projects/apptests/src"), QStringLiteral("--root"),
        QStringLiteral("projects/apptests/src") };
    QTest::newRow("an application and its test") << appAndTest;
    QTest::newRow("an application and its test, the refusal ignored")
        << appAndTest + QStringList { QStringLiteral("--ignore"), QStringLiteral("outside:*") };
    // Past the findings that stderr shows, its last lines count the rest.
    QByteArray many = "import QtQuick\nItem {\n";
    for (int i = 0; i < 230; ++i)
        many += "    Image { source: \"gone/" + QByteArray::number(i) + ".png\" }\n";
    QVERIFY(WriteFile(generated.filePath(QStringLiteral("main.qml")), many + "}\n"));
    QVERIFY(WriteFile(generated.filePath(QStringLiteral("many.qrc")),
        "<RCC><qresource prefix=\"/\"><file>main.qml</file></qresource></RCC>\n"));
    QTest::newRow("more findings than stderr shows")
        << QStringList { qrc, generated.filePath(QStringLiteral("many.qrc")), main };
}

void OutputsAgreeTest::everyOutputTellsOneStory()
{
    QFETCH(QStringList, arguments);
    const auto run = [&](const char* format, const QStringList& more = {}) {
        return RunTessary(
            QStringList { QStringLiteral("--format"), QLatin1String(format) } + more + arguments,
            toolDir);
    };
    const Result json = run("json");
    QVERIFY2(json.status == 0 || json.status == 1, qPrintable(json.err));
    const QJsonObject document = Parsed(json.out).toObject();
    const QJsonArray findings = document.value(QStringLiteral("findings")).toArray();
    QVERIFY(!findings.isEmpty());
    Levels inJson;
    int carriedNotes = 0;
    int missing = 0;
    for (const QJsonValue& finding : findings) {
        Add(inJson, finding[QStringLiteral("level")].toString());
        carriedNotes += finding[QStringLiteral("notes")].toArray().size();
        const QString rule = finding[QStringLiteral("rule")].toString();
        missing += rule == QLatin1String("missing") || rule == QLatin1String("case");
        QVERIFY2(WellShown(finding[QStringLiteral("path")].toString()),
            qPrintable(finding[QStringLiteral("path")].toString()));
        QVERIFY2(WellShown(finding[QStringLiteral("file")].toString()),
            qPrintable(finding[QStringLiteral("file")].toString()));
    }
    int shownNotes = 0;
    const Levels onStderr = StderrLevels(json.err, shownNotes);
    const Levels hidden = HiddenLevels(json.err);
    QCOMPARE(onStderr.errors + hidden.errors, inJson.errors);
    QCOMPARE(onStderr.warnings + hidden.warnings, inJson.warnings);
    // A finding that is not shown takes its notes with it.
    if (hidden == Levels())
        QCOMPARE(shownNotes, inJson.notes + carriedNotes);
    const QRegularExpressionMatch counted
        = QRegularExpression(QStringLiteral(", (\\d+) errors?, (\\d+) warnings?, \\d+ ms\n$"))
              .match(json.err);
    QVERIFY2(counted.hasMatch(), qPrintable(json.err));
    QCOMPARE(counted.captured(1).toInt(), onStderr.errors + hidden.errors);
    QCOMPARE(counted.captured(2).toInt(), onStderr.warnings + hidden.warnings);

    const QJsonObject summary = document.value(QStringLiteral("summary")).toObject();
    QCOMPARE((Levels { summary.value(QStringLiteral("errors")).toInt(),
                 summary.value(QStringLiteral("warnings")).toInt(),
                 summary.value(QStringLiteral("notes")).toInt() }),
        inJson);
    QCOMPARE(summary.value(QStringLiteral("missingReferences")).toInt(), missing);
    const QString last = QStringLiteral(" %1 missing reference%2 to %3 file%4, ")
                             .arg(missing)
                             .arg(missing == 1 ? "" : "s")
                             .arg(summary.value(QStringLiteral("missing")).toInt())
                             .arg(summary.value(QStringLiteral("missing")).toInt() == 1 ? "" : "s");
    QVERIFY2(json.err.contains(last), qPrintable(json.err + last));

    const Result sarif = run("sarif");
    const QJsonValue sarifRun = Parsed(sarif.out)[QStringLiteral("runs")][0];
    QVERIFY(
        sarifRun[QStringLiteral("tool")][QStringLiteral("driver")][QStringLiteral("informationUri")]
            .toString()
            .startsWith(QLatin1String("https://")));
    const QJsonArray results = sarifRun[QStringLiteral("results")].toArray();
    QCOMPARE(results.size(), findings.size());
    for (int i = 0; i < results.size(); ++i) {
        const QJsonValue result = results.at(i);
        QCOMPARE(result[QStringLiteral("ruleId")].toString(),
            findings.at(i)[QStringLiteral("rule")].toString());
        QCOMPARE(result[QStringLiteral("level")].toString(),
            findings.at(i)[QStringLiteral("level")].toString());
        QCOMPARE(result[QStringLiteral("partialFingerprints")][QStringLiteral("tessaryFinding/v1")]
                     .toString(),
            findings.at(i)[QStringLiteral("fingerprint")].toString());
        // Code scanning places a result by its region; one about a whole file is at line 1.
        const QJsonValue physical
            = result[QStringLiteral("locations")][0][QStringLiteral("physicalLocation")];
        const int line = findings.at(i)[QStringLiteral("line")].toInt();
        QCOMPARE(physical[QStringLiteral("region")][QStringLiteral("startLine")].toInt(),
            line > 0 ? line : 1);
        const QJsonValue location = physical[QStringLiteral("artifactLocation")];
        const QString uri = location[QStringLiteral("uri")].toString();
        // GitHub places a result by a URI relative to the checkout.
        QVERIFY2(location[QStringLiteral("uriBaseId")].toString() == QLatin1String("SRCROOT")
                ? !uri.startsWith(QLatin1Char('/')) && WellShown(uri)
                : uri.startsWith(QLatin1String("qrc:")) || uri.startsWith(QLatin1String("file:")),
            qPrintable(uri));
    }

    const Result codeClimate = run("codeclimate");
    const QJsonArray entries = Parsed(codeClimate.out).toArray();
    QCOMPARE(entries.size(), findings.size());
    for (int i = 0; i < entries.size(); ++i)
        QCOMPARE(entries.at(i)[QStringLiteral("fingerprint")].toString(),
            findings.at(i)[QStringLiteral("fingerprint")].toString());

    const Result checked = run("list", { QStringLiteral("--check") });
    QCOMPARE(checked.status, inJson.errors > 0 ? 1 : 0);
}

QTEST_GUILESS_MAIN(OutputsAgreeTest)

#include "tst_outputs.moc"
