// The quoted-URL search in windows against the finder's answer for the whole decoded text, with
// each text cut at every place a window can end: matches across a cut, a quote of one kind inside
// a match of the other, openings never closed, characters of several bytes and ill-formed bytes at
// a cut, and a zero byte that ends the text.

#include "gather/quotedwindows.h"
#include "model/resourceurl.h"

#include <tessary/factory.h>

#include <QtTest>

using namespace Orvanta::Tessary;
using namespace Orvanta::Tessary::Tool;

namespace {

// All of a literal's bytes, zero bytes too.
template <std::size_t size> QByteArray Bytes(const char (&literal)[size])
{
    return QByteArray(literal, qsizetype(size - 1));
}

QStringList Sorted(QStringList list)
{
    list.sort();
    return list;
}

void AddTexts()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("no quotes") << Bytes("plain text, no URL at all\n");
    QTest::newRow("both kinds") << Bytes("a \"qrc:/a/b.png\" b 'qrc:/c.qml' c \"qrc:/d\"");
    QTest::newRow("other quote inside a match")
        << Bytes("\"qrc:/it's.png\" 'qrc:/say\"hi\"' \"qrc:/x\" '");
    QTest::newRow("interleaved kinds") << Bytes("\"qrc:/a' 'qrc:/b\" \"qrc:/c' 'x'");
    QTest::newRow("unclosed opening first")
        << Bytes("\"qrc:/never closed 'qrc:/one' then 'qrc:/two' end");
    QTest::newRow("unclosed opening last") << Bytes("'qrc:/a' \"qrc:/b\" 'qrc:/open");
    QTest::newRow("quote right after the scheme") << Bytes("\"qrc:/\"\" \"qrc:/\"x\" 'qrc:/'' '");
    QTest::newRow("scheme cut off at the end") << Bytes("text \"qrc:/a\" \"qrc:");
    QTest::newRow("match across lines") << Bytes("\"qrc:/a\nb\"\n'qrc:/c\r\nd'\n\"qrc:/e\"");
    QTest::newRow("characters of several bytes")
        << Bytes("\xc3\xa9\"qrc:/\xc3\xa9/\xe6\x97\xa5.png\"\xe2\x82\xac "
                 "'qrc:/\xf0\x9d\x84\x9e'\xf0\x9d\x84\x9e\n\xc3\xbc\"qrc:/x\"");
    QTest::newRow("ill-formed bytes")
        << Bytes("\xff\xfe\"qrc:/\xe2\x82\" \xc3\"qrc:/x\xf0\x9f\"\x80\x80'qrc:/\xed\xa0\x80'"
                 "\xe2\n\xf4\x90\x80\x80\"qrc:/y\"");
    QTest::newRow("byte order marks inside")
        << Bytes("a\xef\xbb\xbf\"qrc:/\xef\xbb\xbfx\"\xef\xbb\xbf'qrc:/y'\xef\xbb\xbf");
    QTest::newRow("zero byte ends the text") << Bytes("\"qrc:/a\" \x00 \"qrc:/b\" 'qrc:/c'");
    QTest::newRow("zero byte inside a match") << Bytes("'qrc:/a' \"qrc:/b\x00\" \"qrc:/c\"");
}

} // namespace

class QuotedWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void windowsFindWhatTheWholeTextHolds_data();
    void windowsFindWhatTheWholeTextHolds();
    void windowsLocateAsTheWholeTextDoes_data();
    void windowsLocateAsTheWholeTextDoes();
    void defaultWindowsOnTextOfSeveralMebibytes();

private:
    const std::shared_ptr<IFinder> finder = Factory().CreateFinder();
};

void QuotedWindowsTest::windowsFindWhatTheWholeTextHolds_data()
{
    AddTexts();
}

void QuotedWindowsTest::windowsFindWhatTheWholeTextHolds()
{
    QFETCH(QByteArray, bytes);
    const QStringList whole = Sorted(finder->Find(DecodeResource(bytes)));
    for (qsizetype window = 1; window <= bytes.size(); ++window) {
        const QStringList windowed = Sorted(FindQuotedInWindows(bytes, *finder, window));
        if (windowed != whole)
            qInfo() << "window of" << window << "bytes";
        QCOMPARE(windowed, whole);
    }
}

void QuotedWindowsTest::windowsLocateAsTheWholeTextDoes_data()
{
    AddTexts();
}

void QuotedWindowsTest::windowsLocateAsTheWholeTextDoes()
{
    QFETCH(QByteArray, bytes);
    const QString text = DecodeResource(bytes);
    // What the finder found, and strings that start at a line, span lines or occur nowhere.
    QStringList strings = finder->Find(text);
    strings << QStringLiteral("qrc:/") << QStringLiteral("\n") << QStringLiteral("x")
            << QStringLiteral("\"qrc:/x\"") << QStringLiteral("nowhere in the text")
            << QString::fromUtf8("\xf0\x9d\x84\x9e");
    QVector<TextPosition> whole;
    for (const QString& string : std::as_const(strings))
        whole.append(PositionOf(text, qMax<qsizetype>(0, text.indexOf(string))));
    for (qsizetype window = 1; window <= bytes.size(); ++window) {
        const QVector<TextPosition> windowed = LocateInWindows(bytes, strings, window);
        QCOMPARE(windowed.size(), whole.size());
        for (qsizetype i = 0; i < whole.size(); ++i) {
            if (windowed.at(i).line != whole.at(i).line
                || windowed.at(i).column != whole.at(i).column)
                qInfo() << "window of" << window << "bytes, string" << strings.at(i);
            QCOMPARE(windowed.at(i).line, whole.at(i).line);
            QCOMPARE(windowed.at(i).column, whole.at(i).column);
        }
    }
}

void QuotedWindowsTest::defaultWindowsOnTextOfSeveralMebibytes()
{
    // Matches on each side of and across every mebibyte, one that spans more than a window, and
    // the lines between.
    QByteArray bytes;
    for (int i = 0; bytes.size() < (qsizetype(3) << 20) + 100; ++i) {
        bytes += QByteArray(4093 - i % 7, 'x');
        bytes += QStringLiteral("\n'qrc:/%1.png' \"qrc:/%1").arg(i).toUtf8();
        if (i == 300)
            bytes += QByteArray(qsizetype(3) << 19, 'y');
        bytes += "\"\xc3\xa9";
    }
    const QString text = DecodeResource(bytes);
    const QStringList whole = finder->Find(text);
    QVERIFY(whole.size() > 500);
    QCOMPARE(Sorted(FindQuotedInWindows(bytes, *finder)), Sorted(whole));
    const QStringList last { whole.constLast(), whole.constFirst() };
    const QVector<TextPosition> windowed = LocateInWindows(bytes, last);
    for (qsizetype i = 0; i < last.size(); ++i) {
        const TextPosition at = PositionOf(text, text.indexOf(last.at(i)));
        QCOMPARE(windowed.at(i).line, at.line);
        QCOMPARE(windowed.at(i).column, at.column);
    }
}

QTEST_GUILESS_MAIN(QuotedWindowsTest)
#include "tst_quotedwindows.moc"
