/*
 * Pins down what Find returns, both for the default patterns and for patterns passed in by the
 * caller. Two table-driven tests search one text per row with a new finder and compare sorted
 * lists, so a row fixes which strings come back and how often, but not their order. The other two
 * tests check that a repeated pattern adds nothing and that one search leaves no trace in the
 * next.
 */
#include <tessary/factory.h>

#include <QtTest>

using namespace Orvanta::Tessary;

namespace {

// Sorting keeps duplicates, so a URL reported twice still fails a row that expects it once.
QStringList Sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

class FinderTest : public QObject {
    Q_OBJECT

private slots:
    void findsQuotedUrls_data();
    void findsQuotedUrls();
    void appliesCallersPatterns_data();
    void appliesCallersPatterns();
    void duplicatePatternsActAsOne();
    void findDoesNotChangeTheFinder();
};

void FinderTest::findsQuotedUrls_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    const QString a = QStringLiteral("qrc:/a.qml");
    const QString b = QStringLiteral("qrc:/b.qml");
    QTest::newRow("double quotes") << QStringLiteral("x = \"qrc:/a.qml\";") << QStringList { a };
    QTest::newRow("single quotes") << QStringLiteral("x = 'qrc:/a.qml';") << QStringList { a };
    QTest::newRow("same URL in both quotes, once")
        << QStringLiteral("'qrc:/a.qml' \"qrc:/a.qml\"") << QStringList { a };
    QTest::newRow("two URLs") << QStringLiteral("\"qrc:/a.qml\" + 'qrc:/b.qml'")
                              << QStringList { a, b };
    // The search resumes behind the closing quote. What remains is qrc:/b.qml" without an opening
    // quote, so the second URL is not found.
    QTest::newRow("shared quote yields the first only")
        << QStringLiteral("\"qrc:/a.qml\"qrc:/b.qml\"") << QStringList { a };
    QTest::newRow("stray quote after the closing one")
        << QStringLiteral("\"qrc:/a.qml\"\" more") << QStringList { a };
    // Each kind of quote is searched over the whole text on its own, so the double-quoted run and
    // the URL inside it are both found.
    QTest::newRow("single-quoted URL inside a double-quoted run") << QStringLiteral(
        "\"qrc:/x 'qrc:/b.qml' y\"") << QStringList { QStringLiteral("qrc:/x 'qrc:/b.qml' y"), b };
    // The dot in the pattern matches a line break too.
    QTest::newRow("line break in the run")
        << QStringLiteral("'qrc:/a\nb.qml'") << QStringList { QStringLiteral("qrc:/a\nb.qml") };
    QTest::newRow("no opening quote") << QStringLiteral("qrc:/a.qml\"") << QStringList();
    // A run must close with the same kind of quote that opened it.
    QTest::newRow("no closing quote") << QStringLiteral("\"qrc:/a.qml'") << QStringList();
    QTest::newRow("no URL") << QStringLiteral("\"http://a.qml\"") << QStringList();
    QTest::newRow("empty text") << QString() << QStringList();
    QTest::newRow("upper-case scheme") << QStringLiteral("\"QRC:/a.qml\"") << QStringList();
    // At least one character must follow qrc:/, so the quote right behind it counts as content and
    // the run goes on to the next quote.
    QTest::newRow("empty run reaches the next quote")
        << QStringLiteral("\"qrc:/\" x \"") << QStringList { QStringLiteral("qrc:/\" x ") };
    // Here the second quote would have to be the content, and no other is left to close the run.
    QTest::newRow("empty run with no later quote") << QStringLiteral("'qrc:/'") << QStringList();
    QTest::newRow("non-ASCII path") << QString::fromUtf8("'qrc:/bilder/grüße-😀.png'")
                                    << QStringList { QString::fromUtf8("qrc:/bilder/grüße-😀.png") };
}

void FinderTest::findsQuotedUrls()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    const QStringList found = Factory().CreateFinder()->Find(text);
    QCOMPARE(Sorted(found), Sorted(expected));
}

void FinderTest::appliesCallersPatterns_data()
{
    QTest::addColumn<QStringList>("patterns");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    // An empty list means no patterns at all; it does not fall back to the default ones.
    QTest::newRow("no patterns") << QStringList() << QStringLiteral("\"qrc:/a\"") << QStringList();
    // Greedy matching would give the single capture a> <b instead.
    QTest::newRow("minimal matching")
        << QStringList { QStringLiteral("<(.+)>") } << QStringLiteral("<a> <b>")
        << QStringList { QStringLiteral("a"), QStringLiteral("b") };
    // Both matches need the b. Every pattern starts again at the beginning, so one match takes
    // nothing away from another pattern.
    QTest::newRow("each pattern searches the whole text")
        << QStringList { QStringLiteral("(ab)"), QStringLiteral("(bc)") } << QStringLiteral("abc")
        << QStringList { QStringLiteral("ab"), QStringLiteral("bc") };
    // Both x match, but their empty captures count as one result.
    QTest::newRow("no group gives the empty string")
        << QStringList { QStringLiteral("x") } << QStringLiteral("xx") << QStringList { QString() };
    QTest::newRow("invalid pattern matches nothing")
        << QStringList { QStringLiteral("(unclosed") } << QStringLiteral("(unclosed")
        << QStringList();
    // An empty match does not move the position forward, so resuming at its end would repeat it
    // forever; the search has to end by itself.
    QTest::newRow("empty pattern ends")
        << QStringList { QString() } << QStringLiteral("abc") << QStringList { QString() };
    // The matches are a at 1, a at 3 and the empty end at 4, where the group took no part and
    // gives the empty string.
    QTest::newRow("empty match at the end of the text ends the search")
        << QStringList { QStringLiteral("(a)|$") } << QStringLiteral("xaxa")
        << QStringList { QStringLiteral("a"), QString() };
    QTest::newRow("word boundaries match only empty text")
        << QStringList { QStringLiteral("\\b") } << QStringLiteral("ab cd")
        << QStringList { QString() };
    // After the match at 0 the search goes on at 1, where the caret must not match, or b and c
    // would be found as well.
    QTest::newRow("caret anchors at the start of the text")
        << QStringList { QStringLiteral("^(.)") } << QStringLiteral("abc")
        << QStringList { QStringLiteral("a") };
    QTest::newRow("case-sensitive") << QStringList { QStringLiteral("(A)") } << QStringLiteral("aA")
                                    << QStringList { QStringLiteral("A") };
}

void FinderTest::appliesCallersPatterns()
{
    QFETCH(QStringList, patterns);
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    const QStringList found = Factory().CreateFinder(patterns)->Find(text);
    // QString compares null and empty as equal, so rows that expect QString() accept either.
    QCOMPARE(Sorted(found), Sorted(expected));
}

void FinderTest::duplicatePatternsActAsOne()
{
    const auto once = Factory().CreateFinder({ QStringLiteral("(b+)") });
    const auto twice = Factory().CreateFinder({ QStringLiteral("(b+)"), QStringLiteral("(b+)") });
    const QString text = QStringLiteral("abbcb");
    QCOMPARE(Sorted(twice->Find(text)), Sorted(once->Find(text)));
    // Minimal matching takes one b at a time, at 1, 2 and 4, and the three equal captures become
    // one. Greedy matching would also have given bb.
    QCOMPARE(Sorted(twice->Find(text)), QStringList({ QStringLiteral("b") }));
}

void FinderTest::findDoesNotChangeTheFinder()
{
    const auto finder = Factory().CreateFinder();
    const QString text = QStringLiteral("'qrc:/a' \"qrc:/b\"");
    const QStringList first = Sorted(finder->Find(text));
    // If results piled up inside the finder, this would be 3 instead of 1, and the next search
    // would also return qrc:/c.
    QVERIFY(finder->Find(QStringLiteral("'qrc:/c'")).size() == 1);
    QCOMPARE(Sorted(finder->Find(text)), first);
    QCOMPARE(first.size(), 2);
}

QTEST_GUILESS_MAIN(FinderTest)
#include "tst_finder.moc"
