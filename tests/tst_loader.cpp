#include "messagecapture.h"
#include "recording.h"

#include <tessary/factory.h>

#include <QDir>
#include <QFile>
#include <QResource>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace Orvanta::Tessary;

class LoaderTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void loadsEachPathForm_data();
    void loadsEachPathForm();
    void storedPathIsNotReadAgain_data();
    void storedPathIsNotReadAgain();
    void urlAndResourcePathAreIndependentEntries();
    void readsCompressedResources();
    void filePastWhatAByteArrayHoldsIsAnHonestResult();

private:
    void WriteFile(const QString& relativePath, const QByteArray& bytes);

    QTemporaryDir dir;
    QString previousDir;
};

void LoaderTest::WriteFile(const QString& relativePath, const QByteArray& bytes)
{
    const QString path = dir.filePath(relativePath);
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

void LoaderTest::initTestCase()
{
    QVERIFY(dir.isValid());
    WriteFile(QStringLiteral("absolute.txt"), "on disk\r\n");
    WriteFile(QStringLiteral("relative/file.txt"), "relative");
    // What "qrc:/" becomes in a relative path, for the path that holds it twice.
    WriteFile(QStringLiteral("twice/:/inner/:/leaf.txt"), "both rewritten");
    // An upper-case scheme is not rewritten, so this disk file is what such a path opens.
    WriteFile(QStringLiteral("QRC:/plain/hello.txt"), "upper-case scheme");
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("folder"))));
    QVERIFY(QFile::link(
        dir.filePath(QStringLiteral("absolute.txt")), dir.filePath(QStringLiteral("link.txt"))));
    QCOMPARE(mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("fifo"))).constData(), 0600), 0);
    previousDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
}

void LoaderTest::cleanupTestCase()
{
    QDir::setCurrent(previousDir);
}

void LoaderTest::loadsEachPathForm_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("qrc URL") << QStringLiteral("qrc:/plain/hello.txt") << true
                             << QByteArray("hello, resource\n");
    QTest::newRow("resource path")
        << QStringLiteral(":/plain/hello.txt") << true << QByteArray("hello, resource\n");
    QTest::newRow("empty resource")
        << QStringLiteral("qrc:/plain/empty.txt") << true << QByteArray();
    QTest::newRow("absolute file, bytes untranslated")
        << dir.filePath(QStringLiteral("absolute.txt")) << true << QByteArray("on disk\r\n");
    QTest::newRow("relative file")
        << QStringLiteral("relative/file.txt") << true << QByteArray("relative");
    QTest::newRow("qrc twice, both rewritten")
        << QStringLiteral("twice/qrc:/inner/qrc:/leaf.txt") << true << QByteArray("both rewritten");
    QTest::newRow("upper-case scheme kept")
        << QStringLiteral("QRC:/plain/hello.txt") << true << QByteArray("upper-case scheme");
    QTest::newRow("missing resource")
        << QStringLiteral("qrc:/plain/absent.txt") << false << QByteArray();
    QTest::newRow("missing file") << dir.filePath(QStringLiteral("absent.txt")) << false
                                  << QByteArray();
    QTest::newRow("empty path") << QString() << false << QByteArray();
    QTest::newRow("disk folder") << dir.filePath(QStringLiteral("folder")) << false << QByteArray();
    QTest::newRow("resource folder") << QStringLiteral("qrc:/plain") << false << QByteArray();
    QTest::newRow("resource root") << QStringLiteral("qrc:/") << false << QByteArray();
    QTest::newRow("endless device") << QStringLiteral("/dev/zero") << false << QByteArray();
    QTest::newRow("FIFO without a writer")
        << dir.filePath(QStringLiteral("fifo")) << false << QByteArray();
    QTest::newRow("regular file whose read fails")
        << QStringLiteral("/proc/self/mem") << false << QByteArray();
    QTest::newRow("link to a regular file")
        << dir.filePath(QStringLiteral("link.txt")) << true << QByteArray("on disk\r\n");
}

void LoaderTest::loadsEachPathForm()
{
    QFETCH(QString, path);
    QFETCH(bool, loaded);
    QFETCH(QByteArray, bytes);

    RecordingStorage storage;
    MessageCapture capture;
    MessageCapture::Messages().clear();
    QCOMPARE(Factory().CreateLoader()->Load(path, storage), loaded);
    QCOMPARE(MessageCapture::Messages(), QStringList());

    QStringList expectedCalls { QStringLiteral("Contains ") + path };
    if (loaded)
        expectedCalls << QStringLiteral("Insert ") + path;
    QCOMPARE(storage.calls, expectedCalls);
    QCOMPARE(storage.inner->Keys(), loaded ? QStringList { path } : QStringList());
    QCOMPARE(storage.inner->Value(path), bytes);
}

void LoaderTest::storedPathIsNotReadAgain_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("existing resource") << QStringLiteral("qrc:/plain/hello.txt");
    QTest::newRow("no such file") << QStringLiteral("qrc:/plain/absent.txt");
}

void LoaderTest::storedPathIsNotReadAgain()
{
    QFETCH(QString, path);
    RecordingStorage storage;
    storage.inner->Insert(path, "kept");
    QVERIFY(Factory().CreateLoader()->Load(path, storage));
    QCOMPARE(storage.calls, QStringList { QStringLiteral("Contains ") + path });
    QCOMPARE(storage.inner->Value(path), QByteArray("kept"));
}

void LoaderTest::urlAndResourcePathAreIndependentEntries()
{
    const auto storage = Factory().CreateStorage();
    const auto loader = Factory().CreateLoader();
    QVERIFY(loader->Load(QStringLiteral(":/plain/hello.txt"), *storage));
    storage->Insert(QStringLiteral(":/plain/hello.txt"), "changed");
    QVERIFY(loader->Load(QStringLiteral("qrc:/plain/hello.txt"), *storage));
    QCOMPARE(storage->Keys(),
        QStringList(
            { QStringLiteral(":/plain/hello.txt"), QStringLiteral("qrc:/plain/hello.txt") }));
    QCOMPARE(
        storage->Value(QStringLiteral("qrc:/plain/hello.txt")), QByteArray("hello, resource\n"));
    QCOMPARE(storage->Value(QStringLiteral(":/plain/hello.txt")), QByteArray("changed"));
}

void LoaderTest::readsCompressedResources()
{
    const QString url = QStringLiteral("qrc:/plain/compressed.txt");
    QVERIFY(QResource(QStringLiteral(":/plain/compressed.txt")).compressionAlgorithm()
        != QResource::NoCompression);
    const auto storage = Factory().CreateStorage();
    QVERIFY(Factory().CreateLoader()->Load(url, *storage));
    QCOMPARE(storage->Value(url), QByteArray("compress me\n").repeated(200));
}

void LoaderTest::filePastWhatAByteArrayHoldsIsAnHonestResult()
{
    // A sparse file takes no disk space, whatever its size.
    const qint64 size = qint64(3) << 30;
    const QString path = dir.filePath(QStringLiteral("sparse.bin"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(size));
    }
    // Qt 5 counts a byte array's bytes in an int; Qt 6 in a qsizetype.
    const bool fits = sizeof(QByteArray().size()) == sizeof(qint64);
    RecordingStorage storage;
    QCOMPARE(Factory().CreateLoader()->Load(path, storage), fits);
    QCOMPARE(storage.inner->Contains(path), fits);
    if (fits)
        QCOMPARE(qint64(storage.inner->Value(path).size()), size);
    QVERIFY(QFile::remove(path));
}

QTEST_GUILESS_MAIN(LoaderTest)
#include "tst_loader.moc"
