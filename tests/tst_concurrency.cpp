/*
 * Runs finders and storages from several threads at once and compares what they answer with
 * results worked out beforehand on one thread. Each test computes its expected values first, then
 * hands a closure to FailuresOnThreads, which calls it from all the threads and counts the false
 * returns. The closures share an atomic counter that deals out inputs, so neighbouring calls work
 * on different ones. Workers only return a bool, and the QtTest checks stay on the main thread.
 */
#include <tessary/factory.h>

#include <QtTest>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

using namespace Orvanta::Tessary;

namespace {

constexpr int threadCount = 8;

QStringList Sorted(QStringList list)
{
    list.sort();
    return list;
}

// Runs work on threadCount threads at once and answers how many of its runs returned false.
int FailuresOnThreads(const std::function<bool()>& work, int rounds)
{
    std::atomic<int> failures { 0 };
    // Holds the threads back until all of them exist; otherwise the first could finish its rounds
    // before the last has started, and little would overlap.
    std::atomic<bool> go { false };
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([&] {
            while (!go.load())
                std::this_thread::yield();
            for (int round = 0; round < rounds; ++round) {
                // All threads call the same closure, so whatever it captures by reference must
                // stand concurrent use.
                if (!work())
                    ++failures;
            }
        });
    }
    go.store(true);
    // Joining comes before the count is read, and before the locals that the threads hold by
    // reference go away.
    for (std::thread& thread : threads)
        thread.join();
    return failures.load();
}

} // namespace

class ConcurrencyTest : public QObject {
    Q_OBJECT

private slots:
    void findOnOneFinderFromManyThreads_data();
    void findOnOneFinderFromManyThreads();
    void readersShareOneStorage();
    void recursiveLoadersShareOneFinder();
};

void ConcurrencyTest::findOnOneFinderFromManyThreads_data()
{
    QTest::addColumn<QStringList>("patterns");
    QTest::newRow("default patterns") << QStringList();
    QTest::newRow("caller's patterns")
        << QStringList { QStringLiteral("url\\((.+)\\)"), QStringLiteral("(\\w+)=") };
}

void ConcurrencyTest::findOnOneFinderFromManyThreads()
{
    QFETCH(QStringList, patterns);
    const auto finder
        = patterns.isEmpty() ? Factory().CreateFinder() : Factory().CreateFinder(patterns);
    QStringList texts;
    // Text 0 holds its line once and text 15 sixteen times, so searches of unequal length overlap.
    for (int i = 0; i < 16; ++i)
        texts << QStringLiteral("a%1= url(qrc:/img/%1.png) \"qrc:/q/%1.qml\" 'qrc:/j/%1.js' b=")
                     .arg(i)
                     .repeated(i + 1);
    QVector<QStringList> expected;
    for (const QString& text : texts)
        expected << Sorted(finder->Find(text));
    QVERIFY(!expected.first().isEmpty());

    std::atomic<int> next { 0 };
    const int failures = FailuresOnThreads(
        [&] {
            // 8 threads with 500 rounds make 4000 calls, so each of the 16 texts is searched 250
            // times.
            const int i = next++ % texts.size();
            return Sorted(finder->Find(texts.at(i))) == expected.at(i);
        },
        500);
    QCOMPARE(failures, 0);
}

void ConcurrencyTest::readersShareOneStorage()
{
    const auto storage = Factory().CreateStorage();
    for (int i = 0; i < 1000; ++i)
        storage->Insert(QStringLiteral("qrc:/r/%1").arg(i), QByteArray::number(i));
    const QStringList keys = storage->Keys();

    std::atomic<int> next { 0 };
    const int failures = FailuresOnThreads(
        [&] {
            const int i = next++ % 1000;
            const QString name = QStringLiteral("qrc:/r/%1").arg(i);
            // The name with the x appended was never inserted and must stay unknown. The key list
            // is compared only when i is a multiple of 100, since that is the costly part: 160
            // times in 16000 calls.
            return storage->Contains(name) && storage->Value(name) == QByteArray::number(i)
                && !storage->Contains(name + QLatin1Char('x'))
                && (i % 100 || storage->Keys() == keys);
        },
        2000);
    QCOMPARE(failures, 0);
    QCOMPARE(storage->Keys(), keys);
}

void ConcurrencyTest::recursiveLoadersShareOneFinder()
{
    const auto finder = Factory().CreateFinder();
    // Each call has a loader and a storage of its own, which leaves the finder as the object the
    // loads share.
    const auto gather = [&finder](const QString& root) {
        const auto storage = Factory().CreateStorage();
        Factory().CreateRecurisveLoader(finder)->Load(root, *storage);
        return storage->Keys();
    };
    const QStringList roots { QStringLiteral("qrc:/chain/root.qml"),
        QStringLiteral("qrc:/cycle/a.qml"), QStringLiteral("qrc:/missing/root.qml"),
        QStringLiteral("qrc:/scan/into-chain.qml") };
    QVector<QStringList> expected;
    for (const QString& root : roots)
        expected << gather(root);
    // Loads that stored nothing would also agree with each other, so one known size is checked
    // first.
    QCOMPARE(expected.first().size(), 3);

    std::atomic<int> next { 0 };
    const int failures = FailuresOnThreads(
        [&] {
            const int i = next++ % roots.size();
            return gather(roots.at(i)) == expected.at(i);
        },
        200);
    QCOMPARE(failures, 0);
}

QTEST_GUILESS_MAIN(ConcurrencyTest)
#include "tst_concurrency.moc"
