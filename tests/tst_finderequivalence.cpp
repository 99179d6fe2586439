/*
 * Compares the default finder with a slow but simple reference search built on QRegExp, and
 * expects the same set of URLs from both. One test goes through hand-picked texts full of awkward
 * quotes and characters, the other through random texts put together from similar pieces. Both
 * sides are sorted, so order plays no part.
 */
#include <tessary/factory.h>

#include <QRandomGenerator>
#include <QRegExp>
#include <QSet>
#include <QtTest>

using namespace Orvanta::Tessary;

namespace {

// The search the default patterns stand for, done plainly with QRegExp: each pattern minimally,
// left to right, resuming where the whole match ended.
QStringList ReferenceFind(const QString& text)
{
    // A set, because a URL found twice, or by both patterns, is to be reported once.
    QSet<QString> found;
    for (const QString& pattern :
        { QStringLiteral("\"(qrc:/.+)\""), QStringLiteral("'(qrc:/.+)'") }) {
        QRegExp expression(pattern, Qt::CaseSensitive, QRegExp::RegExp);
        // Without this, .+ would run to the last quote in the text and swallow the URLs between.
        expression.setMinimal(true);
        int position = expression.indexIn(text, 0, QRegExp::CaretAtZero);
        // A match is at least 8 characters long, so the position always moves on and the loop
        // ends. In "qrc:/a"qrc:/b" the match at 0 has length 8, and the search resumes at 8,
        // behind the shared quote.
        while (position != -1) {
            found.insert(expression.cap(1));
            position = expression.indexIn(
                text, position + expression.matchedLength(), QRegExp::CaretAtZero);
        }
    }
    // QSet gives its values in no fixed order.
    QStringList list = found.values();
    list.sort();
    return list;
}

QStringList Sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

class FinderEquivalenceTest : public QObject {
    Q_OBJECT

private slots:
    void matchesQRegExpOnAdversarialTexts_data();
    void matchesQRegExpOnAdversarialTexts();
    void matchesQRegExpOnRandomTexts();
};

void FinderEquivalenceTest::matchesQRegExpOnAdversarialTexts_data()
{
    QTest::addColumn<QString>("text");
    const char* const texts[] = {
        "",
        "\"",
        "''",
        "\"qrc:/\"",
        "\"qrc:/\"\"",
        "'qrc:/''",
        "\"qrc:/a",
        "qrc:/a\"",
        "\"qrc:/a\"",
        "\"qrc:/a\"qrc:/b\"",
        "\"qrc:/a\"\"qrc:/b\"",
        "'qrc:/a\" 'qrc:/b\"'",
        "\"qrc:/'qrc:/x'\"",
        "\"qrc:/a\nb\"",
        "\r\n'qrc:/a'\r\n",
        "\"qrc:\"qrc:/a\"",
        "\"qrc:/qrc:/\"",
        "\"\"qrc:/a\"",
        "\"QRC:/a\"",
        "\"qrc:/a\" 'qrc:/a'",
        "\"qrc://\"",
        "'qrc:/'x",
        "\"qrc:/\" \"qrc:/\" \"",
    };
    for (const char* text : texts)
        QTest::newRow(text) << QString::fromUtf8(text);
    QTest::newRow("non-ASCII") << QString::fromUtf8("\"qrc:/grüße/ß.qml\" 'qrc:/日本'");
    QTest::newRow("surrogate pair") << QString::fromUtf8("'qrc:/😀' \"qrc:/a😀b\"");
    // Put together from QChar values because valid UTF-8 cannot express a lone surrogate.
    QTest::newRow("lone surrogates") << (QStringLiteral("'qrc:/") + QChar(0xd800)
        + QStringLiteral("' \"qrc:/") + QChar(0xdc00) + QStringLiteral("\""));
    QTest::newRow("zero character")
        << (QStringLiteral("'qrc:/a") + QChar(0) + QStringLiteral("b'"));
    QTest::newRow("long unclosed run")
        << (QStringLiteral("\"qrc:/") + QString(10000, QLatin1Char('x')));
    // The quote after an opening becomes its first content character, so each match uses up three
    // quotes. The 2001 quotes make 667 matches, all with the capture qrc:/'qrc:/, hence one
    // result.
    QTest::newRow("many openings, one closing")
        << (QStringLiteral("'qrc:/").repeated(2000) + QLatin1Char('\''));
}

void FinderEquivalenceTest::matchesQRegExpOnAdversarialTexts()
{
    QFETCH(QString, text);
    QCOMPARE(Sorted(Factory().CreateFinder()->Find(text)), ReferenceFind(text));
}

void FinderEquivalenceTest::matchesQRegExpOnRandomTexts()
{
    // Pieces chosen so that quotes, schemes and near-schemes meet often.
    const QStringList pieces { QStringLiteral("\""), QStringLiteral("'"), QStringLiteral("qrc:/"),
        QStringLiteral("qrc:"), QStringLiteral("qrc"), QStringLiteral(":/"), QStringLiteral("/"),
        QStringLiteral("a"), QStringLiteral("b.qml"), QStringLiteral("\n"), QStringLiteral(" "),
        QString::fromUtf8("é"), QString::fromUtf8("😀"), QString(QChar(0xd83d)),
        QStringLiteral("QRC:/") };
    // The seed differs from run to run. To repeat a failure, put the seed from the warning here,
    // as all the texts follow from it.
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    // One finder serves all rounds, so anything a search left behind in it could show up as a
    // mismatch later.
    const auto finder = Factory().CreateFinder();
    for (int round = 0; round < 20000; ++round) {
        QString text;
        // Gives 0 to 23 pieces, so the empty text occurs too.
        const int count = random.bounded(24);
        for (int i = 0; i < count; ++i)
            text += pieces.at(random.bounded(pieces.size()));
        const QStringList found = Sorted(finder->Find(text));
        const QStringList expected = ReferenceFind(text);
        // Compared by hand first so that the seed is printed only on a mismatch; QCOMPARE then
        // fails and leaves the test at that round.
        if (found != expected) {
            qWarning("seed %u, round %d, text \"%s\"", seed, round, qPrintable(text));
            QCOMPARE(found, expected);
        }
    }
}

QTEST_GUILESS_MAIN(FinderEquivalenceTest)
#include "tst_finderequivalence.moc"
