/*
 * Checks that two files under /t are bundled in the test program itself.
 */
#include <QFile>
#include <QtTest>

class AppTest : public QObject {
    Q_OBJECT
private slots:
    void readsItsData() { QVERIFY(QFile::exists(QStringLiteral(":/t/data.qml"))); }
    void readsTheGolden() { QVERIFY(QFile::exists(QStringLiteral(":/t/golden.png"))); }
};

QTEST_MAIN(AppTest)
#include "tst_app.moc"
