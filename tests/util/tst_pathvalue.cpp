// FOLDER=PREFIX and FILE=MAPROOT split by the one rule that every reader of them uses, with names
// on disk that hold '=' themselves.

#include "util/pathvalue.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Orvanta::Tessary::Tool;

class PathValueTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void split_data();
    void split();

private:
    QTemporaryDir folder;
};

void PathValueTest::initTestCase()
{
    QVERIFY(folder.isValid());
    QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("a=b")));
    QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("assets")));
    QFile file(folder.filePath(QStringLiteral("app=1.rcc")));
    QVERIFY(file.open(QIODevice::WriteOnly));
}

void PathValueTest::split_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("hasValue");

    QTest::newRow("no '='") << "assets" << "assets" << QString() << false;
    QTest::newRow("prefix") << "assets=/ui" << "assets" << "/ui" << true;
    QTest::newRow("empty value") << "assets=" << "assets" << QString() << true;
    QTest::newRow("the last '=' splits") << "x=y=/z" << "x=y" << "/z" << true;
    QTest::newRow("a leading '=' is the name's") << "=x" << "=x" << QString() << false;
    QTest::newRow("a folder named a=b") << "a=b" << "a=b" << QString() << false;
    QTest::newRow("a file named app=1.rcc") << "app=1.rcc" << "app=1.rcc" << QString() << false;
    QTest::newRow("a=b under a prefix") << "a=b=/ui" << "a=b" << "/ui" << true;
    QTest::newRow("inside a=b, not there") << "a=b/c=d" << "a=b/c" << "d" << true;
    QTest::newRow("a=b, absolute") << QDir(folder.path()).filePath(QStringLiteral("a=b"))
                                   << QDir(folder.path()).filePath(QStringLiteral("a=b"))
                                   << QString() << false;
    QTest::newRow("a=c, not there") << "a=c" << "a" << "c" << true;
}

void PathValueTest::split()
{
    QFETCH(QString, argument);
    QFETCH(QString, path);
    QFETCH(QString, value);
    QFETCH(bool, hasValue);

    const PathValue split = SplitPathValue(argument, QDir(folder.path()));
    QCOMPARE(split.path, path);
    QCOMPARE(split.value, value);
    QCOMPARE(split.hasValue, hasValue);
}

QTEST_GUILESS_MAIN(PathValueTest)
#include "tst_pathvalue.moc"
