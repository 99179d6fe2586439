/*
 * Checks that a small bundle whose three entries share one compressed block is accepted, read in
 * pieces, served from storage and hashed with the results that the known payload calls for. The
 * fixture writes the bundle and works out the expected hash; the first test then adds the bundle
 * to the shared "bundles" member. Qt Test runs the slots in the order they are declared, and the
 * later tests need that bundle, so each of them first checks that the list of files is not empty.
 */
#include "bigbundles.h"

#include "checks/bundledbytes.h"
#include "inputs/bundleentries.h"
#include "inputs/bundles.h"
#include "inputs/diskresources.h"

#include <tessary/factory.h>

#include <QCryptographicHash>
#include <QResource>
#include <QTemporaryDir>
#include <QtTest>

using namespace Orvanta::Tessary;
using namespace Orvanta::Tessary::Tool;

namespace {

// As far as one entry may expand by default, shared by three entries that Qt expands each.
constexpr qint64 sharedBytes = qint64(256) << 20;

// Written without a prefix, because the tests need both ":/" and "qrc:/" before them. The order
// counts: the file list and the hashes are compared with it position by position.
const QStringList sharedEntries { QStringLiteral("shared/a.js"), QStringLiteral("shared/b.js"),
    QStringLiteral("shared/c.js") };

} // namespace

// The bundles here are written by rcc and then given one large payload, as tests/bigbundles.h
// builds them.
class SharedStreamTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void isAcceptedWithinTheDefaultLimits();
    void readsEachEntryInPiecesAsQtExpandsIt();
    void servesOneExpansionToEveryEntry();
    void hashesTheEntriesAlike();

private:
    // Declared before "bundles" and so destroyed after it: the folder with the bundle file
    // outlives the object that was given the file.
    QTemporaryDir dir;
    QString bundleFile;
    QByteArray expectedHash;
    Bundles bundles;
};

void SharedStreamTest::initTestCase()
{
    QVERIFY(dir.isValid());
    bundleFile = dir.filePath(QStringLiteral("shared.rcc"));
    QString error;
    QVERIFY2(BigBundles::Write(QStringLiteral(QT_RCC), dir.filePath(QStringLiteral("work")),
                 bundleFile, sharedEntries, sharedBytes, true, error),
        qPrintable(error));
    // The point of the fixture: a small bundle that expands far.
    QVERIFY(QFileInfo(bundleFile).size() < qint64(1) << 20);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const QByteArray piece = BigBundles::Piece();
    // Hashes 256 MiB without holding it in memory. Each piece is added whole, so the hash fits the
    // payload only while the piece's size divides sharedBytes.
    for (qint64 at = 0; at < sharedBytes; at += piece.size())
        hash.addData(piece);
    expectedHash = hash.result();
}

void SharedStreamTest::isAcceptedWithinTheDefaultLimits()
{
    QString error;
    QVERIFY2(bundles.AddRcc(bundleFile, error), qPrintable(error));
    QStringList expected;
    for (const QString& entry : sharedEntries)
        expected.append(QStringLiteral(":/") + entry);
    // Compares order as well as names.
    QCOMPARE(bundles.Files(), expected);
    // as_const keeps the loop from detaching the list.
    for (const QString& file : std::as_const(expected)) {
        const QResource resource(file);
        QCOMPARE(resource.compressionAlgorithm(), QResource::ZlibCompression);
        QCOMPARE(resource.uncompressedSize(), sharedBytes);
        // Every entry points at the same block of the bundle.
        QVERIFY(SharedDataOf(file) && SharedDataOf(file) == SharedDataOf(expected.first()));
    }
}

void SharedStreamTest::readsEachEntryInPiecesAsQtExpandsIt()
{
    QVERIFY(!bundles.Files().isEmpty());
    for (const QString& entry : sharedEntries) {
        const QString file = QStringLiteral(":/") + entry;
        QCryptographicHash hash(QCryptographicHash::Sha256);
        qint64 read = 0;
        // Kept to prove that the entry really comes in bounded pieces and not as one block of 256
        // MiB.
        qint64 largestPiece = 0;
        QVERIFY(ReadEntryInPieces(file, [&](const char* bytes, qint64 size) {
            // Wraps the bytes without copying them; that is enough, since the hash takes them in
            // before the callback returns.
            hash.addData(QByteArray::fromRawData(bytes, int(size)));
            read += size;
            largestPiece = std::max(largestPiece, size);
            return true;
        }));
        QCOMPARE(read, sharedBytes);
        QVERIFY(largestPiece <= entryPieceBytes);
        QCOMPARE(hash.result(), expectedHash);
        // Qt's own expansion, one entry at a time.
        const QByteArray expanded = QResource(file).uncompressedData();
        // The expanded copy is released at the end of each round, so the test holds one of them at
        // a time, not three.
        QCOMPARE(qint64(expanded.size()), sharedBytes);
        QVERIFY(BigBundles::HoldsTheLines(expanded));
    }
    // A reader that stops is a read that fails.
    QVERIFY(!ReadEntryInPieces(
        QStringLiteral(":/shared/a.js"), [](const char*, qint64) { return false; }));
    // ":/shared" is a folder, not an entry, so the read fails although this callback would accept
    // everything.
    QVERIFY(
        !ReadEntryInPieces(QStringLiteral(":/shared"), [](const char*, qint64) { return true; }));
}

void SharedStreamTest::servesOneExpansionToEveryEntry()
{
    QVERIFY(!bundles.Files().isEmpty());
    BundleBackedStorage storage(Factory().CreateStorage());
    const auto loader = Factory().CreateLoader();
    for (const QString& entry : sharedEntries)
        QVERIFY(loader->Load(QStringLiteral("qrc:/") + entry, storage));
    // Held through the loop below, so its memory cannot be freed and reused, and an equal address
    // there does mean the same expansion.
    const QByteArray first = storage.Value(QStringLiteral("qrc:/shared/a.js"));
    QCOMPARE(qint64(first.size()), sharedBytes);
    QVERIFY(BigBundles::HoldsTheLines(first));
    for (const QString& entry : sharedEntries) {
        const QByteArray bytes = storage.Value(QStringLiteral("qrc:/") + entry);
        // Compares addresses, not contents: three equal copies would hold 768 MiB and have to fail
        // here.
        QVERIFY(static_cast<const void*>(bytes.constData()) == first.constData());
        QCOMPARE(bytes.size(), first.size());
    }
    // What no bundle holds is left to the loader, as before.
    QVERIFY(!storage.Contains(QStringLiteral("qrc:/shared/missing.js")));
    // A folder inside the bundle is not contained either, just like a missing file.
    QVERIFY(!storage.Contains(QStringLiteral("qrc:/shared")));
}

void SharedStreamTest::hashesTheEntriesAlike()
{
    QVERIFY(!bundles.Files().isEmpty());
    const DiskResources disk;
    BundledBytes bytes(bundles.Files(), disk, {});
    const SameSized& hashes = bytes.Hashes();
    // The hashes are grouped by size. All three entries expand to the same size, so there is one
    // group, with sharedBytes as its key.
    QCOMPARE(hashes.size(), 1);
    QCOMPARE(hashes.firstKey(), sharedBytes);
    const auto& alike = hashes.first();
    QCOMPARE(alike.size(), 3);
    // Each item pairs an entry's "qrc:/" name with its hash, in the order of sharedEntries.
    for (qsizetype i = 0; i < alike.size(); ++i) {
        QCOMPARE(alike.at(i).first, QStringLiteral("qrc:/") + sharedEntries.at(int(i)));
        QCOMPARE(alike.at(i).second, expectedHash);
    }
}

// Runs with a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(SharedStreamTest)
#include "tst_bundleentries.moc"
