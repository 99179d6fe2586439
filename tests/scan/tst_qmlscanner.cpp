#include <QtTest>
class QmlScannerTest : public QObject { Q_OBJECT };
QTEST_GUILESS_MAIN(QmlScannerTest)
#include "tst_qmlscanner.moc"
