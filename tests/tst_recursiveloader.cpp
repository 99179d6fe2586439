#include "recording.h"

#include <tessary/factory.h>

#include <QDir>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <stdexcept>

#include <sys/stat.h>

using namespace Orvanta::Tessary;

namespace {

// Delegates to the library's default finder and counts the texts it is asked to search; onFind may
// throw.
class CountingFinder : public IFinder {
public:
    QStringList Find(const QString& text) const override
    {
        ++searches;
        if (onFind)
            onFind(text);
        return inner->Find(text);
    }

    std::function<void(const QString&)> onFind;
    mutable int searches = 0;
    std::shared_ptr<IFinder> inner = Factory().CreateFinder();
};

} // namespace

class RecursiveLoaderTest : public QObject {
    Q_OBJECT

private slots:
    void gathersWhatIsReachable_data();
    void gathersWhatIsReachable();
    void storedRootIsSearchedNotRead();
    void secondLoadStoresOnlyTheRoot();
    void loadsWholeGenerationBeforeSearchingIt();
    void callerStorageSeesTheDescribedCallsWithTheDefaultFinder();
    void emptyFinderFindsNothing();
    void exceptionsLeaveLoadAndKeepWhatWasStored_data();
    void exceptionsLeaveLoadAndKeepWhatWasStored();
    void keepsItsShareOfTheFinder();
    void readsOnlyRegularFilesOnDisk();
    void followsALongChainOnASmallStack();
    void gathersAHundredMegabyteResource();
    void searchesBytesAsItsTextIsSearched_data();
    void searchesBytesAsItsTextIsSearched();
};

void RecursiveLoaderTest::gathersWhatIsReachable_data()
{
    QTest::addColumn<QString>("root");
    QTest::addColumn<bool>("filtered");
    QTest::addColumn<QStringList>("accepted");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<int>("searches");
    QTest::addColumn<QStringList>("filterCalls");

    const QString root = QStringLiteral("qrc:/chain/root.qml");
    const QString second = QStringLiteral("qrc:/chain/second.qml");
    const QString third = QStringLiteral("qrc:/chain/third.js");
    const QStringList chain { root, second, third };

    QTest::newRow("chain") << root << false << QStringList() << true << chain << 3 << QStringList();
    QTest::newRow("chain, filter accepting all")
        << root << true << chain << true << chain << 3 << chain;
    QTest::newRow("filter accepting the root only")
        << root << true << QStringList { root } << true << QStringList { root, second } << 1
        << QStringList { root, second };
    QTest::newRow("filter rejecting everything")
        << root << true << QStringList() << true << QStringList { root } << 0
        << QStringList { root };
    QTest::newRow("cycle") << QStringLiteral("qrc:/cycle/a.qml") << false << QStringList() << true
                           << QStringList { QStringLiteral("qrc:/cycle/a.qml"),
                                  QStringLiteral("qrc:/cycle/b.qml") }
                           << 3 << QStringList();
    QTest::newRow("self reference")
        << QStringLiteral("qrc:/self/self.qml") << false << QStringList() << true
        << QStringList { QStringLiteral("qrc:/self/self.qml") } << 2 << QStringList();
    QTest::newRow("resource path naming itself by URL")
        << QStringLiteral(":/self/self.qml") << false << QStringList() << true
        << QStringList { QStringLiteral(":/self/self.qml"), QStringLiteral("qrc:/self/self.qml") }
        << 2 << QStringList();
    QTest::newRow("missing reference")
        << QStringLiteral("qrc:/missing/root.qml") << false << QStringList() << true
        << QStringList { QStringLiteral("qrc:/missing/present.qml"),
               QStringLiteral("qrc:/missing/root.qml") }
        << 3 << QStringList();
    QTest::newRow("root cannot be opened")
        << QStringLiteral("qrc:/absent.qml") << true << QStringList() << false << QStringList() << 0
        << QStringList { QStringLiteral("qrc:/absent.qml") };
    QTest::newRow("root cannot be opened, unfiltered")
        << QStringLiteral("qrc:/absent.qml") << false << QStringList() << false << QStringList()
        << 1 << QStringList();
    QTest::newRow("loaded resources lead on")
        << QStringLiteral("qrc:/scan/into-chain.qml") << false << QStringList() << true
        << (QStringList { QStringLiteral("qrc:/scan/into-chain.qml") } + chain) << 4
        << QStringList();
}

void RecursiveLoaderTest::gathersWhatIsReachable()
{
    QFETCH(QString, root);
    QFETCH(bool, filtered);
    QFETCH(QStringList, accepted);
    QFETCH(bool, loaded);
    QFETCH(QStringList, stored);
    QFETCH(int, searches);
    QFETCH(QStringList, filterCalls);

    const auto finder = std::make_shared<CountingFinder>();
    QStringList calls;
    const auto filter = [&](const QString& path) {
        calls.append(path);
        return accepted.contains(path);
    };
    const auto loader = filtered ? Factory().CreateRecurisveLoader(finder, filter)
                                 : Factory().CreateRecurisveLoader(finder);
    const auto storage = Factory().CreateStorage();

    QCOMPARE(loader->Load(root, *storage), loaded);
    stored.sort();
    QCOMPARE(storage->Keys(), stored);
    QCOMPARE(finder->searches, searches);
    QCOMPARE(calls, filterCalls);
}

void RecursiveLoaderTest::storedRootIsSearchedNotRead()
{
    RecordingStorage storage;
    const QString root = QStringLiteral("qrc:/chain/root.qml");
    storage.inner->Insert(root, "Item { source: 'qrc:/chain/third.js' }");
    QVERIFY(Factory().CreateRecurisveLoader(Factory().CreateFinder())->Load(root, storage));
    QVERIFY(!storage.calls.contains(QStringLiteral("Insert ") + root));
    QCOMPARE(storage.inner->Keys(), QStringList({ root, QStringLiteral("qrc:/chain/third.js") }));
    QCOMPARE(storage.inner->Value(root), QByteArray("Item { source: 'qrc:/chain/third.js' }"));
}

void RecursiveLoaderTest::secondLoadStoresOnlyTheRoot()
{
    const auto loader = Factory().CreateRecurisveLoader(Factory().CreateFinder());
    const QString root = QStringLiteral("qrc:/chain/root.qml");
    const auto first = Factory().CreateStorage();
    const auto second = Factory().CreateStorage();
    QVERIFY(loader->Load(root, *first));
    QCOMPARE(first->Keys().size(), 3);
    QVERIFY(loader->Load(root, *second));
    QCOMPARE(second->Keys(), QStringList { root });
}

void RecursiveLoaderTest::loadsWholeGenerationBeforeSearchingIt()
{
    RecordingStorage storage;
    storage.inner->Insert(QStringLiteral("r"), "R");
    storage.inner->Insert(QStringLiteral("x"), "X");
    storage.inner->Insert(QStringLiteral("y"), QByteArray("Y\0hidden after a zero byte", 26));
    const auto finder = std::make_shared<ScriptedFinder>();
    finder->log = &storage.calls;
    finder->answers.insert(
        QStringLiteral("R"), { QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("x") });
    finder->answers.insert(QStringLiteral("X"), { QStringLiteral("y"), QStringLiteral("absent") });

    QVERIFY(Factory().CreateRecurisveLoader(finder)->Load(QStringLiteral("r"), storage));

    const QStringList expected {
        QStringLiteral("Contains r"),
        QStringLiteral("Value r"),
        QStringLiteral("Find R"),
        QStringLiteral("Contains x"),
        QStringLiteral("Contains y"),
        QStringLiteral("Value x"),
        QStringLiteral("Find X"),
        QStringLiteral("Value y"),
        QStringLiteral("Find Y"),
        QStringLiteral("Contains absent"),
        QStringLiteral("Value absent"),
        QStringLiteral("Find "),
        QStringLiteral("Contains r"),
    };
    QCOMPARE(storage.calls, expected);
}

// The default finder searches bytes, but a caller's storage is still loaded a generation at a time
// and asked for each path's bytes once, after the whole generation is loaded.
void RecursiveLoaderTest::callerStorageSeesTheDescribedCallsWithTheDefaultFinder()
{
    RecordingStorage storage;
    storage.inner->Insert(QStringLiteral("r"), "\"qrc:/x\" 'qrc:/y'");
    storage.inner->Insert(QStringLiteral("qrc:/x"), "X");
    storage.inner->Insert(QStringLiteral("qrc:/y"), "Y");

    QVERIFY(Factory()
                .CreateRecurisveLoader(Factory().CreateFinder())
                ->Load(QStringLiteral("r"), storage));

    // The finder's result comes in the hash set's order, so the second generation's order is
    // taken from the storage's first call about it.
    QCOMPARE(storage.calls.size(), 7);
    const bool xFirst = storage.calls.at(2) == QStringLiteral("Contains qrc:/x");
    const QString first = xFirst ? QStringLiteral("qrc:/x") : QStringLiteral("qrc:/y");
    const QString second = xFirst ? QStringLiteral("qrc:/y") : QStringLiteral("qrc:/x");
    const QStringList expected {
        QStringLiteral("Contains r"),
        QStringLiteral("Value r"),
        QStringLiteral("Contains ") + first,
        QStringLiteral("Contains ") + second,
        QStringLiteral("Value ") + first,
        QStringLiteral("Value ") + second,
        QStringLiteral("Contains r"),
    };
    QCOMPARE(storage.calls, expected);
}

void RecursiveLoaderTest::emptyFinderFindsNothing()
{
    const QString root = QStringLiteral("qrc:/chain/root.qml");
    QStringList filterCalls;
    const auto filtered = Factory().CreateRecurisveLoader(
        nullptr, [&](const QString& path) { return filterCalls.append(path), true; });
    for (const auto& loader : { Factory().CreateRecurisveLoader(nullptr), filtered }) {
        const auto storage = Factory().CreateStorage();
        QVERIFY(loader->Load(root, *storage));
        QCOMPARE(storage->Keys(), QStringList { root });
    }
    QCOMPARE(filterCalls, QStringList { root });
}

void RecursiveLoaderTest::exceptionsLeaveLoadAndKeepWhatWasStored_data()
{
    QTest::addColumn<bool>("fromFilter");
    QTest::addColumn<QString>("trigger");
    QTest::newRow("scan filter throws on the second path") << true << QStringLiteral("second.qml");
    QTest::newRow("finder throws on the second text") << false << QStringLiteral("third.js");
}

void RecursiveLoaderTest::exceptionsLeaveLoadAndKeepWhatWasStored()
{
    QFETCH(bool, fromFilter);
    QFETCH(QString, trigger);
    bool armed = true;
    const auto throwOnce = [&](const QString& what) {
        if (armed && what.contains(trigger)) {
            armed = false;
            throw std::runtime_error("caller's failure");
        }
    };
    const auto finder = std::make_shared<CountingFinder>();
    std::shared_ptr<ILoader> loader;
    if (fromFilter) {
        loader = Factory().CreateRecurisveLoader(
            finder, [&](const QString& path) { return throwOnce(path), true; });
    } else {
        finder->onFind = throwOnce;
        loader = Factory().CreateRecurisveLoader(finder);
    }

    const auto storage = Factory().CreateStorage();
    QVERIFY_EXCEPTION_THROWN(
        loader->Load(QStringLiteral("qrc:/chain/root.qml"), *storage), std::runtime_error);
    QCOMPARE(storage->Keys(),
        QStringList(
            { QStringLiteral("qrc:/chain/root.qml"), QStringLiteral("qrc:/chain/second.qml") }));

    const auto later = Factory().CreateStorage();
    QVERIFY(loader->Load(QStringLiteral("qrc:/cycle/a.qml"), *later));
    QCOMPARE(later->Keys(),
        QStringList({ QStringLiteral("qrc:/cycle/a.qml"), QStringLiteral("qrc:/cycle/b.qml") }));
}

void RecursiveLoaderTest::keepsItsShareOfTheFinder()
{
    auto finder = Factory().CreateFinder();
    const auto one = Factory().CreateRecurisveLoader(finder);
    const auto two = Factory().CreateRecurisveLoader(finder, ScanFilter());
    QVERIFY(one != two);
    QCOMPARE(finder.use_count(), 3L);
    finder.reset();
    const auto storage = Factory().CreateStorage();
    QVERIFY(two->Load(QStringLiteral("qrc:/chain/root.qml"), *storage));
    QCOMPARE(storage->Keys().size(), 3);
}

void RecursiveLoaderTest::readsOnlyRegularFilesOnDisk()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    const QString folder = dir.filePath(QStringLiteral("folder"));
    const QString file = dir.filePath(QStringLiteral("file.txt"));
    const QString root = dir.filePath(QStringLiteral("root.txt"));
    QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QVERIFY(QDir().mkdir(folder));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly) && out.write("plain") == 5);
    out.close();
    QFile rootFile(root);
    QVERIFY(rootFile.open(QIODevice::WriteOnly));
    rootFile.write(QStringLiteral("<%1> </dev/zero> <%2> <%3>").arg(fifo, folder, file).toUtf8());
    rootFile.close();

    const auto finder = Factory().CreateFinder({ QStringLiteral("<([^>]+)>") });
    const auto storage = Factory().CreateStorage();
    QVERIFY(Factory().CreateRecurisveLoader(finder)->Load(root, *storage));
    QStringList expected { root, file };
    expected.sort();
    QCOMPARE(storage->Keys(), expected);
    QCOMPARE(storage->Value(file), QByteArray("plain"));
}

void RecursiveLoaderTest::followsALongChainOnASmallStack()
{
    constexpr int length = 100000;
    const auto storage = Factory().CreateStorage();
    for (int i = 0; i < length; ++i)
        storage->Insert(QStringLiteral("qrc:/chain/%1").arg(i),
            QStringLiteral("next: 'qrc:/chain/%1'").arg(i + 1).toUtf8());
    const auto loader = Factory().CreateRecurisveLoader(Factory().CreateFinder());
    bool loaded = false;
    std::unique_ptr<QThread> thread(
        QThread::create([&] { loaded = loader->Load(QStringLiteral("qrc:/chain/0"), *storage); }));
    thread->setStackSize(256 * 1024);
    thread->start();
    QVERIFY(thread->wait());
    QVERIFY(loaded);
    // Every link was followed: the one past the end was looked for and is not there.
    QCOMPARE(storage->Keys().size(), length);
    QVERIFY(!loader->Load(QStringLiteral("qrc:/chain/%1").arg(length), *Factory().CreateStorage()));
}

void RecursiveLoaderTest::gathersAHundredMegabyteResource()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("large.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QByteArray filler(1 << 20, 'x');
    file.write("first: 'qrc:/chain/third.js'\n");
    for (int i = 0; i < 100; ++i)
        QCOMPARE(file.write(filler), qint64(filler.size()));
    file.write("\nlast: \"qrc:/plain/hello.txt\"\n");
    file.close();

    const auto storage = Factory().CreateStorage();
    QVERIFY(Factory().CreateRecurisveLoader(Factory().CreateFinder())->Load(path, *storage));
    QCOMPARE(storage->Value(path).size(), file.size());
    QVERIFY(storage->Contains(QStringLiteral("qrc:/chain/third.js")));
    QVERIFY(storage->Contains(QStringLiteral("qrc:/plain/hello.txt")));
    QCOMPARE(storage->Keys().size(), 3);
}

QTEST_GUILESS_MAIN(RecursiveLoaderTest)
#include "tst_recursiveloader.moc"

void RecursiveLoaderTest::searchesBytesAsItsTextIsSearched_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("found");
    const QByteArray url("qrc:/plain/hello.txt");
    const QByteArray quoted = '\'' + url + '\'';
    QTest::newRow("ASCII") << quoted << true;
    QTest::newRow("byte-order mark first") << "\xef\xbb\xbf" + quoted << true;
    QTest::newRow("byte-order mark after the quote") << "'\xef\xbb\xbf" + url + '\'' << false;
    QTest::newRow("noncharacters around") << "\xef\xbf\xbf" + quoted + "\xef\xbf\xbe" << true;
    QTest::newRow("ill-formed before") << "\xff\xc3" + quoted << true;
    QTest::newRow("ill-formed between quote and scheme") << "'\xc3" + url + '\'' << false;
    QTest::newRow("truncated sequence before the closing quote")
        << "'" + url + "\xe2\x82'" << false;
    QTest::newRow("surrogate encoded") << "\xed\xa0\x80" + quoted << true;
    QTest::newRow("zero byte before") << QByteArray("x\0", 2) + quoted << false;
    QTest::newRow("zero byte after") << quoted + QByteArray("\0", 1) << true;
    QTest::newRow("image with no reference")
        << QByteArray("\x89PNG\r\n\x1a\n\xff\xfe'qrc:") << false;
}

// The default finder searches the library's own storage's bytes as they are; a finder of the
// caller's own is given their decoded text. Both must follow the same references.
void RecursiveLoaderTest::searchesBytesAsItsTextIsSearched()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, found);
    const QString root = QStringLiteral("root");
    const auto gather = [&](std::shared_ptr<IFinder> finder) {
        const auto storage = Factory().CreateStorage();
        storage->Insert(root, bytes);
        Factory().CreateRecurisveLoader(std::move(finder))->Load(root, *storage);
        return storage->Keys();
    };
    const QStringList own = gather(Factory().CreateFinder());
    QCOMPARE(own, gather(std::make_shared<CountingFinder>()));
    QCOMPARE(own.contains(QStringLiteral("qrc:/plain/hello.txt")), found);
}
