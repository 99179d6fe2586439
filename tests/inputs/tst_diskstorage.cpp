// The disk files behind a .qrc, read ahead of the walk: only as many as the bounds hold, each
// whole or not at all, and every file served whole to the walk either way.

#include "inputs/diskresources.h"
#include "util/memorybudget.h"

#include <tessary/factory.h>

#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

using namespace Orvanta::Tessary;
using namespace Orvanta::Tessary::Tool;

class DiskStorageTest : public QObject {
    Q_OBJECT

private slots:
    void readsAheadOnlyWhatFits_data();
    void readsAheadOnlyWhatFits();
};

void DiskStorageTest::readsAheadOnlyWhatFits_data()
{
    QTest::addColumn<QList<int>>("sizes"); // of the files, each of its own bytes
    QTest::addColumn<qint64>("maxUnclaimed");
    QTest::addColumn<qint64>("budget");
    QTest::addColumn<qint64>("heldAhead"); // bytes read ahead and waiting, once it is done

    const qint64 plenty = qint64(1) << 20;
    QTest::newRow("all fit") << QList<int> { 100, 200, 300 } << qint64(1000) << plenty
                             << qint64(600);
    // Read side by side, two files alike would each have found the other not read yet.
    QTest::newRow("one of two alike")
        << QList<int> { 600, 600 } << qint64(1000) << plenty << qint64(600);
    QTest::newRow("a file larger than the bound is left to the walk")
        << QList<int> { 5000, 100 } << qint64(1000) << plenty << qint64(100);
    QTest::newRow("the budget bounds it too")
        << QList<int> { 600, 600 } << plenty << qint64(1000) << qint64(600);
    QTest::newRow("no room for any") << QList<int> { 600 } << qint64(100) << plenty << qint64(0);
}

void DiskStorageTest::readsAheadOnlyWhatFits()
{
    QFETCH(QList<int>, sizes);
    QFETCH(qint64, maxUnclaimed);
    QFETCH(qint64, budget);
    QFETCH(qint64, heldAhead);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    DiskResources disk;
    QList<QByteArray> contents;
    for (int i = 0; i < sizes.size(); ++i) {
        contents.append(QByteArray(sizes.at(i), char('a' + i)));
        QFile file(folder.filePath(QStringLiteral("f%1.bin").arg(i)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(contents.last()), qint64(sizes.at(i)));
        file.close();
        QVERIFY(disk.Add(QStringLiteral("qrc:/f%1.bin").arg(i), file.fileName()));
    }
    MemoryBudget memory(budget);
    DiskBackedStorage storage(Factory().CreateStorage(), disk);
    storage.ReadAhead(maxUnclaimed, &memory);
    // The reading ahead runs on the global pool, and is done once that is idle.
    QThreadPool::globalInstance()->waitForDone();
    QCOMPARE(budget - memory.Left(), heldAhead);
    for (int i = 0; i < sizes.size(); ++i) {
        const QString url = QStringLiteral("qrc:/f%1.bin").arg(i);
        QVERIFY(storage.Contains(url));
        QCOMPARE(storage.Value(url), contents.at(i));
    }
    // What was read ahead is given back once the walk claims it.
    QCOMPARE(memory.Left(), budget);
}

QTEST_GUILESS_MAIN(DiskStorageTest)
#include "tst_diskstorage.moc"
