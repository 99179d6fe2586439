// The storage that reads a folder's files ahead of the walk: whatever the readers have got to when
// a file is asked for, it serves the bytes on disk, and it gives back all the memory it took.

#include "inputs/diskresources.h"
#include "util/memorybudget.h"

#include <tessary/factory.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

using namespace Orvanta::Tessary;
using namespace Orvanta::Tessary::Tool;

namespace {

constexpr int fileCount = 400;
constexpr qint64 budgetBytes = qint64(64) << 20;

// Files of many sizes, an empty one among them, each served under its own URL; the first is
// served under a second URL too, and the last is gone from the disk once served.
struct Folder {
    QTemporaryDir dir;
    DiskResources disk;
    QStringList urls;
    QHash<QString, QByteArray> bytes; // by URL
    QString gone;

    Folder()
    {
        for (int i = 0; i < fileCount; ++i) {
            const QString file = dir.filePath(QStringLiteral("f%1.txt").arg(i));
            QFile out(file);
            if (!out.open(QIODevice::WriteOnly))
                return;
            const QByteArray content = QByteArray::number(i).repeated((i * 37) % 900);
            out.write(content);
            out.close();
            const QString url = QStringLiteral("qrc:/f%1.txt").arg(i);
            disk.Add(url, file);
            urls.append(url);
            bytes.insert(url, content);
        }
        disk.Add(QStringLiteral("qrc:/again.txt"), dir.filePath(QStringLiteral("f0.txt")));
        urls.append(QStringLiteral("qrc:/again.txt"));
        bytes.insert(QStringLiteral("qrc:/again.txt"), bytes.value(urls.constFirst()));
        gone = urls.at(fileCount - 1);
        QFile::remove(disk.FileOf(gone));
    }
};

} // namespace

class ReadAheadTest : public QObject {
    Q_OBJECT

private slots:
    void servesWhatIsOnDisk_data();
    void servesWhatIsOnDisk();
    void givesBackWhatIsLeftUnclaimed();
};

void ReadAheadTest::servesWhatIsOnDisk_data()
{
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<qint64>("maxUnclaimed");
    QTest::addColumn<qint64>("memory");
    QTest::newRow("in the readers' order") << false << budgetBytes << budgetBytes;
    QTest::newRow("against the readers' order") << true << budgetBytes << budgetBytes;
    QTest::newRow("little may wait unclaimed") << false << qint64(1) << budgetBytes;
    QTest::newRow("no memory to read ahead") << true << budgetBytes << qint64(0);
}

void ReadAheadTest::servesWhatIsOnDisk()
{
    QFETCH(bool, backwards);
    QFETCH(qint64, maxUnclaimed);
    QFETCH(qint64, memory);
    Folder folder;
    QCOMPARE(folder.urls.size(), fileCount + 1);
    MemoryBudget budget(memory);
    DiskBackedStorage storage(Factory().CreateStorage(), folder.disk);
    storage.ReadAhead(maxUnclaimed, &budget);
    QStringList asked = folder.urls;
    if (backwards)
        std::reverse(asked.begin(), asked.end());
    for (const QString& url : std::as_const(asked)) {
        QCOMPARE(storage.Contains(url), url != folder.gone);
        QCOMPARE(storage.Value(url), url == folder.gone ? QByteArray() : folder.bytes.value(url));
    }
    storage.StopReadingAhead();
    QCOMPARE(budget.Left(), memory);
}

void ReadAheadTest::givesBackWhatIsLeftUnclaimed()
{
    Folder folder;
    MemoryBudget budget(budgetBytes);
    DiskBackedStorage storage(Factory().CreateStorage(), folder.disk);
    storage.ReadAhead(budgetBytes, &budget);
    // Waits for the readers to be well on, or for this thread to read it first.
    const QString middle = folder.urls.at(fileCount / 2);
    QVERIFY(storage.Contains(middle));
    storage.StopReadingAhead();
    QCOMPARE(budget.Left(), budgetBytes);
    // What the readers had read and nobody asked for is let go, and read again when asked for.
    for (const QString& url : std::as_const(folder.urls)) {
        QCOMPARE(storage.Contains(url), url != folder.gone);
        QCOMPARE(storage.Value(url), url == folder.gone ? QByteArray() : folder.bytes.value(url));
    }
    QCOMPARE(budget.Left(), budgetBytes);
}

QTEST_GUILESS_MAIN(ReadAheadTest)
#include "tst_diskresources.moc"
