#include "gather/scan/reference.h"
#include "gather/scan/textwindows.h"

#include <QtTest>

using namespace Orvanta::Tessary::Tool::Scan;

class TextWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void decodesAsTheWhole_data();
    void decodesAsTheWhole();
    void locatesAsTheWhole();
};

void TextWindowsTest::decodesAsTheWhole_data()
{
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("ascii") << QByteArray("import QtQuick\nItem {\n    width: 10\n}\n");
    // Two-, three- and four-byte sequences, the last of them two UTF-16 units.
    QTest::newRow("multibyte")
        << QByteArray("a\xc3\xa9z \xe2\x82\xac\xf0\x9f\x98\x80 x \xc3\xa9").repeated(5);
    // A cut may never fall inside a sequence, broken or not, nor before a byte order mark, which
    // a piece decoded alone would drop.
    QTest::newRow("broken sequences")
        << QByteArray("x\xc3 \xe2\x82y\xff\xfe\x80z\xf0\x9f").repeated(4);
    QTest::newRow("byte order marks")
        << QByteArray("\xef\xbb\xbfq\xef\xbb\xbf\xef\xbb\xbfr").repeated(4);
    QTest::newRow("stops at a NUL")
        << QByteArray("ab\ncd\xc3\xa9\nef", 11) + QByteArray(1, '\0') + QByteArray("never read");
    QTest::newRow("empty") << QByteArray();
}

void TextWindowsTest::decodesAsTheWhole()
{
    QFETCH(QByteArray, bytes);
    const QString whole = QString::fromUtf8(bytes.constData(), int(TextLength(bytes)));
    const qsizetype size = whole.size();
    for (const qsizetype cut : { 1, 2, 3, 7, 1 << 16 }) {
        const TextWindows windows(bytes, cut);
        // Asked in order and out of it, as a lexer and one that lexes again ask.
        for (const int pass : { 0, 1 }) {
            for (qsizetype i = 0; i <= size; ++i) {
                const qsizetype from = pass == 0 ? i : size - i;
                const qsizetype least = 1 + from % 5;
                const TextWindows::Window window = windows.Decode(from, least);
                const QString where = QStringLiteral("cut %1, from %2").arg(cut).arg(from);
                QVERIFY2(window.base <= from, qPrintable(where));
                QVERIFY2(window.End() >= std::min(from + least, size), qPrintable(where));
                QVERIFY2(
                    window.text == whole.mid(window.base, window.text.size()), qPrintable(where));
                QCOMPARE(window.last, window.End() == size);
            }
        }
    }
}

void TextWindowsTest::locatesAsTheWhole()
{
    const QByteArray bytes
        = QByteArray("line one\n\xc3\xa9\xf0\x9f\x98\x80 two\r\n\nfour \xff five\n").repeated(7);
    const QString whole = QString::fromUtf8(bytes);
    const qsizetype size = whole.size();
    References expected;
    // Out of order, twice at one place, and one past the end, which stands at the end.
    for (const qsizetype offset : { qsizetype(40), qsizetype(0), qsizetype(9), qsizetype(9),
             size - 1, size + 5, qsizetype(23), qsizetype(120) }) {
        Reference reference;
        reference.offset = offset;
        expected.append(reference);
    }
    References windowed = expected;
    Locate(whole, expected);
    Locate(TextWindows(bytes, 3), windowed);
    for (qsizetype i = 0; i < expected.size(); ++i) {
        QCOMPARE(windowed.at(i).line, expected.at(i).line);
        QCOMPARE(windowed.at(i).column, expected.at(i).column);
    }
    // Seven copies of four lines: past the end is the start of the line after the last.
    QCOMPARE(windowed.at(5).line, 29);
    QCOMPARE(windowed.at(5).column, 1);
}

QTEST_GUILESS_MAIN(TextWindowsTest)
#include "tst_textwindows.moc"
