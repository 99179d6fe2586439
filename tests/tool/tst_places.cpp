#include "findingsrun.h"

#include <QDir>
#include <QTemporaryDir>

// How places are written, and what --verbose says it read.
class PlacesTest : public QObject {
    Q_OBJECT

private slots:
    void placesOutsideTheWorkingFolderAreAbsolute();
    void verboseSaysWhatItReadEvenWhenNothing();
    void codeClimateHasWhatGitLabRequires();
};

void PlacesTest::placesOutsideTheWorkingFolderAreAbsolute()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString base = QDir(dir.path()).canonicalPath();
    QVERIFY(WriteFile(base + QStringLiteral("/app/app.qrc"),
        "<RCC><qresource prefix=\"/\"><file>main.qml</file></qresource></RCC>\n"));
    QVERIFY(WriteFile(
        base + QStringLiteral("/app/main.qml"), "Item { Image { source: \"gone.png\" } }\n"));
    QVERIFY(QDir().mkpath(base + QStringLiteral("/elsewhere")));
    const QStringList arguments { QStringLiteral("--format"), QStringLiteral("json"),
        QStringLiteral("--qrc"), QStringLiteral("../app/app.qrc"),
        QStringLiteral("qrc:/main.qml") };
    const Result outside = RunTessary(arguments, base + QStringLiteral("/elsewhere"));
    const QString file = base + QStringLiteral("/app/main.qml");
    QVERIFY2(outside.err.startsWith(file + QStringLiteral(":1:25: error: missing 'qrc:/gone.png'")),
        qPrintable(outside.err));
    QCOMPARE(Parsed(outside.out)[QStringLiteral("findings")][0][QStringLiteral("file")].toString(),
        file);
    QCOMPARE(Parsed(outside.out)[QStringLiteral("resources")][0][QStringLiteral("file")].toString(),
        file);
    const Result inside
        = RunTessary({ QStringLiteral("--format"), QStringLiteral("json"), QStringLiteral("--qrc"),
                         QStringLiteral("app/app.qrc"), QStringLiteral("qrc:/main.qml") },
            base);
    QVERIFY2(inside.err.startsWith(QStringLiteral("app/main.qml:1:25: error: ")),
        qPrintable(inside.err));
    QCOMPARE(Parsed(inside.out)[QStringLiteral("missing")][0][QStringLiteral("from")][0]
                               [QStringLiteral("file")]
                                   .toString(),
        QStringLiteral("app/main.qml"));
}

void PlacesTest::verboseSaysWhatItReadEvenWhenNothing()
{
    const Result result
        = RunTessary({ QStringLiteral("--verbose"), QStringLiteral("--qrc"),
                         QStringLiteral("bundle.qrc"), QStringLiteral("qrc:/main.qml") },
            toolDir);
    QStringList lines = result.err.split(QLatin1Char('\n'));
    lines = lines.filter(QRegularExpression(QStringLiteral("^tessary: [^:]+: ")));
    QCOMPARE(lines.mid(0, 6),
        (QStringList { QStringLiteral("tessary: build files read: none"),
            QStringLiteral("tessary: .qrc files read: bundle.qrc"),
            QStringLiteral("tessary: .rcc bundles read: none"),
            QStringLiteral("tessary: folders read: none"),
            QStringLiteral("tessary: code files scanned: none"),
            QStringLiteral("tessary: roots: qrc:/main.qml") }));
}

void PlacesTest::codeClimateHasWhatGitLabRequires()
{
    const Result result
        = RunTessary({ QStringLiteral("--format"), QStringLiteral("codeclimate"),
                         QStringLiteral("--project"), QStringLiteral("projects/qmakeapp") },
            toolDir);
    const QJsonArray entries = Parsed(result.out).toArray();
    QVERIFY(entries.size() >= 2);
    const QStringList severities { QStringLiteral("info"), QStringLiteral("minor"),
        QStringLiteral("major"), QStringLiteral("critical"), QStringLiteral("blocker") };
    QStringList places;
    for (const QJsonValue& entry : entries) {
        QVERIFY(!entry[QStringLiteral("description")].toString().isEmpty());
        QVERIFY(!entry[QStringLiteral("check_name")].toString().isEmpty());
        QCOMPARE(entry[QStringLiteral("fingerprint")].toString().size(), 32);
        QVERIFY(severities.contains(entry[QStringLiteral("severity")].toString()));
        const QString path = entry[QStringLiteral("location")][QStringLiteral("path")].toString();
        QVERIFY(!path.isEmpty() && !path.startsWith(QLatin1Char('/')));
        QVERIFY(entry[QStringLiteral("location")][QStringLiteral("lines")][QStringLiteral("begin")]
                    .toInt()
            >= 1);
        places.append(path + QLatin1Char(':')
            + QString::number(
                entry[QStringLiteral("location")][QStringLiteral("lines")][QStringLiteral("begin")]
                    .toInt()));
    }
    QVERIFY2(places.contains(QStringLiteral("projects/qmakeapp/src/main.cpp:10")),
        qPrintable(places.join(QLatin1Char(' '))));
}

QTEST_GUILESS_MAIN(PlacesTest)

#include "tst_places.moc"
