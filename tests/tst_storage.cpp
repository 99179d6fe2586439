#include <tessary/factory.h>

#include <QtTest>

using namespace Orvanta::Tessary;

class StorageTest : public QObject {
    Q_OBJECT

private slots:
    void newStorageIsEmpty();
    void absentNameIsAnsweredEmptyWithoutAddingIt();
    void entryAddsAnAbsentName();
    void entryReferenceFollowsInsertAndSurvivesGrowth();
    void insertReplacesBytes();
    void zeroByteValueIsStored();
    void keysAreInQStringOrder();
    void nullAndEmptyNameAreOneName();
    void factoryMakesIndependentStorages();
};

void StorageTest::newStorageIsEmpty()
{
    const auto storage = Factory().CreateStorage();
    QVERIFY(storage->Keys().isEmpty());
    QVERIFY(!storage->Contains(QStringLiteral("qrc:/a")));
}

void StorageTest::absentNameIsAnsweredEmptyWithoutAddingIt()
{
    const auto storage = Factory().CreateStorage();
    storage->Insert(QStringLiteral("b"), "bytes");
    const QByteArray value = storage->Value(QStringLiteral("a"));
    QVERIFY(value.isNull());
    QVERIFY(!storage->Contains(QStringLiteral("a")));
    QCOMPARE(storage->Keys(), QStringList { QStringLiteral("b") });
}

void StorageTest::entryAddsAnAbsentName()
{
    const auto storage = Factory().CreateStorage();
    QByteArray& entry = storage->Entry(QStringLiteral("a"));
    QVERIFY(entry.isNull());
    QVERIFY(storage->Contains(QStringLiteral("a")));
    QCOMPARE(storage->Keys(), QStringList { QStringLiteral("a") });
    QVERIFY(storage->Value(QStringLiteral("a")).isEmpty());
}

void StorageTest::entryReferenceFollowsInsertAndSurvivesGrowth()
{
    const auto storage = Factory().CreateStorage();
    QByteArray& entry = storage->Entry(QStringLiteral("m"));
    storage->Insert(QStringLiteral("m"), "first");
    QCOMPARE(entry, QByteArray("first"));
    for (int i = 0; i < 1000; ++i)
        storage->Insert(QString::number(i), QByteArray::number(i));
    storage->Insert(QStringLiteral("m"), "second");
    QCOMPARE(entry, QByteArray("second"));
    entry = "written through";
    QCOMPARE(storage->Value(QStringLiteral("m")), QByteArray("written through"));
}

void StorageTest::insertReplacesBytes()
{
    const auto storage = Factory().CreateStorage();
    storage->Insert(QStringLiteral("a"), "old");
    storage->Insert(QStringLiteral("a"), "new");
    QCOMPARE(storage->Value(QStringLiteral("a")), QByteArray("new"));
    QCOMPARE(storage->Keys(), QStringList { QStringLiteral("a") });
}

void StorageTest::zeroByteValueIsStored()
{
    const auto storage = Factory().CreateStorage();
    storage->Insert(QStringLiteral("empty"), QByteArray(""));
    QVERIFY(storage->Contains(QStringLiteral("empty")));
    QVERIFY(storage->Value(QStringLiteral("empty")).isEmpty());
}

void StorageTest::keysAreInQStringOrder()
{
    const auto storage = Factory().CreateStorage();
    for (const char* name : { "qrc:/b", "qrc:/a/b", "qrc:/B", "qrc:/a", ":/z", "Z" })
        storage->Insert(QString::fromLatin1(name), name);
    const QStringList expected { QStringLiteral(":/z"), QStringLiteral("Z"),
        QStringLiteral("qrc:/B"), QStringLiteral("qrc:/a"), QStringLiteral("qrc:/a/b"),
        QStringLiteral("qrc:/b") };
    QCOMPARE(storage->Keys(), expected);
}

void StorageTest::nullAndEmptyNameAreOneName()
{
    const auto storage = Factory().CreateStorage();
    storage->Insert(QString(), "null");
    storage->Insert(QStringLiteral(""), "empty");
    QCOMPARE(storage->Keys().size(), 1);
    QCOMPARE(storage->Value(QString()), QByteArray("empty"));
}

void StorageTest::factoryMakesIndependentStorages()
{
    const Factory original;
    Factory copied(original);
    Factory moved(std::move(copied));
    Factory assigned;
    assigned = moved;
    const auto first = original.CreateStorage();
    const auto second = assigned.CreateStorage();
    QVERIFY(first != second);
    QCOMPARE(first.use_count(), 1L);
    first->Insert(QStringLiteral("a"), "a");
    QVERIFY(!second->Contains(QStringLiteral("a")));
}

QTEST_GUILESS_MAIN(StorageTest)
#include "tst_storage.moc"
