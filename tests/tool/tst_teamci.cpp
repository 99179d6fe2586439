#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Result {
    int status = -1;
    QString out;
    QString err;
};

Result RunBare(const QStringList& arguments, const QString& folder = QString())
{
    QProcess process;
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(QStringLiteral(TESSARY_TOOL), arguments);
    Result result;
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.status = process.exitCode();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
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

bool WriteText(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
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
                              "    Image { source: \"qrc:/img/logo.png\" }\n"
                              "}\n";

const QString mainQml = QStringLiteral("qrc:/main.qml");

} // namespace

class TeamCiTest : public QObject {
    Q_OBJECT

private slots:
    void whyGivesTheShortestChain_data();
    void whyGivesTheShortestChain();
    void whyPrintsEachStepWhereItIsMade();
    void baselineFailsOnlyOnNewFindings_data();
    void baselineFailsOnlyOnNewFindings();
    void baselineRefusesWhatItCannotRead();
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
               .replace("qrc:/img/logo.png\" }", "qrc:/img/Icon.png\"; width: 4 }")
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
        << QByteArray(legacyPage).replace("qrc:/img/old.png", "qrc:/img/Icon.png")
        << QStringLiteral("0 new, 1 known, 1 fixed")
        << QStringList { QStringLiteral("tessary: fixed: main.qml: error: missing "
                                        "'qrc:/img/old.png' (url \"qrc:/img/old.png\")") }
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
    QVERIFY(WriteText(recorded.filePath(QStringLiteral("main.qml")), legacyPage));
    const QStringList common { QStringLiteral("--rcc"), QStringLiteral(QMLAPP_RCC),
        QStringLiteral("--check"), QStringLiteral("main.qml") };
    const QString baseline = recorded.filePath(QStringLiteral("baseline.json"));
    const Result written = RunBare(
        common + QStringList { QStringLiteral("--write-baseline"), baseline }, recorded.path());
    QCOMPARE(written.status, 1);
    QVERIFY(written.err.contains(QStringLiteral("recorded 2 findings")));

    QVERIFY(WriteText(checkedOut.filePath(QStringLiteral("main.qml")), page));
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
    QVERIFY(WriteText(notABaseline, "{\"findings\": 3}"));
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

QTEST_GUILESS_MAIN(TeamCiTest)
#include "tst_teamci.moc"
