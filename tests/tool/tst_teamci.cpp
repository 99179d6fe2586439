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

const QString mainQml = QStringLiteral("qrc:/main.qml");

} // namespace

class TeamCiTest : public QObject {
    Q_OBJECT

private slots:
    void whyGivesTheShortestChain_data();
    void whyGivesTheShortestChain();
    void whyPrintsEachStepWhereItIsMade();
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

QTEST_GUILESS_MAIN(TeamCiTest)
#include "tst_teamci.moc"
