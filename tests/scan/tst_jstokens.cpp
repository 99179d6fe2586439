#include "gather/scan/jslexer.h"

#include <QtTest>

#include <vector>

using namespace Orvanta::Tessary::Tool::Scan::Js;

class JsTokensTest : public QObject {
    Q_OBJECT

private slots:
    void lexesLetGoChunksAgain_data();
    void lexesLetGoChunksAgain();
};

void JsTokensTest::lexesLetGoChunksAgain_data()
{
    QTest::addColumn<QString>("text");

    // Lines whose slashes are divisions or regular expressions, and whose braces are blocks,
    // objects or substitutions, as the tokens before them decide: a chunk lexed again must start
    // from the state that it first started from.
    const QString mixed = QStringLiteral(
        "x = a / b / c; if (y) /re/.test(s); o = { k: `t${ {v: 1}.v }u` }; f(g) / 2;\n");
    const int lines = int(Tokens::chunkSize * (Tokens::heldChunks + 8) / 30);
    QTest::newRow("shallow") << mixed.repeated(lines);
    // Nested deeper than each chunk's start is kept at.
    QTest::newRow("deep") << QStringLiteral("{").repeated(300) + mixed.repeated(lines)
            + QStringLiteral("}").repeated(300);
}

void JsTokensTest::lexesLetGoChunksAgain()
{
    QFETCH(QString, text);
    const Tokens tokens(text);
    std::vector<Token> first;
    for (std::size_t index = 0; tokens.Has(index); ++index) {
        first.push_back(tokens[index]);
        if (index % Tokens::chunkSize == 0)
            tokens.Release(qsizetype(index));
    }
    QVERIFY(first.size() > Tokens::chunkSize * (Tokens::heldChunks + 4));
    QCOMPARE(tokens.size(), first.size());
    const std::size_t window = Tokens::chunkSize * (Tokens::heldChunks + 2);
    QVERIFY(tokens.Held() <= window);
    // A second pass, as the QML scanner makes, lexes them again and lets them go as the first did.
    std::size_t most = 0;
    for (std::size_t index = 0; index < first.size(); ++index) {
        if (tokens[index].start != first[index].start)
            QFAIL(qPrintable(QStringLiteral("token %1 differs in the second pass").arg(index)));
        if (index % Tokens::chunkSize == 0)
            tokens.Release(qsizetype(index));
        most = std::max(most, tokens.Held());
    }
    QVERIFY2(most <= window, qPrintable(QString::number(most)));
    // Backwards, so that every chunk let go is lexed again out of order.
    for (std::size_t index = first.size(); index-- > 0;) {
        const Token& again = tokens.at(index);
        if (again.start != first[index].start || again.end != first[index].end
            || again.type != first[index].type || again.newlineBefore != first[index].newlineBefore
            || again.terminated != first[index].terminated)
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

QTEST_GUILESS_MAIN(JsTokensTest)
#include "tst_jstokens.moc"
