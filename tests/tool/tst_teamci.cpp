#include "toolrun.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

Result RunBare(const QStringList& arguments, const QString& folder = QString())
{
    return RunTessary(arguments, folder);
}

// The fixture application, compiled into a bundle.
Result RunApp(const QStringList& arguments)
{
    return RunBare(QStringList { QStringLiteral("--rcc"), QStringLiteral(QMLAPP_RCC) } + arguments);
}

QJsonObject JsonOf(const Result& result)
{
    return QJsonDocument::fromJson(result.out.toUtf8()).object();
}

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A page with two faults, as a legacy project has them when it starts using a baseline.
const QByteArray legacyPage = "import QtQuick 2.15\n"
                              "Item {\n"
                              "    Image { source: \"img/gone.png\" }\n"
                              "    Image { source: \"qrc:/img/old.png\" }\n"
                              "    Image { source: \"qrc:/img/photo.png\" }\n"
                              "}\n";

const QString mainQml = QStringLiteral("qrc:/main.qml");

} // namespace

// Files by their path under a folder, and what they hold.
using Files = QMap<QString, QByteArray>;
Q_DECLARE_METATYPE(Files)

class TeamCiTest : public QObject {
    Q_OBJECT

private slots:
    void whyGivesTheShortestChain_data();
    void whyGivesTheShortestChain();
    void whyPrintsEachStepWhereItIsMade();
    void baselineFailsOnlyOnNewFindings_data();
    void baselineFailsOnlyOnNewFindings();
    void baselineRefusesWhatItCannotRead();
    void budgetsListOffendersLargestFirst_data();
    void budgetsListOffendersLargestFirst();
    void storedSizesAreEstimatedAsRccStores_data();
    void storedSizesAreEstimatedAsRccStores();
    void duplicatesAreFindings_data();
    void duplicatesAreFindings();
    void diffComparesTwoReports_data();
    void diffComparesTwoReports();
    void diffRefusesWhatIsNoReport();
    void ignoreLeavesFindingsOut_data();
    void ignoreLeavesFindingsOut();
    void refusedFilesAreFindings();
    void configFillsWhatTheCommandLineLeaves_data();
    void configFillsWhatTheCommandLineLeaves();
    void initWritesWhatTheProjectFinds_data();
    void initWritesWhatTheProjectFinds();
};

void TeamCiTest::whyGivesTheShortestChain_data()
{
    QTest::addColumn<QString>("resource");
    QTest::addColumn<QStringList>("chain"); // kind and path of each step, root first
    QTest::addColumn<bool>("bundled");
    QTest::addColumn<int>("status");

    const QString root = QStringLiteral("root ") + mainQml;
    QTest::newRow("a type") << QStringLiteral("qrc:/MyModule/Widget.qml")
                            << QStringList { root, QStringLiteral("type qrc:/MyModule/Widget.qml") }
                            << true << 0;
    QTest::newRow("relative URLs into a page")
        << QStringLiteral("qrc:/img/background.png")
        << QStringList { root, QStringLiteral("url qrc:/web/index.html"),
               QStringLiteral("html qrc:/web/style.css"),
               QStringLiteral("css-url qrc:/img/background.png") }
        << true << 0;
    QTest::newRow("a qmldir entry, named as :/")
        << QStringLiteral(":/components/Helper.qml")
        << QStringList { root, QStringLiteral("import qrc:/components/qmldir"),
               QStringLiteral("qmldir-type qrc:/components/Helper.qml") }
        << true << 0;
    QTest::newRow("a path made at run time")
        << QStringLiteral("/img/frames/2.png")
        << QStringList { root, QStringLiteral("computed qrc:/img/frames/2.png") } << true << 0;
    QTest::newRow("the root itself") << mainQml << QStringList { root } << true << 0;
    QTest::newRow("orphan") << QStringLiteral("qrc:/unused/broken.qml") << QStringList() << true
                            << 1;
    QTest::newRow("missing") << QStringLiteral("qrc:/img/icon.png") << QStringList() << false << 1;
}

void TeamCiTest::whyGivesTheShortestChain()
{
    QFETCH(QString, resource);
    QFETCH(QStringList, chain);
    QFETCH(bool, bundled);
    QFETCH(int, status);

    const Result result = RunApp({ QStringLiteral("--format"), QStringLiteral("json"),
        QStringLiteral("--why"), resource, mainQml });
    QCOMPARE(result.status, status);
    const QJsonObject answer = JsonOf(result);
    QStringList steps;
    for (const QJsonValue& step : answer.value(QStringLiteral("chain")).toArray())
        steps.append(step[QStringLiteral("kind")].toString() + QLatin1Char(' ')
            + step[QStringLiteral("path")].toString());
    QCOMPARE(steps, chain);
    QCOMPARE(answer.value(QStringLiteral("reached")).toBool(), !chain.isEmpty());
    QCOMPARE(answer.value(QStringLiteral("bundled")).toBool(), bundled);
    QCOMPARE(answer.value(QStringLiteral("orphan")).toBool(), bundled && chain.isEmpty());
}

void TeamCiTest::whyPrintsEachStepWhereItIsMade()
{
    const Result reached = RunApp(
        { QStringLiteral("--why"), QStringLiteral("qrc:/components/Helper.qml"), mainQml });
    QCOMPARE(reached.status, 0);
    QCOMPARE(reached.out,
        QStringLiteral("qrc:/main.qml (844 B) [root]\n"
                       "└── qrc:/components/qmldir (83 B) [import] from qrc:/main.qml:3:9 "
                       "\"components\"\n"
                       "    └── qrc:/components/Helper.qml (29 B) [qmldir-type] from "
                       "qrc:/components/qmldir:4:17 \"Helper.qml\"\n"));

    const Result missing
        = RunApp({ QStringLiteral("--why"), QStringLiteral("qrc:/img/icon.png"), mainQml });
    QCOMPARE(missing.status, 1);
    QCOMPARE(missing.out,
        QStringLiteral("qrc:/img/icon.png is not reached from any root: it is not bundled\n"
                       "  referred to by qrc:/main.qml, where it is missing\n"));
    const Result orphan = RunApp({ QStringLiteral("--why"),
        QStringLiteral("qrc:/unused/orphan.txt"), QStringLiteral("qrc:/web/index.html") });
    QCOMPARE(orphan.out,
        QStringLiteral("qrc:/unused/orphan.txt is not reached from any root: it is an orphan, "
                       "bundled but unused\n"));

    // The library's own gather has no kinds or lines, and still answers.
    const Result quoted = RunBare({ QStringLiteral("--rcc"), QStringLiteral(QMLAPP_RCC),
        QStringLiteral("--qrc-urls-only"), QStringLiteral("--why"),
        QStringLiteral("qrc:/data/extra.txt"), QStringLiteral("qrc:/data/config.json") });
    QCOMPARE(quoted.status, 0);
    QCOMPARE(quoted.out,
        QStringLiteral("qrc:/data/config.json (34 B) [root]\n"
                       "└── qrc:/data/extra.txt (6 B) [qrc-url] from qrc:/data/config.json\n"));
}

void TeamCiTest::baselineFailsOnlyOnNewFindings_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QString>("counts");
    QTest::addColumn<QStringList>("listed"); // the lines that name new and fixed findings
    QTest::addColumn<int>("status");

    QTest::newRow("unchanged") << legacyPage << QStringLiteral("0 new, 2 known, 0 fixed")
                               << QStringList() << 0;
    QTest::newRow("lines moved") << QByteArray(legacyPage).replace("Item {\n", "Item {\n\n\n\n")
                                 << QStringLiteral("0 new, 2 known, 0 fixed") << QStringList() << 0;
    QTest::newRow("unrelated edit in the same file")
        << QByteArray(legacyPage)
               .replace("qrc:/img/photo.png\" }", "qrc:/img/icon.png\"; width: 4 }")
               .replace("Item {", "Rectangle { color: \"red\"")
        << QStringLiteral("0 new, 2 known, 0 fixed") << QStringList() << 0;
    QTest::newRow("a new broken reference")
        << QByteArray(legacyPage).replace("}\n}", "}\n    Image { source: \"img/new.png\" }\n}")
        << QStringLiteral("1 new, 2 known, 0 fixed")
        << QStringList { QStringLiteral(
               "tessary: new: main.qml:6:22: error: missing 'img/new.png' (url \"img/new.png\")") }
        << 1;
    QTest::newRow("the same fault once more")
        << QByteArray(legacyPage).replace("}\n}", "}\n    Image { source: \"img/gone.png\" }\n}")
        << QStringLiteral("1 new, 2 known, 0 fixed")
        << QStringList { QStringLiteral("tessary: new: main.qml:6:22: error: missing "
                                        "'img/gone.png' (url \"img/gone.png\")") }
        << 1;
    QTest::newRow("a fixed reference")
        << QByteArray(legacyPage).replace("qrc:/img/old.png", "qrc:/img/icon.png")
        << QStringLiteral("0 new, 1 known, 1 fixed")
        << QStringList { QStringLiteral("tessary: fixed: main.qml: error: missing "
                                        "'qrc:/img/old.png' (url)") }
        << 0;
    QTest::newRow("a new warning does not fail")
        << QByteArray(legacyPage)
               .replace("}\n}", "}\n    property string notes: \"docs/notes.txt\"\n}")
        << QStringLiteral("1 new, 2 known, 0 fixed")
        << QStringList { QStringLiteral("tessary: new: main.qml:6:29: warning: unverified "
                                        "'docs/notes.txt' (url \"docs/notes.txt\")") }
        << 0;
}

void TeamCiTest::baselineFailsOnlyOnNewFindings()
{
    QFETCH(QByteArray, page);
    QFETCH(QString, counts);
    QFETCH(QStringList, listed);
    QFETCH(int, status);

    // The baseline is recorded in one checkout and used in another, as CI clones elsewhere.
    QTemporaryDir recorded;
    QTemporaryDir checkedOut;
    QVERIFY(recorded.isValid() && checkedOut.isValid());
    QVERIFY(WriteFile(recorded.filePath(QStringLiteral("main.qml")), legacyPage));
    const QStringList common { QStringLiteral("--rcc"), QStringLiteral(BUDGET_RCC),
        QStringLiteral("--check"), QStringLiteral("main.qml") };
    const QString baseline = recorded.filePath(QStringLiteral("baseline.json"));
    const Result written = RunBare(
        common + QStringList { QStringLiteral("--write-baseline"), baseline }, recorded.path());
    QCOMPARE(written.status, 1);
    QVERIFY(written.err.contains(QStringLiteral("recorded 2 findings")));

    QVERIFY(WriteFile(checkedOut.filePath(QStringLiteral("main.qml")), page));
    const QString rewritten = checkedOut.filePath(QStringLiteral("rewritten.json"));
    const Result result = RunBare(common
            + QStringList { QStringLiteral("--baseline"), baseline,
                QStringLiteral("--write-baseline"), rewritten },
        checkedOut.path());
    QCOMPARE(result.status, status);
    QVERIFY2(result.err.contains(QStringLiteral(": %1\n").arg(counts)), qPrintable(result.err));
    QStringList lines;
    for (const QString& line : result.err.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("tessary: new: "))
            || line.startsWith(QLatin1String("tessary: fixed: ")))
            lines.append(line);
    }
    QCOMPARE(lines, listed);
    // Findings that stay the same leave the file as it was, byte for byte.
    if (listed.isEmpty())
        QCOMPARE(ReadBytes(rewritten), ReadBytes(baseline));
}

void TeamCiTest::baselineRefusesWhatItCannotRead()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString notABaseline = dir.filePath(QStringLiteral("other.json"));
    QVERIFY(WriteFile(notABaseline, "{\"findings\": 3}"));
    for (const QString& file : { notABaseline, dir.filePath(QStringLiteral("absent.json")) }) {
        const Result result
            = RunApp({ QStringLiteral("--check"), QStringLiteral("--baseline"), file, mainQml });
        QCOMPARE(result.status, 2);
        QVERIFY2(result.err.contains(QStringLiteral("baseline")), qPrintable(result.err));
    }
    const Result unwritable = RunApp({ QStringLiteral("--write-baseline"),
        dir.filePath(QStringLiteral("no/such/folder/b.json")), mainQml });
    QCOMPARE(unwritable.status, 2);
}

void TeamCiTest::budgetsListOffendersLargestFirst_data()
{
    QTest::addColumn<QStringList>("budgets");
    QTest::addColumn<QStringList>("breaches"); // the lines on stderr that tell of them, in order
    QTest::addColumn<int>("status");

    QTest::newRow("within every budget") << QStringList { QStringLiteral("--max-bytes"),
        QStringLiteral("8KiB"), QStringLiteral("--max-file-bytes"), QStringLiteral("5000") }
                                         << QStringList() << 0;
    QTest::newRow("one image over the images' budget")
        << QStringList { QStringLiteral("--max-file-bytes"), QStringLiteral("1KiB:*.png") }
        << QStringList { QStringLiteral("tessary: error: qrc:/img/photo.png is 2.9 KiB (3000 B), "
                                        "over its budget of 1.0 KiB (1024 B) (--max-file-bytes "
                                        "*.png)") }
        << 1;
    QTest::newRow("every file, largest first, bundled but unused too")
        << QStringList { QStringLiteral("--max-file-bytes"), QStringLiteral("2KiB") }
        << QStringList { QStringLiteral("tessary: error: qrc:/unused.bin is 4.9 KiB (5000 B), over "
                                        "its budget of 2.0 KiB (2048 B) (--max-file-bytes)"),
               QStringLiteral("tessary: error: qrc:/notes.txt is 4.1 KiB (4224 B), over its "
                              "budget of 2.0 KiB (2048 B) (--max-file-bytes)"),
               QStringLiteral("tessary: error: qrc:/img/photo.png is 2.9 KiB (3000 B), over its "
                              "budget of 2.0 KiB (2048 B) (--max-file-bytes)") }
        << 1;
    QTest::newRow("what the roots reach")
        << QStringList { QStringLiteral("--max-bytes"), QStringLiteral("7KiB") }
        << QStringList { QStringLiteral("tessary: error: what the roots reach is 7.5 KiB (7665 B), "
                                        "over its budget of 7.0 KiB (7168 B) (--max-bytes); "
                                        "largest first:"),
               QStringLiteral("  4.1 KiB  qrc:/notes.txt"),
               QStringLiteral("  2.9 KiB  qrc:/img/photo.png"),
               QStringLiteral("  300 B  qrc:/img/icon.png"),
               QStringLiteral("  141 B  qrc:/main.qml") }
        << 1;
    QTest::newRow("everything bundled, though the roots reach less")
        << QStringList { QStringLiteral("--max-bytes"), QStringLiteral("8KiB"),
               QStringLiteral("--max-bundle-bytes"), QStringLiteral("10KiB") }
        << QStringList { QStringLiteral("tessary: error: everything bundled is 12.4 KiB (12665 B), "
                                        "over its budget of 10.0 KiB (10240 B) "
                                        "(--max-bundle-bytes); largest first:"),
               QStringLiteral("  4.9 KiB  qrc:/unused.bin"),
               QStringLiteral("  4.1 KiB  qrc:/notes.txt"),
               QStringLiteral("  2.9 KiB  qrc:/img/photo.png"),
               QStringLiteral("  300 B  qrc:/img/icon.png"),
               QStringLiteral("  141 B  qrc:/main.qml") }
        << 1;
}

void TeamCiTest::budgetsListOffendersLargestFirst()
{
    QFETCH(QStringList, budgets);
    QFETCH(QStringList, breaches);
    QFETCH(int, status);

    for (const QString& input : { QStringLiteral("--qrc"), QStringLiteral("--rcc") }) {
        const QString file = input == QLatin1String("--qrc") ? QStringLiteral(BUDGET_QRC)
                                                             : QStringLiteral(BUDGET_RCC);
        const Result result
            = RunBare(QStringList { input, file, QStringLiteral("--check") } + budgets
                + QStringList { QStringLiteral("--format"), QStringLiteral("sarif"), mainQml });
        QCOMPARE(result.status, status);
        QStringList lines;
        for (const QString& line : result.err.split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1String("tessary: error: "))
                || line.startsWith(QLatin1String("  ")))
                lines.append(line);
        }
        QCOMPARE(lines, breaches);
        // Each breach is a finding, for code scanning and baselines alike.
        int findings = 0;
        const QJsonArray runs = JsonOf(result).value(QStringLiteral("runs")).toArray();
        for (const QJsonValue& sarif : runs.at(0)[QStringLiteral("results")].toArray())
            findings += sarif[QStringLiteral("ruleId")].toString() == QLatin1String("budget");
        QCOMPARE(findings,
            int(std::count_if(breaches.cbegin(), breaches.cend(),
                [](const QString& line) { return !line.startsWith(QLatin1Char(' ')); })));
    }
}

void TeamCiTest::storedSizesAreEstimatedAsRccStores_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("tree");
    QTest::newRow("text that compresses well")
        << QStringLiteral("qrc:/notes.txt") << QStringLiteral("(4.1 KiB, 919 B stored)");
    QTest::newRow("noise, kept as it is")
        << QStringLiteral("qrc:/img/photo.png") << QStringLiteral("(2.9 KiB)");
    QTest::newRow("a small file") << mainQml << QStringLiteral("(141 B)");
}

void TeamCiTest::storedSizesAreEstimatedAsRccStores()
{
    QFETCH(QString, path);
    QFETCH(QString, tree);

    // rcc's own figures, read from the bundle it compiled, against the estimate from the .qrc.
    QHash<QString, qint64> stored[2];
    const QString inputs[2][2] = { { QStringLiteral("--rcc"), QStringLiteral(BUDGET_RCC) },
        { QStringLiteral("--qrc"), QStringLiteral(BUDGET_QRC) } };
    for (int i = 0; i < 2; ++i) {
        const Result json = RunBare({ inputs[i][0], inputs[i][1], QStringLiteral("--format"),
            QStringLiteral("json"), mainQml });
        for (const QJsonValue& resource : JsonOf(json).value(QStringLiteral("resources")).toArray())
            stored[i].insert(resource[QStringLiteral("path")].toString(),
                qint64(resource[QStringLiteral("storedSize")].toDouble(-1)));
        const Result text = RunBare({ inputs[i][0], inputs[i][1], mainQml });
        QVERIFY2(text.out.contains(path + QLatin1Char(' ') + tree), qPrintable(text.out));
    }
    QVERIFY(stored[0].value(path, -1) > 0);
    QCOMPARE(stored[1].value(path, -1), stored[0].value(path));
}

void TeamCiTest::duplicatesAreFindings_data()
{
    QTest::addColumn<QStringList>("qrcFiles");
    QTest::addColumn<QStringList>("said"); // what stderr says of duplicates
    QTest::addColumn<QStringList>("findings"); // rule and related places of each, in JSON
    QTest::addColumn<int>("status");

    const QString sameBytes = QStringLiteral(
        "tessary: warning: 2 paths hold the same 24 B, wasting 24 B: qrc:/img/logo.png, "
        "qrc:/img/old/logo.png");
    const QString sameBytesFinding
        = QStringLiteral("duplicate-bytes qrc:/img/logo.png qrc:/img/old/logo.png");
    // A language's variant of a path is no duplicate.
    QTest::newRow("identical bytes under two names")
        << QStringList { QStringLiteral("app.qrc") } << QStringList { sameBytes }
        << QStringList { sameBytesFinding } << 0;
    QTest::newRow("a path in two .qrc files")
        << QStringList { QStringLiteral("app.qrc"), QStringLiteral("images.qrc") }
        << QStringList { QStringLiteral("app.qrc:5:36: error: qrc:/img/logo.png is given 2 times, "
                                        "with different bytes; the first is used"),
               QStringLiteral("images.qrc:4:32: note: qrc:/img/logo.png is given here too"),
               sameBytes }
        << QStringList { QStringLiteral("duplicate-path app.qrc:5:36 images.qrc:4:32"),
               sameBytesFinding }
        << 1;
    // The same file twice is a warning, which fails no check.
    QTest::newRow("a path twice in one .qrc file")
        << QStringList { QStringLiteral("images.qrc"), QStringLiteral("images.qrc") }
        << QStringList { QStringLiteral("images.qrc:4:32: warning: qrc:/img/logo.png is given 2 "
                                        "times, with the same bytes; the first is used"),
               QStringLiteral("images.qrc:4:32: note: qrc:/img/logo.png is given here too") }
        << QStringList { QStringLiteral("duplicate-path images.qrc:4:32 images.qrc:4:32") } << 0;
    QTest::newRow("a path three times, counted once")
        << QStringList { QStringLiteral("images.qrc"), QStringLiteral("app.qrc"),
               QStringLiteral("images.qrc") }
        << QStringList { QStringLiteral("images.qrc:4:32: error: qrc:/img/logo.png is given 3 "
                                        "times, with different bytes; the first is used"),
               QStringLiteral("app.qrc:5:36: note: qrc:/img/logo.png is given here too"),
               QStringLiteral("images.qrc:4:32: note: qrc:/img/logo.png is given here too") }
        << QStringList { QStringLiteral(
               "duplicate-path images.qrc:4:32 app.qrc:5:36 images.qrc:4:32") }
        << 1;
}

void TeamCiTest::duplicatesAreFindings()
{
    QFETCH(QStringList, qrcFiles);
    QFETCH(QStringList, said);
    QFETCH(QStringList, findings);
    QFETCH(int, status);

    QStringList arguments { QStringLiteral("--check"), QStringLiteral("--format"),
        QStringLiteral("json") };
    for (const QString& qrc : qrcFiles)
        arguments += { QStringLiteral("--qrc"), qrc };
    const Result result = RunBare(
        arguments + QStringList { QStringLiteral("qrc:/img/logo.png") }, QStringLiteral(DUPES_DIR));
    QCOMPARE(result.status, status);
    QStringList lines;
    for (const QString& line : result.err.split(QLatin1Char('\n'))) {
        if (line.contains(QLatin1String(" given ")) || line.contains(QLatin1String(" hold ")))
            lines.append(line);
    }
    QCOMPARE(lines, said);
    QStringList found;
    for (const QJsonValue& finding : JsonOf(result).value(QStringLiteral("findings")).toArray()) {
        const QStringList related
            = QVariant(finding[QStringLiteral("related")].toArray().toVariantList()).toStringList();
        found.append(finding[QStringLiteral("rule")].toString() + QLatin1Char(' ')
            + related.join(QLatin1Char(' ')));
    }
    QCOMPARE(found, findings);
}

namespace {

const QByteArray oldPage = "import QtQuick 2.15\n"
                           "Item {\n"
                           "    Image { source: \"img/logo.png\" }\n"
                           "    Image { source: \"img/gone.png\" }\n"
                           "    property url notes: \"notes.txt\"\n"
                           "}\n";

// A JSON report of the files given, served as a folder, in @p folder.
QString Report(const QString& folder, const Files& files)
{
    for (auto it = files.constBegin(); it != files.constEnd(); ++it) {
        if (!WriteFile(folder + QStringLiteral("/app/") + it.key(), it.value()))
            return QString();
    }
    const QString report = folder + QStringLiteral("/report.json");
    const Result result = RunBare(
        { QStringLiteral("--dir"), folder + QStringLiteral("/app"), QStringLiteral("--format"),
            QStringLiteral("json"), QStringLiteral("-o"), report, mainQml });
    return result.status >= 0 ? report : QString();
}

} // namespace

void TeamCiTest::diffComparesTwoReports_data()
{
    QTest::addColumn<Files>("after");
    QTest::addColumn<QString>("headline");
    QTest::addColumn<QStringList>("changes"); // added, removed and changed, largest first
    QTest::addColumn<QStringList>("findings"); // new and fixed

    const Files before { { QStringLiteral("main.qml"), oldPage },
        { QStringLiteral("img/logo.png"), QByteArray(100, 'l') },
        { QStringLiteral("notes.txt"), QByteArray(10, 'n') } };
    QTest::newRow("nothing changed")
        << before << QStringLiteral("±0 B") << QStringList() << QStringList();
    Files withImage = before;
    withImage.insert(
        QStringLiteral("main.qml"), QByteArray(oldPage).replace("img/gone.png", "img/new.png"));
    withImage.insert(QStringLiteral("img/new.png"), QByteArray(2048, 'i'));
    QTest::newRow("an added image fixes a reference")
        << withImage << QStringLiteral("+2.0 KiB, 1 resource added, 1 finding fixed")
        << QStringList { QStringLiteral("added qrc:/img/new.png +2048"),
               QStringLiteral("changed qrc:/main.qml -1") }
        << QStringList { QStringLiteral(
               "fixed missing 'qrc:/img/gone.png' (url \"img/gone.png\")") };
    Files broken = before;
    broken.insert(
        QStringLiteral("main.qml"), QByteArray(oldPage).replace("notes.txt", "img/nope.png"));
    broken.insert(QStringLiteral("img/logo.png"), QByteArray(40, 'l'));
    QTest::newRow("a removed file, a smaller one and a new broken reference")
        << broken << QStringLiteral("-67 B, 1 resource removed, 1 new error")
        << QStringList { QStringLiteral("removed qrc:/notes.txt -10"),
               QStringLiteral("changed qrc:/img/logo.png -60"),
               QStringLiteral("changed qrc:/main.qml +3") }
        << QStringList { QStringLiteral("new missing 'qrc:/img/nope.png' (url \"img/nope.png\")") };
}

void TeamCiTest::diffComparesTwoReports()
{
    QFETCH(Files, after);
    QFETCH(QString, headline);
    QFETCH(QStringList, changes);
    QFETCH(QStringList, findings);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString oldReport = Report(dir.filePath(QStringLiteral("old")),
        { { QStringLiteral("main.qml"), oldPage },
            { QStringLiteral("img/logo.png"), QByteArray(100, 'l') },
            { QStringLiteral("notes.txt"), QByteArray(10, 'n') } });
    const QString newReport = Report(dir.filePath(QStringLiteral("new")), after);
    QVERIFY(!oldReport.isEmpty() && !newReport.isEmpty());

    const Result json = RunBare({ QStringLiteral("diff"), QStringLiteral("--format"),
        QStringLiteral("json"), oldReport, newReport });
    QCOMPARE(json.status, 0);
    const QJsonObject diff = JsonOf(json);
    QCOMPARE(diff.value(QStringLiteral("summary")).toString(), headline);
    QStringList found;
    for (const char* section : { "added", "removed", "changed" }) {
        for (const QJsonValue& change : diff.value(QLatin1String(section)).toArray())
            found.append(QStringLiteral("%1 %2 %3%4")
                             .arg(QLatin1String(section), change[QStringLiteral("path")].toString(),
                                 change[QStringLiteral("change")].toInt() > 0 ? QStringLiteral("+")
                                                                              : QString())
                             .arg(change[QStringLiteral("change")].toInt()));
    }
    QCOMPARE(found, changes);
    QStringList told;
    for (const auto& [key, word] :
        { std::pair { "newFindings", "new" }, std::pair { "fixedFindings", "fixed" } }) {
        for (const QJsonValue& finding : diff.value(QLatin1String(key)).toArray())
            told.append(QLatin1String(word) + QLatin1Char(' ')
                + finding[QStringLiteral("message")].toString());
    }
    QCOMPARE(told, findings);
    const QJsonObject bytes = diff.value(QStringLiteral("bytes")).toObject();
    qint64 total = 0;
    for (const char* section : { "added", "removed", "changed" }) {
        for (const QJsonValue& change : diff.value(QLatin1String(section)).toArray())
            total += change[QStringLiteral("change")].toInt();
    }
    QCOMPARE(bytes.value(QStringLiteral("change")).toInt(), int(total));

    // The text for a pull request's comment opens with the same line.
    const Result text = RunBare({ QStringLiteral("diff"), oldReport, newReport });
    QCOMPARE(text.status, 0);
    QCOMPARE(text.out.section(QLatin1Char('\n'), 0, 0), headline);
}

void TeamCiTest::diffRefusesWhatIsNoReport()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString sarif = dir.filePath(QStringLiteral("log.sarif"));
    QVERIFY(RunApp({ QStringLiteral("--format"), QStringLiteral("sarif"), QStringLiteral("-o"),
                       sarif, mainQml })
                .status
        >= 0);
    const QString absent = dir.filePath(QStringLiteral("absent.json"));
    for (const QStringList& files : { QStringList { sarif, sarif }, QStringList { absent, sarif },
             QStringList { sarif }, QStringList { QStringLiteral("/dev/zero"), sarif } }) {
        const Result result = RunBare(QStringList { QStringLiteral("diff") } + files);
        QCOMPARE(result.status, 2);
        QVERIFY(!result.err.isEmpty());
    }
    // The HTML report's comparison reads its earlier report the same way, before any gather.
    for (const QString& file : { sarif, absent }) {
        const Result result = RunApp({ QStringLiteral("--format"), QStringLiteral("html"),
            QStringLiteral("--compare"), file, mainQml });
        QCOMPARE(result.status, 2);
        QVERIFY2(result.err.contains(file) && result.out.isEmpty(), qPrintable(result.err));
    }
}

void TeamCiTest::ignoreLeavesFindingsOut_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("rules"); // of the findings left, in the JSON report
    QTest::addColumn<int>("status");

    const QString qmlApp = QStringLiteral(QMLAPP_RCC);
    const QStringList appRules { QStringLiteral("case"), QStringLiteral("computed"),
        QStringLiteral("duplicate-bytes"), QStringLiteral("duplicate-bytes"),
        QStringLiteral("invalid"), QStringLiteral("missing"), QStringLiteral("missing"),
        QStringLiteral("missing"), QStringLiteral("unverified"), QStringLiteral("unverified") };
    QTest::newRow("nothing ignored")
        << QStringList { QStringLiteral("--rcc"), qmlApp, mainQml } << appRules << 1;
    QTest::newRow("missing images and a host URL")
        << QStringList { QStringLiteral("--rcc"), qmlApp, QStringLiteral("--ignore"),
               QStringLiteral("missing:qrc:/*.png"), QStringLiteral("--ignore"),
               QStringLiteral("invalid:qrc://*"), mainQml }
        << QStringList { QStringLiteral("computed"), QStringLiteral("duplicate-bytes"),
               QStringLiteral("duplicate-bytes"), QStringLiteral("missing"),
               QStringLiteral("unverified"), QStringLiteral("unverified") }
        << 1;
    QTest::newRow("every fault, so that the check passes")
        << QStringList { QStringLiteral("--rcc"), qmlApp, QStringLiteral("--ignore"),
               QStringLiteral("missing:*"), QStringLiteral("--ignore"), QStringLiteral("invalid:*"),
               QStringLiteral("--ignore"), QStringLiteral("unverified:*"),
               QStringLiteral("--ignore"), QStringLiteral("duplicate-bytes:qrc:/*"), mainQml }
        << QStringList { QStringLiteral("computed") } << 0;
    QTest::newRow("a case typo and a computed path, each by its own kind") << QStringList {
        QStringLiteral("--rcc"), qmlApp, QStringLiteral("--ignore"), QStringLiteral("case:*"),
        QStringLiteral("--ignore"), QStringLiteral("computed:*"), mainQml
    } << QStringList(appRules.mid(2)) << 1;
    QTest::newRow("the references of a project's code and forms")
        << QStringList { QStringLiteral("--project"), QStringLiteral(PROJECTS_DIR "/qmakeapp"),
               QStringLiteral("--ignore"), QStringLiteral("missing:qrc:/images/*") }
        << QStringList { QStringLiteral("duplicate-bytes") } << 0;
    QTest::newRow("a path given twice") << QStringList { QStringLiteral("--qrc"),
        QStringLiteral(DUPES_DIR "/app.qrc"), QStringLiteral("--qrc"),
        QStringLiteral(DUPES_DIR "/images.qrc"), QStringLiteral("--ignore"),
        QStringLiteral("duplicate-path:qrc:/img/*"), QStringLiteral("qrc:/img/logo.png") }
                                        << QStringList { QStringLiteral("duplicate-bytes") } << 0;
    QTest::newRow("one file over its budget")
        << QStringList { QStringLiteral("--rcc"), QStringLiteral(BUDGET_RCC),
               QStringLiteral("--max-file-bytes"), QStringLiteral("1KiB"),
               QStringLiteral("--ignore"), QStringLiteral("budget:*.bin"), mainQml }
        << QStringList { QStringLiteral("budget"), QStringLiteral("budget") } << 1;
    QTest::newRow("an unknown kind") << QStringList { QStringLiteral("--rcc"), qmlApp,
        QStringLiteral("--ignore"), QStringLiteral("typo:*"), mainQml }
                                     << QStringList() << 2;
}

void TeamCiTest::ignoreLeavesFindingsOut()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, rules);
    QFETCH(int, status);

    const Result result = RunBare(QStringList { QStringLiteral("--check"),
                                      QStringLiteral("--format"), QStringLiteral("json") }
        + arguments);
    QCOMPARE(result.status, status);
    QStringList found;
    for (const QJsonValue& finding : JsonOf(result).value(QStringLiteral("findings")).toArray())
        found.append(finding[QStringLiteral("rule")].toString());
    found.sort();
    QCOMPARE(found, rules);
}

void TeamCiTest::refusedFilesAreFindings()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(WriteFile(dir.filePath(QStringLiteral("secret.txt")), "secret"));
    // The app is a checkout of its own, so what lies above it is outside, though the working
    // folder holds it.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("app/.git")));
    QVERIFY(
        WriteFile(dir.filePath(QStringLiteral("app/main.qml")), "import QtQuick 2.15\nItem {}\n"));
    QVERIFY(WriteFile(dir.filePath(QStringLiteral("app/app.qrc")),
        "<RCC>\n    <qresource prefix=\"/\">\n        <file>main.qml</file>\n"
        "        <file>../secret.txt</file>\n    </qresource>\n</RCC>\n"));
    const QStringList arguments { QStringLiteral("--qrc"), QStringLiteral("app/app.qrc"),
        QStringLiteral("--check"), QStringLiteral("--format"), QStringLiteral("json"),
        QStringLiteral("--write-baseline"), QStringLiteral("baseline.json"), mainQml };
    // A refused file is recorded, and is an error: it fails the check.
    const Result result = RunBare(arguments, dir.path());
    QCOMPARE(result.status, 1);
    const QJsonArray findings = JsonOf(result).value(QStringLiteral("findings")).toArray();
    QCOMPARE(findings.size(), 1);
    QCOMPARE(findings.at(0)[QStringLiteral("rule")].toString(), QStringLiteral("outside"));
    QCOMPARE(findings.at(0)[QStringLiteral("line")].toInt(), 4);
    QVERIFY(findings.at(0)[QStringLiteral("message")].toString().startsWith(
        QStringLiteral("'../secret.txt' lies outside the project root ")));
    QVERIFY(result.err.contains(QStringLiteral("recorded 1 finding in")));
    const Result ignored = RunBare(arguments
            + QStringList { QStringLiteral("--ignore"), QStringLiteral("outside:*/secret.txt") },
        dir.path());
    QCOMPARE(JsonOf(ignored).value(QStringLiteral("findings")).toArray().size(), 0);
}

void TeamCiTest::configFillsWhatTheCommandLineLeaves_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("said"); // a line on stderr
    QTest::addColumn<bool>("valid"); // by the published schema

    const QByteArray good = "{\n"
                            "    \"$schema\": \"tessary.schema.json\",\n"
                            "    \"rcc\": [\"budget-zlib.rcc\"],\n"
                            "    \"roots\": [\"qrc:/main.qml\"],\n"
                            "    \"budgets\": { \"maxBytes\": \"1MiB\", \"maxFileBytes\": "
                            "[\"1KiB:*.png\"] },\n"
                            "    \"ignore\": { \"unverified\": [\"*\"] }\n"
                            "}\n";
    const QString breach = QStringLiteral(
        "tessary: error: qrc:/img/photo.png is 2.9 KiB (3000 B), over its budget of 1.0 KiB "
        "(1024 B) (--max-file-bytes *.png)");
    QTest::newRow("found upward") << good << QStringList() << 1 << breach << true;
    QTest::newRow("the command line wins")
        << good << QStringList { QStringLiteral("--max-file-bytes"), QStringLiteral("4KiB:*.png") }
        << 0
        << QStringLiteral("tessary: 1 root, 4 resources, 7.5 KiB, 0 missing references to 0 files, "
                          "0 unverified, 0 computed, ")
        << true;
    QTest::newRow("roots from the command line")
        << good << QStringList { QStringLiteral("qrc:/notes.txt") } << 1
        << QStringLiteral("tessary: 1 root, 1 resource, 4.1 KiB, 0 missing references to 0 files, "
                          "0 unverified, 0 computed, ")
        << true;
    QTest::newRow("every kind of finding to ignore")
        << QByteArray("{ \"rcc\": [\"budget-zlib.rcc\"], \"roots\": [\"qrc:/main.qml\"], "
                      "\"ignore\": { \"missing\": [\"*\"], \"case\": [\"*\"], "
                      "\"invalid\": [\"*\"], \"unverified\": [\"*\"], \"computed\": [\"*\"], "
                      "\"duplicate-path\": [\"*\"], \"duplicate-bytes\": [\"*\"], "
                      "\"outside\": [\"*\"], \"budget\": [\"*\"], \"absent\": [\"*\"], "
                      "\"not-built\": [\"*\"], \"shadowed\": [\"*\"], \"input\": [\"*\"] } }")
        << QStringList() << 0
        << QStringLiteral("tessary: 1 root, 4 resources, 7.5 KiB, 0 missing references to 0 files, "
                          "0 unverified, 0 computed, 0 errors, 0 warnings")
        << true;
    QTest::newRow("a project, discovered on every run, its code's references included")
        << QByteArray("{ \"project\": [\"" PROJECTS_DIR "/qmakeapp\"] }\n") << QStringList() << 1
        << QStringLiteral("tessary: 2 roots, 3 resources, 67 B, 2 missing references to 2 files, 0 "
                          "unverified, 0 computed, ")
        << true;
    QTest::newRow("an unknown key")
        << QByteArray("{\n    \"roots\": [\"qrc:/main.qml\"],\n    \"rootz\": []\n}\n")
        << QStringList() << 2
        << QStringLiteral(
               "tessary: tessary.json:3:5: unknown key 'rootz'; known keys are $schema, rcc, qrc, "
               "dir, root, roots, importPaths, used, external, scan, ignore, budgets, baseline, "
               "project, buildDir")
        << false;
    QTest::newRow("an unknown budget")
        << QByteArray("{\n    \"roots\": [\"qrc:/main.qml\"],\n    \"budgets\": {\n        "
                      "\"maxBytes\": 10,\n        \"maxByte\": 10\n    }\n}\n")
        << QStringList() << 2
        << QStringLiteral("tessary: tessary.json:5:9: unknown key 'maxByte'; known keys are "
                          "maxBytes, maxBundleBytes, maxFileBytes")
        << false;
    QTest::newRow("a value of the wrong type")
        << QByteArray("{\n  \"roots\": \"qrc:/main.qml\"\n}\n") << QStringList() << 2
        << QStringLiteral("tessary: tessary.json:2:3: 'roots' must be an array of strings")
        << false;
    QTest::newRow("an unknown kind to ignore")
        << QByteArray("{ \"ignore\": { \"typo\": [\"*\"] } }") << QStringList() << 2
        << QStringLiteral(
               "tessary: tessary.json:1:15: invalid ignore rule 'typo:*'; give KIND:GLOB, with "
               "KIND one of missing, case, invalid, unverified, computed, duplicate-path, "
               "duplicate-bytes, outside, budget, absent, not-built, shadowed, input")
        << false;
    QTest::newRow("not JSON") << QByteArray("{\n  \"roots\": [\"a\",]\n}\n") << QStringList() << 2
                              << QStringLiteral("tessary: tessary.json:2:18: ") << false;
}

void TeamCiTest::configFillsWhatTheCommandLineLeaves()
{
    QFETCH(QByteArray, config);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, said);
    QFETCH(bool, valid);

    QTemporaryDir project;
    QVERIFY(project.isValid());
    const QString configFile = project.filePath(QStringLiteral("tessary.json"));
    QVERIFY(WriteFile(configFile, config));
    QVERIFY(QFile::copy(
        QStringLiteral(BUDGET_RCC), project.filePath(QStringLiteral("budget-zlib.rcc"))));
    const QString below = project.filePath(QStringLiteral("src/deeper"));
    QVERIFY(QDir().mkpath(below));

    // From a folder below the project, and from anywhere with --config.
    const QStringList common { QStringLiteral("--check") };
    for (const auto& [folder, extra] : { std::pair { below, QStringList() },
             std::pair {
                 QDir::tempPath(), QStringList { QStringLiteral("--config"), configFile } } }) {
        const Result result = RunBare(common + extra + arguments, folder);
        QCOMPARE(result.status, status);
        QString expected = said;
        if (!extra.isEmpty())
            expected.replace(QStringLiteral("tessary.json:"),
                QDir(folder).relativeFilePath(configFile) + QLatin1Char(':'));
        else
            expected.replace(
                QStringLiteral("tessary.json:"), QStringLiteral("../../tessary.json:"));
        QVERIFY2(result.err.contains(expected), qPrintable(result.err));
    }

    // The published schema agrees, where Debian's validator is installed.
    if (!CanValidateJson())
        QSKIP("python3-jsonschema is not installed");
    QByteArray errors;
    QCOMPARE(FollowsSchema(QStringLiteral(CONFIG_SCHEMA), configFile, errors), valid);
}

void TeamCiTest::initWritesWhatTheProjectFinds_data()
{
    QTest::addColumn<QString>("fixture"); // under the project fixtures
    QTest::addColumn<Files>("extra"); // written into the copy, such as a configured build
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("config"); // as written, or a line on stderr when it fails

    QTest::newRow("qmake, with .qrc files")
        << QStringLiteral("qmakeapp") << Files() << 0
        << QByteArray("{\n    \"qrc\": [\n        \"app.qrc\",\n        \"shared/shared.qrc\"\n"
                      "    ],\n    \"root\": \".\",\n    \"roots\": [\n        \"qrc:/main.qml\"\n"
                      "    ],\n    \"used\": [\n        \"qrc:/icons/open.png\",\n"
                      "        \"qrc:/images/absent.png\",\n        \"qrc:/images/gone.png\"\n"
                      "    ]\n}\n");
    // What qt_add_qml_module and qt_add_resources generate in a build inside the project.
    const Files build {
        { QStringLiteral("build/CMakeCache.txt"), "CMAKE_HOME_DIRECTORY:INTERNAL=@SOURCE@\n" },
        { QStringLiteral("build/Example/Shapes/qmldir"),
            "module Example.Shapes\nMain 1.0 Main.qml\nSquare 1.0 Square.qml\n" },
        { QStringLiteral("build/.rcc/qmake_Example_Shapes.qrc"),
            "<RCC><qresource prefix=\"/Example/Shapes\"><file alias=\"qmldir\">"
            "@SOURCE@/build/Example/Shapes/qmldir</file></qresource></RCC>\n" },
        { QStringLiteral("build/.rcc/cmakeqml_raw_qml_0.qrc"),
            "<RCC><qresource prefix=\"/Example/Shapes/\">\n"
            "<file alias=\"Main.qml\">@SOURCE@/Main.qml</file>\n"
            "<file alias=\"Square.qml\">@SOURCE@/Square.qml</file>\n"
            "<file alias=\"images/logo.png\">@SOURCE@/images/logo.png</file>\n"
            "</qresource></RCC>\n" },
        { QStringLiteral("build/.rcc/extras.qrc"),
            "<RCC><qresource prefix=\"/extras\"><file alias=\"data/notes.txt\">"
            "@SOURCE@/data/notes.txt</file></qresource></RCC>\n" },
    };
    // What the build scripts give is found again on every run, from the project and its build.
    QTest::newRow("CMake, with a configured build")
        << QStringLiteral("cmakeqml") << build << 0
        << QByteArray("{\n    \"buildDir\": [\n        \"build\"\n    ],\n"
                      "    \"project\": [\n        \".\"\n    ]\n}\n");
    QTest::newRow("CMake, not configured")
        << QStringLiteral("cmakeqml") << Files() << 0
        << QByteArray("{\n    \"project\": [\n        \".\"\n    ]\n}\n");
    QTest::newRow("qmake, files listed in RESOURCES")
        << QStringLiteral("plainqmake") << Files() << 0
        << QByteArray("{\n    \"project\": [\n        \".\"\n    ]\n}\n");
}

void TeamCiTest::initWritesWhatTheProjectFinds()
{
    QFETCH(QString, fixture);
    QFETCH(Files, extra);
    QFETCH(int, status);
    QFETCH(QByteArray, config);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString base = QFileInfo(dir.path()).canonicalFilePath();
    const QString project = base + QStringLiteral("/app");
    const QString source = QStringLiteral(PROJECTS_DIR "/") + fixture;
    for (QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString file = it.next();
        QVERIFY(WriteFile(project + file.mid(source.size()), ReadBytes(file)));
    }
    for (auto it = extra.constBegin(); it != extra.constEnd(); ++it)
        QVERIFY(WriteFile(project + QLatin1Char('/') + it.key(),
            QByteArray(it.value()).replace("@SOURCE@", project.toUtf8())));
    const QString configFile = project + QStringLiteral("/tessary.json");

    const QStringList init { QStringLiteral("--init"), QStringLiteral("--project"),
        QStringLiteral("app") };
    const Result made = RunBare(init, base);
    QCOMPARE(made.status, status);
    if (status != 0) {
        QVERIFY2(made.err.contains(QString::fromUtf8(config)), qPrintable(made.err));
        QVERIFY(!QFileInfo::exists(configFile));
        return;
    }
    QCOMPARE(ReadBytes(configFile), config);
    QCOMPARE(made.out.toUtf8(), config);
    if (config.contains("\"project\""))
        QCOMPARE(made.err.count(QLatin1String("note: the project's resources come from its build "
                                              "scripts")),
            1);
    QVERIFY2(
        made.err.contains(QLatin1String("tessary: wrote app/tessary.json")), qPrintable(made.err));

    // A plain run below the project finds the config and reaches what the project's does.
    const QStringList list { QStringLiteral("--orphans"), QStringLiteral("--format"),
        QStringLiteral("list") };
    const Result discovered
        = RunBare(QStringList { QStringLiteral("--project"), project } + list, QDir::tempPath());
    QVERIFY(QDir().mkpath(project + QStringLiteral("/src/deeper")));
    const Result plain = RunBare(list, project + QStringLiteral("/src/deeper"));
    QVERIFY2(plain.status == 0, qPrintable(plain.err));
    QVERIFY(!plain.out.isEmpty());
    QCOMPARE(plain.out, discovered.out);
    const auto unused = [](const QString& err) {
        return QStringList(err.split(QLatin1Char('\n')))
            .filter(QLatin1String("tessary: unused resource"));
    };
    QCOMPARE(unused(plain.err), unused(discovered.err));

    // An existing config is kept, unless --force is given.
    QVERIFY(WriteFile(configFile, "{}\n"));
    const Result again = RunBare(init, base);
    QCOMPARE(again.status, 2);
    QVERIFY2(again.err.contains(QLatin1String(
                 "tessary: app/tessary.json exists already; nothing written (--force overwrites "
                 "it)")),
        qPrintable(again.err));
    QCOMPARE(ReadBytes(configFile), QByteArray("{}\n"));
    QCOMPARE(RunBare(init + QStringList { QStringLiteral("--force") }, base).status, 0);
    QCOMPARE(ReadBytes(configFile), config);

    if (!CanValidateJson())
        QSKIP("python3-jsonschema is not installed");
    QByteArray errors;
    QVERIFY2(FollowsSchema(QStringLiteral(CONFIG_SCHEMA), configFile, errors), errors.constData());
}

QTEST_GUILESS_MAIN(TeamCiTest)
#include "tst_teamci.moc"
