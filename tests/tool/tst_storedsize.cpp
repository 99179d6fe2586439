// The estimate of what rcc stores for a file, against qCompress and rcc's rule written plainly.

#include "team/budgets.h"

#include <QRandomGenerator>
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

QTEST_GUILESS_MAIN(StoredSizeTest)
#include "tst_storedsize.moc"
