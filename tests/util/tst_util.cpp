// The helpers that every stage shares: places in a text, and wildcards that name one path.

#include "util/glob.h"
#include "util/text.h"

#include <QtTest>

using namespace Orvanta::Tessary::Tool;

class UtilTest : public QObject {
    Q_OBJECT

private slots:
    void offsetsBecomeLinesAndColumns_data();
    void offsetsBecomeLinesAndColumns();
    void escapedWildcardMatchesItsTextAlone_data();
    void escapedWildcardMatchesItsTextAlone();
    void wildcardsMatchAsEachOfThemDoes_data();
    void wildcardsMatchAsEachOfThemDoes();
};

void UtilTest::offsetsBecomeLinesAndColumns_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("byteColumn");
    QTest::newRow("the start, with breaks further on")
        << QStringLiteral("ab\ncd\n") << 0 << 1 << 1 << 1;
    QTest::newRow("within the first line") << QStringLiteral("ab\ncd") << 1 << 1 << 2 << 2;
    QTest::newRow("on the break itself") << QStringLiteral("ab\ncd") << 2 << 1 << 3 << 3;
    QTest::newRow("right after a break") << QStringLiteral("ab\ncd") << 3 << 2 << 1 << 1;
    QTest::newRow("the end, after breaks in a row")
        << QStringLiteral("a\n\n\nbc") << 6 << 4 << 3 << 3;
    // "é" is one UTF-16 unit and two bytes; the offsets are the text's own in each.
    QTest::newRow("past a letter that UTF-8 writes in two bytes")
        << QStringLiteral("x\n\u00e9z") << 3 << 2 << 2 << 3;
}

void UtilTest::offsetsBecomeLinesAndColumns()
{
    QFETCH(QString, text);
    QFETCH(int, offset);
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(int, byteColumn);
    const TextPosition inText = PositionOf(text, offset);
    QCOMPARE(inText.line, line);
    QCOMPARE(inText.column, column);
    const TextPosition inBytes = PositionOf(text.toUtf8(), text.left(offset).toUtf8().size());
    QCOMPARE(inBytes.line, line);
    QCOMPARE(inBytes.column, byteColumn);
}

void UtilTest::escapedWildcardMatchesItsTextAlone_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("other");
    QTest::newRow("a star") << QStringLiteral("qrc:/a*.png") << QStringLiteral("qrc:/ab.png");
    QTest::newRow("a question mark")
        << QStringLiteral("qrc:/a?.png") << QStringLiteral("qrc:/ab.png");
    QTest::newRow("a class") << QStringLiteral("qrc:/[ab].png") << QStringLiteral("qrc:/a.png");
    QTest::newRow("nothing to escape")
        << QStringLiteral("qrc:/a.png") << QStringLiteral("qrc:/a.pngx");
}

void UtilTest::escapedWildcardMatchesItsTextAlone()
{
    QFETCH(QString, text);
    QFETCH(QString, other);
    QRegExp wildcard = Wildcard(EscapedWildcard(text));
    QVERIFY(wildcard.isValid());
    QVERIFY(wildcard.exactMatch(text));
    QVERIFY(!wildcard.exactMatch(other));
    // Unescaped, the same wildcard takes the other text too, but where nothing needs escaping.
    if (EscapedWildcard(text) != text)
        QVERIFY(Wildcard(text).exactMatch(other));
}

void UtilTest::wildcardsMatchAsEachOfThemDoes_data()
{
    QTest::addColumn<QStringList>("globs");
    const QString plain = QStringLiteral("qrc:/a/b.png");
    QTest::newRow("texts alone") << QStringList { plain, QStringLiteral("qrc:/c.qml") };
    QTest::newRow("escaped texts") << QStringList { EscapedWildcard(QStringLiteral("qrc:/a*.png")),
        EscapedWildcard(QStringLiteral("qrc:/[ab]?.png")) };
    QTest::newRow("texts and patterns")
        << QStringList { plain, QStringLiteral("qrc:/a/*.png"), QStringLiteral("qrc:/?.qml") };
    QTest::newRow("backslashes QRegExp reads its own way")
        << QStringList { QStringLiteral("qrc:/a\\.png"), QStringLiteral("qrc:/a\\w"),
               QStringLiteral("qrc:/x\\"), EscapedWildcard(QStringLiteral("qrc:/a\\b")),
               QStringLiteral("qrc:/]") };
    QTest::newRow("an empty one") << QStringList { QString() };
}

void UtilTest::wildcardsMatchAsEachOfThemDoes()
{
    QFETCH(QStringList, globs);
    const QStringList texts { QString(), QStringLiteral("qrc:/a/b.png"),
        QStringLiteral("qrc:/c.qml"), QStringLiteral("qrc:/a*.png"), QStringLiteral("qrc:/ab.png"),
        QStringLiteral("qrc:/[ab]?.png"), QStringLiteral("qrc:/a/c.png"),
        QStringLiteral("qrc:/x.qml"), QStringLiteral("qrc:/a.png"), QStringLiteral("qrc:/a\\.png"),
        QStringLiteral("qrc:/aw"), QStringLiteral("qrc:/a\\w"), QStringLiteral("qrc:/x\\"),
        QStringLiteral("qrc:/a\\b"), QStringLiteral("qrc:/]") };
    Wildcards wildcards(globs);
    int matched = 0;
    for (const QString& text : texts) {
        const bool any = std::any_of(globs.cbegin(), globs.cend(),
            [&](const QString& glob) { return Wildcard(glob).exactMatch(text); });
        QCOMPARE(wildcards.Matches(text), any);
        matched += any;
    }
    QVERIFY(matched > 0);
}

QTEST_GUILESS_MAIN(UtilTest)

#include "tst_util.moc"
