#include "gather/scan/css.h"
#include "referencestrings.h"
#include "windowed.h"

#include <QtTest>

using namespace Orvanta::Tessary::Tool::Scan;

namespace {

QString Url(const QString& value)
{
    return QStringLiteral("CssUrl ") + value;
}

QString Import(const QString& value)
{
    return QStringLiteral("CssImport ") + value;
}

QString Qss(const QString& value)
{
    return QStringLiteral("QssUrl ") + value;
}

} // namespace

class CssScannerTest : public QObject {
    Q_OBJECT

private slots:
    void findsUrls_data();
    void findsUrls();
    void decodesEscapes_data();
    void decodesEscapes();
    void findsImports_data();
    void findsImports();
    void skipsWhatNamesNoFile_data();
    void skipsWhatNamesNoFile();
    void recoversFromBrokenTokens_data();
    void recoversFromBrokenTokens();
    void pointsAtEachValue_data();
    void pointsAtEachValue();
    void finishesOnAdversarialInput_data();
    void finishesOnAdversarialInput();
    void readsQtStyleSheets_data();
    void readsQtStyleSheets();
};

void CssScannerTest::findsUrls_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("unquoted") << QStringLiteral("a { background: url(bg.png) }")
                              << QStringList { Url(QStringLiteral("bg.png")) };
    QTest::newRow("unquoted with blanks") << QStringLiteral("a{b:url(  \n bg.png\t )}")
                                          << QStringList { Url(QStringLiteral("bg.png")) };
    QTest::newRow("double quotes") << QStringLiteral("a{b:url(\"a b.png\")}")
                                   << QStringList { Url(QStringLiteral("a b.png")) };
    QTest::newRow("single quotes with blanks")
        << QStringLiteral("a{b:url( 'a.png' )}") << QStringList { Url(QStringLiteral("a.png")) };
    QTest::newRow("in capitals") << QStringLiteral("a{b:URL(a.png) Url(\"b.png\")}")
                                 << QStringList { Url(QStringLiteral("a.png")),
                                        Url(QStringLiteral("b.png")) };
    QTest::newRow("a function name spelt with an escape")
        << QStringLiteral("a{b:u\\72l(a.png)}") << QStringList { Url(QStringLiteral("a.png")) };
    QTest::newRow("several in a declaration")
        << QStringLiteral("a{background:url(a.png),url(b.png) , url('c.png')}")
        << QStringList { Url(QStringLiteral("a.png")), Url(QStringLiteral("b.png")),
               Url(QStringLiteral("c.png")) };
    QTest::newRow("font source without its format")
        << QStringLiteral("@font-face { src: url(font.woff2) format(\"woff2\"), local(\"F\") }")
        << QStringList { Url(QStringLiteral("font.woff2")) };
    QTest::newRow("a comment inside unquoted url() belongs to it") << QStringLiteral(
        "a{b:url(/*x*/a.png)}") << QStringList { Url(QStringLiteral("/*x*/a.png")) };
    QTest::newRow("image-set strings")
        << QStringLiteral("a{b:image-set(\"a.png\" 1x, 'b.png' 2x type(\"image/png\"))}")
        << QStringList { Url(QStringLiteral("a.png")), Url(QStringLiteral("b.png")) };
    QTest::newRow("-webkit-image-set with url()")
        << QStringLiteral("a{b:-webkit-image-set(url(a.png) 1x, url(\"b.png\") 2x, \"c.png\" 3x)}")
        << QStringList { Url(QStringLiteral("a.png")), Url(QStringLiteral("b.png")),
               Url(QStringLiteral("c.png")) };
    QTest::newRow("custom property") << QStringLiteral(":root{--bg:url(bg.png)}")
                                     << QStringList { Url(QStringLiteral("bg.png")) };
    QTest::newRow("kept for the resolver")
        << QStringLiteral("a{b:url(https://qt.io/a.png);c:url(qrc:/b.png);d:url(c.svg#icon)}")
        << QStringList { Url(QStringLiteral("c.svg#icon")),
               Url(QStringLiteral("https://qt.io/a.png")), Url(QStringLiteral("qrc:/b.png")) };
    QTest::newRow("non-ASCII") << QString::fromUtf8("a{b:url(bilder/grüße-😀.png)}")
                               << QStringList { Url(QString::fromUtf8("bilder/grüße-😀.png")) };
}

void CssScannerTest::findsUrls()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);

    QCOMPARE(Described(ScanCss(text)), Sorted(expected));
    const QString windowed = DiffersInWindows(text, [](const auto& text) { return ScanCss(text); });
    QVERIFY2(windowed.isEmpty(), qPrintable(windowed));
}

void CssScannerTest::decodesEscapes_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("expected");

    QTest::newRow("unquoted escaped blank")
        << QStringLiteral("url(a\\ b.png)") << QStringLiteral("a b.png");
    QTest::newRow("unquoted escaped parenthesis")
        << QStringLiteral("url(a\\).png)") << QStringLiteral("a).png");
    QTest::newRow("unquoted hex escape and its blank")
        << QStringLiteral("url(\\26 x.png)") << QStringLiteral("&x.png");
    QTest::newRow("hex escape of six digits still takes a blank")
        << QStringLiteral("url('\\000026 x.png')") << QStringLiteral("&x.png");
    QTest::newRow("a seventh hex digit is text")
        << QStringLiteral("url(\"\\0000261.png\")") << QStringLiteral("&1.png");
    QTest::newRow("hex escape ended by a letter")
        << QStringLiteral("url(\"\\2fx.png\")") << QStringLiteral("/x.png");
    QTest::newRow("hex escape ended by CRLF")
        << QStringLiteral("url(\"\\2f\r\nx.png\")") << QStringLiteral("/x.png");
    QTest::newRow("astral hex escape")
        << QStringLiteral("url(\\1F600.png)") << QString::fromUtf8("😀.png");
    QTest::newRow("invalid code points") << QStringLiteral("url(\"\\0 a\\D800 b\\110000 c\")")
                                         << QString::fromUtf8("\xEF\xBF\xBD"
                                                              "a\xEF\xBF\xBD"
                                                              "b\xEF\xBF\xBD"
                                                              "c");
    QTest::newRow("escaped quote")
        << QStringLiteral("url(\"a\\\"b.png\")") << QStringLiteral("a\"b.png");
    QTest::newRow("other quote inside")
        << QStringLiteral("url(\"it's.png\")") << QStringLiteral("it's.png");
    QTest::newRow("escaped backslash")
        << QStringLiteral("url('a\\\\b.png')") << QStringLiteral("a\\b.png");
    QTest::newRow("escaped newline continues a string")
        << QStringLiteral("url(\"long\\\nname.png\")") << QStringLiteral("longname.png");
    QTest::newRow("escaped CRLF continues a string")
        << QStringLiteral("url('long\\\r\nname.png')") << QStringLiteral("longname.png");
}

void CssScannerTest::decodesEscapes()
{
    QFETCH(QString, url);
    QFETCH(QString, expected);

    QCOMPARE(Described(ScanCss(QStringLiteral("a{b:") + url + QLatin1Char('}'))),
        QStringList { Url(expected) });
}

void CssScannerTest::findsImports_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("string") << QStringLiteral("@import \"base.css\";")
                            << QStringList { Import(QStringLiteral("base.css")) };
    QTest::newRow("single-quoted with media") << QStringLiteral(
        "@import 'print.css' print;") << QStringList { Import(QStringLiteral("print.css")) };
    QTest::newRow("url with media") << QStringLiteral("@import url(x.css) screen;")
                                    << QStringList { Import(QStringLiteral("x.css")) };
    QTest::newRow("quoted url") << QStringLiteral("@import url( \"x.css\" ) layer(base);")
                                << QStringList { Import(QStringLiteral("x.css")) };
    QTest::newRow("in capitals, after a comment") << QStringLiteral(
        "@IMPORT/* why */\n  \"a.css\";") << QStringList { Import(QStringLiteral("a.css")) };
    QTest::newRow("several, then a url")
        << QStringLiteral("@import \"a.css\";\n@import url(b.css);\nbody{background:url(c.png)}")
        << QStringList { Import(QStringLiteral("a.css")), Import(QStringLiteral("b.css")),
               Url(QStringLiteral("c.png")) };
    QTest::newRow("only the first token is the import")
        << QStringLiteral("@import \"a.css\" supports(x: \"y\") url(m.png);")
        << QStringList { Import(QStringLiteral("a.css")), Url(QStringLiteral("m.png")) };
    QTest::newRow("not an import at-rule")
        << QStringLiteral("@imports \"a.css\"; @media \"b.css\" {}") << QStringList();
    QTest::newRow("namespace url is a name")
        << QStringLiteral("@namespace svg url(http://www.w3.org/2000/svg);a{b:url(a.png)}")
        << QStringList { Url(QStringLiteral("a.png")) };
}

void CssScannerTest::findsImports()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);

    QCOMPARE(Described(ScanCss(text)), Sorted(expected));
    const QString windowed = DiffersInWindows(text, [](const auto& text) { return ScanCss(text); });
    QVERIFY2(windowed.isEmpty(), qPrintable(windowed));
}

void CssScannerTest::skipsWhatNamesNoFile_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("data URL") << QStringLiteral("a{b:url(data:image/png;base64,AAAA)}");
    QTest::newRow("quoted data URL in capitals") << QStringLiteral("a{b:url(\"DATA:,x\")}");
    QTest::newRow("fragment only") << QStringLiteral("a{filter:url(#blur)}");
    QTest::newRow("empty") << QStringLiteral("a{b:url()}");
    QTest::newRow("empty string") << QStringLiteral("a{b:url( '' )}");
    QTest::newRow("comment") << QStringLiteral("/* a{b:url(no.png)} @import \"no.css\"; */");
    QTest::newRow("string") << QStringLiteral("a::after{content:\"url(no.png)\"}");
    QTest::newRow("a longer function name") << QStringLiteral("a{b:myurl(no.png) url-x(no.png)}");
    QTest::newRow("a unit named url") << QStringLiteral("a{b:1url(no.png)}");
    QTest::newRow("hash named url") << QStringLiteral("#url(no.png){}");
    QTest::newRow("a blank before the parenthesis") << QStringLiteral("a{b:url (no.png)}");
    QTest::newRow("a string outside url()") << QStringLiteral("a{font-family:\"no.ttf\"}");
    QTest::newRow("an unclosed image-set ends with its rule")
        << QStringLiteral("a{b:image-set(1x;} c{content:\"no.png\"}");
}

void CssScannerTest::skipsWhatNamesNoFile()
{
    QFETCH(QString, text);

    QCOMPARE(Described(ScanCss(text)), QStringList());
    const QString windowed = DiffersInWindows(text, [](const auto& text) { return ScanCss(text); });
    QVERIFY2(windowed.isEmpty(), qPrintable(windowed));
}

void CssScannerTest::recoversFromBrokenTokens_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    const QStringList next { Url(QStringLiteral("next.png")) };
    QTest::newRow("blank inside unquoted url()")
        << QStringLiteral("url(a b.png) url(next.png)") << next;
    QTest::newRow("quote inside unquoted url()")
        << QStringLiteral("url(a\"b) url(next.png)") << next;
    QTest::newRow("parenthesis inside unquoted url()")
        << QStringLiteral("url(a(b) url(next.png)") << next;
    QTest::newRow("control character inside unquoted url()")
        << QStringLiteral("url(a\x01z) url(next.png)") << next;
    QTest::newRow("escaped newline inside unquoted url()")
        << QStringLiteral("url(a\\\nb) url(next.png)") << next;
    QTest::newRow("a broken url() ends at an unescaped parenthesis only")
        << QStringLiteral("url(a b\\) c) url(next.png)") << next;
    QTest::newRow("newline inside a string")
        << QStringLiteral("a{b:url(\"a\nb\") }\nc{d:url(next.png)}") << next;
    QTest::newRow("unclosed string before the next line")
        << QStringLiteral("a{content:\"abc\nurl(next.png)}") << next;
    QTest::newRow("unclosed url() at the end") << QStringLiteral("url(next.png) url(a.png") << next;
    QTest::newRow("unclosed url() with blanks at the end")
        << QStringLiteral("url(next.png) url( a.png  ") << next;
    QTest::newRow("unclosed quoted url() at the end")
        << QStringLiteral("url(next.png) url(\"a.png") << next;
    QTest::newRow("unclosed import string at the end")
        << QStringLiteral("url(next.png) @import \"a.css") << next;
    QTest::newRow("backslash at the end of a string")
        << QStringLiteral("url(next.png) url(\"a\\") << next;
    QTest::newRow("backslash at the end of url()")
        << QStringLiteral("url(next.png) url(a\\") << next;
    QTest::newRow("unclosed comment at the end")
        << QStringLiteral("url(next.png) /* url(a.png)") << next;
    QTest::newRow("a lone backslash") << QStringLiteral("\\\nurl(next.png)") << next;
}

void CssScannerTest::recoversFromBrokenTokens()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);

    QCOMPARE(Described(ScanCss(text)), expected);
    const QString windowed = DiffersInWindows(text, [](const auto& text) { return ScanCss(text); });
    QVERIFY2(windowed.isEmpty(), qPrintable(windowed));
}

void CssScannerTest::pointsAtEachValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("after blanks and quotes")
        << QStringLiteral("@import \"a.css\";\nb {\n  c: url(  d.png ) url('e.png');\n}")
        << QStringList { QStringLiteral("a.css@1:10"), QStringLiteral("d.png@3:12"),
               QStringLiteral("e.png@3:25") };
    QTest::newRow("escapes do not shift what follows")
        << QStringLiteral("a{b:url(\\26 x.png) url(\"\\\"\")\nurl(f.png)}")
        << QStringList { QStringLiteral("&x.png@1:9"), QStringLiteral("\"@1:25"),
               QStringLiteral("f.png@2:5") };
}

void CssScannerTest::pointsAtEachValue()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);

    QCOMPARE(Positions(text, ScanCss(text)), expected);
    const QString windowed = DiffersInWindows(text, [](const auto& text) { return ScanCss(text); });
    QVERIFY2(windowed.isEmpty(), qPrintable(windowed));
}

void CssScannerTest::finishesOnAdversarialInput_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("found");

    constexpr int times = 100000;
    QTest::newRow("url openings") << QStringLiteral("url(").repeated(times * 3) << 0;
    QTest::newRow("unclosed quoted url")
        << QStringLiteral("url(\"") + QString(1 << 20, QLatin1Char('x')) << 0;
    QTest::newRow("unclosed url") << QStringLiteral("url(") + QString(1 << 20, QLatin1Char('x'))
                                  << 0;
    QTest::newRow("comment openings") << QStringLiteral("/*").repeated(times * 5) << 0;
    QTest::newRow("unclosed string")
        << QStringLiteral("\"") + QString(1 << 20, QLatin1Char('x')) << 0;
    QTest::newRow("backslashes") << QString(1 << 20, QLatin1Char('\\')) << 0;
    QTest::newRow("hex escapes") << QStringLiteral("a\\0").repeated(times * 3) << 0;
    QTest::newRow("imports") << QStringLiteral("@import ").repeated(times) << 0;
    QTest::newRow("image-set openings") << QStringLiteral("image-set(").repeated(times) << 0;
    QTest::newRow("many urls") << QStringLiteral("url(a.png)").repeated(times) << times;
}

void CssScannerTest::finishesOnAdversarialInput()
{
    QFETCH(QString, text);
    QFETCH(int, found);

    QCOMPARE(int(ScanCss(text).size()), found);
}

void CssScannerTest::readsQtStyleSheets_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("image of a sub-control in a state")
        << QStringLiteral("QCheckBox::indicator:checked:hover { image: url(:/icons/check.png); }")
        << QStringList { Qss(QStringLiteral(":/icons/check.png")) };
    QTest::newRow("border-image with its slices")
        << QStringLiteral("QSlider::handle { border-image: url(:/h.png) 4 4 4 4 stretch; }")
        << QStringList { Qss(QStringLiteral(":/h.png")) };
    QTest::newRow("background and background-image")
        << QStringLiteral("QWidget { background: #202020 url(qrc:/bg.png) repeat-x; }\n"
                          "QFrame { background-image: url(:/frame.png) }")
        << QStringList { Qss(QStringLiteral("qrc:/bg.png")), Qss(QStringLiteral(":/frame.png")) };
    QTest::newRow("qproperty-icon and qproperty-pixmap")
        << QStringLiteral("QPushButton { qproperty-icon: url(:/i.png); }\n"
                          "QLabel { qproperty-pixmap: url(\":/p.png\") }")
        << QStringList { Qss(QStringLiteral(":/i.png")), Qss(QStringLiteral(":/p.png")) };
    QTest::newRow("quoted, unquoted and with three slashes")
        << QStringLiteral("a { image: url('qrc:///x.png') } b { image: url( :/y.png ) }")
        << QStringList { Qss(QStringLiteral("qrc:///x.png")), Qss(QStringLiteral(":/y.png")) };
    QTest::newRow("disk paths are left to the resolver")
        << QStringLiteral("a { image: url(images/x.png) } b { image: url(/usr/share/y.png) }")
        << QStringList { Qss(QStringLiteral("/usr/share/y.png")),
               Qss(QStringLiteral("images/x.png")) };
    QTest::newRow("comments name nothing") << QStringLiteral(
        "/* a { image: url(:/old.png) } */ b { image: url(:/new.png) }\n/*"
        " url(:/end.png)") << QStringList { Qss(QStringLiteral(":/new.png")) };
    QTest::newRow("an object name that reads url is no function")
        << QStringLiteral("QPushButton#url(x) { image: url(:/a.png) }")
        << QStringList { Qss(QStringLiteral(":/a.png")) };
}

void CssScannerTest::readsQtStyleSheets()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);

    QCOMPARE(Described(ScanQss(text)), Sorted(expected));
    // The same text as CSS gives the same values at the same places.
    const References css = ScanCss(text);
    const References qss = ScanQss(text);
    QCOMPARE(qss.size(), css.size());
    for (qsizetype i = 0; i < qss.size(); ++i) {
        QCOMPARE(qss.at(i).value, css.at(i).value);
        QCOMPARE(qss.at(i).offset, css.at(i).offset);
    }
    const QString windowed = DiffersInWindows(text, [](const auto& text) { return ScanQss(text); });
    QVERIFY2(windowed.isEmpty(), qPrintable(windowed));
}

QTEST_GUILESS_MAIN(CssScannerTest)

#include "tst_cssscanner.moc"
