#include "toolrun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

const QString styledApp = QStringLiteral(PROJECTS_DIR "/styledapp");
const QString darkSheet = QStringLiteral("qrc:/styles/dark.qss");

} // namespace

class StyleSheetTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void eachUrlIsJudgedAsQtReadsIt_data();
    void eachUrlIsJudgedAsQtReadsIt();
    void commentedOutUrlNamesNothing();
    void onlyAnAbsentResourceFailsTheCheck();

private:
    QJsonArray references; // what the sheet's walk found in it
};

void StyleSheetTest::initTestCase()
{
    const Result result
        = RunTessary({ QStringLiteral("--qrc"), QStringLiteral("styledapp.qrc"),
                         QStringLiteral("--format"), QStringLiteral("json"), darkSheet },
            styledApp);
    QCOMPARE(result.status, 0);
    const QJsonObject json = QJsonDocument::fromJson(result.out.toUtf8()).object();
    for (const QJsonValue& resource : json.value(QStringLiteral("resources")).toArray()) {
        if (resource[QStringLiteral("path")].toString() == darkSheet)
            references = resource[QStringLiteral("references")].toArray();
    }
    QVERIFY(!references.isEmpty());
}

void StyleSheetTest::eachUrlIsJudgedAsQtReadsIt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("line");

    QTest::newRow("background shorthand, a resource path")
        << QStringLiteral(":/icons/noise.png") << QStringLiteral("qrc:/icons/noise.png")
        << QStringLiteral("found") << 4;
    QTest::newRow("image") << QStringLiteral(":/icons/check.png")
                           << QStringLiteral("qrc:/icons/check.png") << QStringLiteral("found")
                           << 7;
    QTest::newRow("a quoted qrc URL with three slashes")
        << QStringLiteral("qrc:///icons/arrow.svg") << QStringLiteral("qrc:/icons/arrow.svg")
        << QStringLiteral("found") << 10;
    QTest::newRow("border-image in single quotes")
        << QStringLiteral("qrc:/icons/handle.png") << QStringLiteral("qrc:/icons/handle.png")
        << QStringLiteral("found") << 13;
    QTest::newRow("qproperty-icon, absent")
        << QStringLiteral(":/icons/help.png") << QStringLiteral("qrc:/icons/help.png")
        << QStringLiteral("missing") << 16;
    // Qt takes it from the working folder at run time, whatever folder the sheet is in.
    QTest::newRow("a relative path is a file on disk")
        << QStringLiteral("images/frame.png") << QStringLiteral("images/frame.png")
        << QStringLiteral("external") << 19;
}

void StyleSheetTest::eachUrlIsJudgedAsQtReadsIt()
{
    QFETCH(QString, text);
    QFETCH(QString, target);
    QFETCH(QString, status);
    QFETCH(int, line);
    for (const QJsonValue& reference : std::as_const(references)) {
        if (reference[QStringLiteral("text")].toString() != text)
            continue;
        QCOMPARE(reference[QStringLiteral("kind")].toString(), QStringLiteral("qss-url"));
        QCOMPARE(reference[QStringLiteral("target")].toString(), target);
        QCOMPARE(reference[QStringLiteral("status")].toString(), status);
        QCOMPARE(reference[QStringLiteral("line")].toInt(), line);
        return;
    }
    QFAIL(qPrintable(QStringLiteral("no reference '%1' in %2").arg(text, darkSheet)));
}

void StyleSheetTest::commentedOutUrlNamesNothing()
{
    QCOMPARE(references.size(), 6);
    const Result result = RunTessary(
        { QStringLiteral("--qrc"), QStringLiteral("styledapp.qrc"), QStringLiteral("--orphans"),
            QStringLiteral("--format"), QStringLiteral("list"), darkSheet },
        styledApp);
    QVERIFY2(result.err.contains(QLatin1String("unused resource 'qrc:/icons/old-handle.png'")),
        qPrintable(result.err));
}

void StyleSheetTest::onlyAnAbsentResourceFailsTheCheck()
{
    const Result result = RunTessary({ QStringLiteral("--qrc"), QStringLiteral("styledapp.qrc"),
                                         QStringLiteral("--check"), darkSheet },
        styledApp);
    QCOMPARE(result.status, 1);
    const QStringList errors = result.err.split(QLatin1Char('\n')).filter(QLatin1String("error:"));
    QCOMPARE(errors,
        QStringList { QStringLiteral("styles/dark.qss:16:25: error: missing "
                                     "'qrc:/icons/help.png' (qss-url \":/icons/help.png\")") });
}

QTEST_GUILESS_MAIN(StyleSheetTest)

#include "tst_stylesheets.moc"
