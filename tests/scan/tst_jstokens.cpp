#include "gather/scan/jslexer.h"

#include <QtTest>

#include <memory>
#include <vector>

using namespace Orvanta::Tessary::Tool::Scan::Js;
using Orvanta::Tessary::Tool::Scan::TextWindows;

class JsTokensTest : public QObject {
    Q_OBJECT

private slots:
    void lexesLetGoChunksAgain_data();
    void lexesLetGoChunksAgain();
    void holdsLittleOfATokenLongerThanAWindow_data();
    void holdsLittleOfATokenLongerThanAWindow();
};

void JsTokensTest::lexesLetGoChunksAgain_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("cutBytes"); // read through TextWindows cut so; 0 decoded whole

    // Lines whose slashes are divisions or regular expressions, and whose braces are blocks,
    // objects or substitutions, as the tokens before them decide: a chunk lexed again must start
    // from the state that it first started from.
    const QString mixed = QStringLiteral(
        "x = a / b / c; if (y) /re/.test(s); o = { k: `t${ {v: 1}.v }u` }; f(g) / 2;\n");
    const int lines = int(Tokens::chunkSize * (Tokens::heldChunks + 8) / 30);
    QTest::newRow("shallow") << mixed.repeated(lines) << qsizetype(0);
    // Nested deeper than each chunk's start is kept at.
    const QString deep = QStringLiteral("{").repeated(300) + mixed.repeated(lines)
        + QStringLiteral("}").repeated(300);
    QTest::newRow("deep") << deep << qsizetype(0);
    QTest::newRow("deep, in windows") << deep << qsizetype(4096);
    // Tokens, comments and a first "#!" line far longer than a window, which must be lexed as the
    // whole text lexes them wherever its windows end; and characters of two units.
    const QString longer
        = QStringLiteral("s = '%1'; /* %1 */ t = `%1${ {k: '\u00e9'}.k }%1`; // %1\n"
                         "r = /%1/g.exec(u) / 2; v = \u00e9 + '\U0001f600';\n")
              .arg(QStringLiteral("ab\\/c*d \\' e ").repeated(300));
    QTest::newRow("long tokens, in windows")
        << QStringLiteral("#!%1\n").arg(QStringLiteral("z").repeated(500))
            + (mixed.repeated(20) + longer).repeated(lines / 20 + 1)
        << qsizetype(7);
    // Each kind of token, comment and blank run longer than twice what is spelled of a token,
    // which the lexer goes on with past its window rather than hold whole, however its windows
    // end; the slashes after them are divisions or regular expressions as the token before decides.
    const QString units = QStringLiteral("ab\u00e9c\U0001f600").repeated(maxSpelledUnits / 2);
    const QString digits = QStringLiteral("1234567890").repeated(maxSpelledUnits / 3);
    const QString longest
        = QStringLiteral("n%1 / 2; return /* %1 */ /r/; a // %1\n/ 3;\n"
                         "b = 0.%2e+5.x / 4; c = 0x%2e+5 / 5; s = '%1\\'%1\"';\n"
                         "t = \"%1\nu = `%1${ {k: 1}.k }%1` / 6;\n"
                         "r = /%1[%1/]%1/%3 / 7; f(/%1[/]%1/g);%4\nw = x\n")
              .arg(units, digits, QStringLiteral("g").repeated(3 * maxSpelledUnits),
                  QStringLiteral(" \t").repeated(2 * maxSpelledUnits));
    const QString tall = QStringLiteral("#!%1\n").arg(units) + mixed.repeated(lines / 2) + longest
        + mixed.repeated(lines / 2);
    QTest::newRow("longer than spelled, in small windows") << tall << qsizetype(7);
    QTest::newRow("longer than spelled, in windows") << tall << qsizetype(4096);
    QTest::newRow("longer than spelled, whole") << tall << qsizetype(0);
}

void JsTokensTest::lexesLetGoChunksAgain()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, cutBytes);
    const TextWindows windows(text.toUtf8(), cutBytes);
    const std::unique_ptr<const Tokens> made = cutBytes > 0
        ? std::make_unique<const Tokens>(windows)
        : std::make_unique<const Tokens>(text);
    const Tokens& tokens = *made;
    // Each token spells what the whole text holds where it stands, as far as it is spelled.
    const auto spelled = [&](std::size_t index) {
        const Token& token = tokens[index];
        const qsizetype content = token.ContentEnd() - token.ContentStart();
        return tokens.Spelling(token) == Spelling(text, token).left(maxSpelledUnits)
            && tokens.Content(token)
            == text.mid(token.ContentStart(), std::min(content, maxSpelledUnits));
    };
    const auto same = [](const Token& a, const Token& b) {
        return a.start == b.start && a.end == b.end && a.type == b.type
            && a.newlineBefore == b.newlineBefore && a.terminated == b.terminated;
    };
    // Read in windows, they are the tokens of the text lexed whole.
    const Tokens whole(text);
    std::vector<Token> first;
    for (std::size_t index = 0; tokens.Has(index); ++index) {
        first.push_back(tokens[index]);
        if (!whole.Has(index) || !same(first.back(), whole[index]) || !spelled(index))
            QFAIL(qPrintable(QStringLiteral("token %1 differs from the whole text's").arg(index)));
        if (index % Tokens::chunkSize == 0)
            tokens.Release(qsizetype(index));
    }
    QVERIFY(first.size() > Tokens::chunkSize * (Tokens::heldChunks + 4));
    QCOMPARE(tokens.size(), first.size());
    QCOMPARE(whole.size(), first.size());
    const std::size_t window = Tokens::chunkSize * (Tokens::heldChunks + 2);
    QVERIFY(tokens.Held() <= window);
    // A second pass, as the QML scanner makes, lexes them again and lets them go as the first did.
    std::size_t most = 0;
    for (std::size_t index = 0; index < first.size(); ++index) {
        if (tokens[index].start != first[index].start || !spelled(index))
            QFAIL(qPrintable(QStringLiteral("token %1 differs in the second pass").arg(index)));
        if (index % Tokens::chunkSize == 0)
            tokens.Release(qsizetype(index));
        most = std::max(most, tokens.Held());
    }
    QVERIFY2(most <= window, qPrintable(QString::number(most)));
    // Backwards, so that every chunk let go is lexed again out of order.
    for (std::size_t index = first.size(); index-- > 0;) {
        if (!same(tokens.at(index), first[index]) || !spelled(index))
            QFAIL(qPrintable(QStringLiteral("token %1 differs when lexed again").arg(index)));
    }
    bool past = false;
    try {
        tokens.at(first.size());
    } catch (const std::out_of_range&) {
        past = true;
    }
    QVERIFY(past);
}

void JsTokensTest::holdsLittleOfATokenLongerThanAWindow_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("longest"); // the index of the long token; -1 for a comment

    // Each far longer than a window, which the text is read in; what follows is lexed as the
    // whole text lexes it.
    const QString run = QStringLiteral("x").repeated(qsizetype(4) << 20);
    QTest::newRow("name") << QStringLiteral("a = %1 / 2").arg(run) << 2;
    QTest::newRow("string") << QStringLiteral("a = '%1' / 2").arg(run) << 2;
    QTest::newRow("template") << QStringLiteral("a = `%1${b}%1` / 2").arg(run) << 2;
    QTest::newRow("regular expression") << QStringLiteral("a = /%1/ / 2").arg(run) << 2;
    QTest::newRow("comment") << QStringLiteral("a = /*%1*/ /b/").arg(run) << -1;
    QTest::newRow("first line") << QStringLiteral("#!%1\na = /b/").arg(run) << -1;
    QTest::newRow("blanks")
        << QStringLiteral("a = b%1/ 2").arg(QStringLiteral(" \n").repeated(run.size())) << -1;
}

void JsTokensTest::holdsLittleOfATokenLongerThanAWindow()
{
    QFETCH(QString, text);
    QFETCH(int, longest);
    const TextWindows windows(text.toUtf8());
    const Tokens tokens(windows);
    const Tokens whole(text);
    qsizetype held = 0;
    std::size_t count = 0;
    for (; tokens.Has(count); ++count) {
        const Token& token = tokens[count];
        QVERIFY(whole.Has(count));
        const Token& expected = whole[count];
        QCOMPARE(token.start, expected.start);
        QCOMPARE(token.end, expected.end);
        QCOMPARE(token.type, expected.type);
        QCOMPARE(token.newlineBefore, expected.newlineBefore);
        QCOMPARE(tokens.Spelling(token), whole.Spelling(expected));
        QCOMPARE(tokens.Content(token), whole.Content(expected));
        held = std::max(held, tokens.HeldText());
    }
    QCOMPARE(count, whole.size());
    if (longest >= 0)
        QCOMPARE(tokens.Spelling(tokens[std::size_t(longest)]).size(), maxSpelledUnits);
    // A few windows and the first units of the token, where the window grew to hold it before.
    QVERIFY2(held < qsizetype(1) << 20, qPrintable(QString::number(held)));
}

QTEST_GUILESS_MAIN(JsTokensTest)
#include "tst_jstokens.moc"
