// Which bundled files hold the same bytes: a file that the gather holds is hashed in the bytes it
// holds, with no second read, and any other is read from its disk file.

#include "checks/bundledbytes.h"
#include "inputs/diskresources.h"

#include <tessary/factory.h>

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QtTest>

using namespace Orvanta::Tessary;
using namespace Orvanta::Tessary::Tool;

namespace {

QByteArray Sha256(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

} // namespace

class BundledBytesTest : public QObject {
    Q_OBJECT

private slots:
    void hashesHeldBytesAndReadsTheRest_data();
    void hashesHeldBytesAndReadsTheRest();
};

void BundledBytesTest::hashesHeldBytesAndReadsTheRest_data()
{
    QTest::addColumn<QByteArray>("held"); // what the gather holds for qrc:/a.txt; null for nothing
    QTest::addColumn<QByteArray>("hashed"); // the bytes that its hash is of

    // Held bytes that differ from the file's show which of the two was hashed.
    QTest::newRow("nothing held") << QByteArray() << QByteArray("aaaa");
    QTest::newRow("held bytes hashed") << QByteArray("held") << QByteArray("held");
    QTest::newRow("held bytes of another size are not the file")
        << QByteArray("longer") << QByteArray("aaaa");
}

void BundledBytesTest::hashesHeldBytesAndReadsTheRest()
{
    QFETCH(QByteArray, held);
    QFETCH(QByteArray, hashed);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    DiskResources disk;
    const QStringList names { QStringLiteral("a.txt"), QStringLiteral("b.txt") };
    for (const QString& name : names) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4, name.at(0).toLatin1()));
        file.close();
        QVERIFY(disk.Add(QStringLiteral("qrc:/") + name, file.fileName()));
    }
    const auto storage = Factory().CreateStorage();
    if (!held.isNull())
        storage->Insert(QStringLiteral("qrc:/a.txt"), held);

    BundledBytes bytes({ QStringLiteral(":/a.txt"), QStringLiteral(":/b.txt") }, disk, {});
    const SameSized& hashes = bytes.Hashes(storage.get());
    QCOMPARE(hashes.keys(), QList<qint64> { 4 });
    const auto& alike = hashes.first();
    QCOMPARE(alike.size(), 2);
    QCOMPARE(alike.at(0).first, QStringLiteral("qrc:/a.txt"));
    QCOMPARE(alike.at(0).second, Sha256(hashed));
    QCOMPARE(alike.at(1).first, QStringLiteral("qrc:/b.txt"));
    QCOMPARE(alike.at(1).second, Sha256("bbbb"));
}

QTEST_GUILESS_MAIN(BundledBytesTest)
#include "tst_bundledbytes.moc"
