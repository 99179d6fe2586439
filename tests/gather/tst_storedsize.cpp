// The estimate of what rcc stores for a file, against qCompress and rcc's rule written plainly.

#include "gather/storedsizes.h"

#include <tessary/factory.h>

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using namespace Orvanta::Tessary::Tool;

namespace {

// rcc keeps the compressed bytes when they make the file at least 70% smaller, in whole percent.
qint64 RccStores(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return 0;
    const qint64 compressed = qCompress(bytes).size();
    return 100 * (bytes.size() - compressed) / bytes.size() >= 70 ? compressed : bytes.size();
}

// @p size bytes, of which the share @p noise (0 to 1) is random and the rest repeats one letter.
QByteArray Mixed(int size, double noise, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, 'a');
    for (int i = 0; i < int(size * noise); ++i)
        bytes[i] = char(random.bounded(256));
    return bytes;
}

} // namespace

class StoredSizeTest : public QObject {
    Q_OBJECT

private slots:
    void estimateIsWhatRccStores_data();
    void estimateIsWhatRccStores();
    void estimateHoldsOnBothSidesOfTheThreshold();
    void sizesAreThoseOfTheLoadedBytes_data();
    void sizesAreThoseOfTheLoadedBytes();
};

void StoredSizeTest::estimateIsWhatRccStores_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("one byte") << QByteArray("x");
    QTest::newRow("too small to gain") << QByteArray(16, 'a');
    QTest::newRow("just large enough to gain") << QByteArray(40, 'a');
    QTest::newRow("text") << QByteArray("import QtQuick\nItem { width: 10 }\n").repeated(200);
    QTest::newRow("noise, as an image") << Mixed(200 * 1024, 1.0, 1);
    QTest::newRow("larger than the scratch buffer, compressed") << QByteArray(3 << 20, 'z');
    QTest::newRow("larger than the scratch buffer, kept") << Mixed(3 << 20, 0.5, 2);
}

void StoredSizeTest::estimateIsWhatRccStores()
{
    QFETCH(QByteArray, bytes);
    QCOMPARE(EstimatedStoredSize(bytes), RccStores(bytes));
}

void StoredSizeTest::estimateHoldsOnBothSidesOfTheThreshold()
{
    // Noise from 20% to 40% of a file puts the compressed size on either side of 30% of it.
    int kept = 0;
    int compressed = 0;
    for (int size : { 1000, 4096, 70000 }) {
        for (int percent = 20; percent <= 40; ++percent) {
            const QByteArray bytes = Mixed(size, percent / 100.0, quint32(size + percent));
            const qint64 expected = RccStores(bytes);
            QCOMPARE(EstimatedStoredSize(bytes), expected);
            ++(expected == bytes.size() ? kept : compressed);
        }
    }
    QVERIFY(kept > 0);
    QVERIFY(compressed > 0);
}

void StoredSizeTest::sizesAreThoseOfTheLoadedBytes_data()
{
    QTest::addColumn<QByteArray>("onDisk"); // what the file holds; empty for no file
    QTest::addColumn<QByteArray>("loaded");
    QTest::addColumn<bool>("likely"); // among the files estimated from the start
    QTest::addColumn<bool>("waited"); // for those, before the graph's resources are estimated
    const QByteArray text = QByteArray("import QtQuick\nItem { width: 10 }\n").repeated(300);
    const QByteArray noise = Mixed(5000, 1.0, 3);
    struct Row {
        const char* name;
        QByteArray onDisk;
        QByteArray loaded;
        bool likely;
    };
    const Row rows[] = {
        { "text", text, text, true },
        { "noise", noise, noise, true },
        { "not among the likely files", text, text, false },
        { "changed after it was loaded", text + text, text, true },
        { "gone from the disk", QByteArray(), text, true },
        { "empty", QByteArray(""), QByteArray(""), true },
    };
    for (const Row& row : rows) {
        for (bool waited : { true, false })
            QTest::addRow("%s, %s", row.name, waited ? "estimated ahead" : "maybe not")
                << row.onDisk << row.loaded << row.likely << waited;
    }
}

void StoredSizeTest::sizesAreThoseOfTheLoadedBytes()
{
    QFETCH(QByteArray, onDisk);
    QFETCH(QByteArray, loaded);
    QFETCH(bool, likely);
    QFETCH(bool, waited);

    // Unless the test waits, some files are estimated ahead and others not: the answer may not
    // depend on which.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QStringList files;
    Graph graph;
    const std::shared_ptr<Orvanta::Tessary::IStorage> storage
        = Orvanta::Tessary::Factory().CreateStorage();
    for (int i = 0; i < 200; ++i) {
        const QString file = folder.filePath(QStringLiteral("f%1.qml").arg(i));
        const QByteArray bytes = i == 0 ? onDisk : Mixed(3000 + i, 0.1, quint32(i));
        if (i > 0 || !onDisk.isNull()) {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            QCOMPARE(out.write(bytes), bytes.size());
        }
        if (i > 0 || likely)
            files.append(file);
        Resource resource;
        resource.path = QStringLiteral("qrc:/f%1.qml").arg(i);
        resource.file = file;
        storage->Insert(resource.path, i == 0 ? loaded : bytes);
        graph.resources.append(resource);
    }
    StoredSizes sizes(files);
    if (waited)
        sizes.WaitForLikelyFiles();
    sizes.Estimate(graph, *storage);
    sizes.Note(graph);
    for (const Resource& resource : std::as_const(graph.resources))
        QCOMPARE(resource.storedSize, RccStores(storage->Value(resource.path)));
}

QTEST_GUILESS_MAIN(StoredSizeTest)
#include "tst_storedsize.moc"
