/*
 * Checks which references ScanHtml finds in a page and where it places them. Tests come in pairs:
 * a _data slot fills a table of named rows, and the slot of the same name without the suffix runs
 * once per row, turns the scan result into text and compares it with the row's expectation. Most
 * tests then scan the same text again through DiffersInWindows, which must return an empty string.
 * The rows follow the HTML rules for tags, comments, raw text and character references, and go on
 * to script bodies read as JavaScript and styles read as CSS. The last pair checks only how many
 * references come out of very long inputs.
 */
#include "gather/scan/html.h"
#include "referencestrings.h"
#include "windowed.h"

#include <QtTest>

using namespace Orvanta::Tessary::Tool::Scan;

namespace {

// The word in front names the kind of reference and has to match what Described writes for a URL
// attribute. Rows about script and style content spell out their other kinds in full, such as
// CssUrl bg.png.
QString Attribute(const QString& value)
{
    return QStringLiteral("HtmlAttribute ") + value;
}

// Builds the expected list for rows that hold only attribute references. Sorting lets a row name
// its values in document order: the "kept for the resolver" row lists https, qrc, page and is
// compared as https, page, qrc. A row that writes a plain QStringList gets no sorting, so its
// items must already stand in the compared order.
QStringList Attributes(QStringList values)
{
    // The list came in by value, so prefixing its items in place leaves the caller's list as it
    // was.
    for (QString& value : values)
        value = Attribute(value);
    values.sort();
    return values;
}

} // namespace

// Qt Test finds the tests by name through the meta-object: a private slot is a test, and one that
// ends in _data is not run by itself but called first to fill the table of its partner. Whoever
// renames a test must rename its _data slot as well, since nothing else links the two.
class HtmlScannerTest : public QObject {
    Q_OBJECT

private slots:
    void findsUrlAttributes_data();
    void findsUrlAttributes();
    void skipsWhatNamesNoFile_data();
    void skipsWhatNamesNoFile();
    void decodesCharacterReferences_data();
    void decodesCharacterReferences();
    void splitsSrcset_data();
    void splitsSrcset();
    void skipsTextThatIsNotMarkup_data();
    void skipsTextThatIsNotMarkup();
    void endsScriptsAsBrowsersDo_data();
    void endsScriptsAsBrowsersDo();
    void scansStyleAsCss_data();
    void scansStyleAsCss();
    void dropsTagsCutOffByTheEnd_data();
    void dropsTagsCutOffByTheEnd();
    void pointsAtEachValue_data();
    void pointsAtEachValue();
    void finishesOnAdversarialInput_data();
    void finishesOnAdversarialInput();
};

// Each row is a piece of markup and the values it must yield. The column names and types have to
// agree with the QFETCH lines of the test, which look them up at run time and not when compiling.
void HtmlScannerTest::findsUrlAttributes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("stylesheet link")
        << QStringLiteral("<link rel=\"stylesheet\" href=\"style.css\">")
        << Attributes({ QStringLiteral("style.css") });
    QTest::newRow("script") << QStringLiteral("<script src=\"app.js\"></script>")
                            << Attributes({ QStringLiteral("app.js") });
    QTest::newRow("image") << QStringLiteral("<img src=\"a.png\" alt=\"A\">")
                           << Attributes({ QStringLiteral("a.png") });
    QTest::newRow("anchor") << QStringLiteral("<a href=\"page.html\">next</a>")
                            << Attributes({ QStringLiteral("page.html") });
    QTest::newRow("iframe") << QStringLiteral("<iframe src=\"inner.html\"></iframe>")
                            << Attributes({ QStringLiteral("inner.html") });
    // One element can yield several references: poster and src come from the video tag itself, the
    // third value from the source tag nested in it.
    QTest::newRow("video with poster and sources")
        << QStringLiteral("<video poster=\"p.jpg\" src=\"v.mp4\"><source src=\"v.webm\"></video>")
        << Attributes(
               { QStringLiteral("p.jpg"), QStringLiteral("v.mp4"), QStringLiteral("v.webm") });
    QTest::newRow("audio") << QStringLiteral("<audio src=\"a.ogg\"></audio>")
                           << Attributes({ QStringLiteral("a.ogg") });
    QTest::newRow("embed") << QStringLiteral("<embed src=\"e.svg\">")
                           << Attributes({ QStringLiteral("e.svg") });
    QTest::newRow("base") << QStringLiteral("<base href=\"sub/\">")
                          << Attributes({ QStringLiteral("sub/") });
    // The data attribute counts only on certain elements. The next row puts the same attribute on
    // a div and expects nothing.
    QTest::newRow("object data") << QStringLiteral("<object data=\"o.svg\"></object>")
                                 << Attributes({ QStringLiteral("o.svg") });
    QTest::newRow("data on another element")
        << QStringLiteral("<div data=\"d.svg\"></div>") << QStringList();
    QTest::newRow("svg xlink:href")
        << QStringLiteral("<svg><use xlink:href=\"icons.svg#a\"/></svg>")
        << Attributes({ QStringLiteral("icons.svg#a") });
    // An absolute URL, a qrc URL and one with a fragment all come out whole. Whether they lead to
    // a file is not decided by the scanner.
    QTest::newRow("kept for the resolver")
        << QStringLiteral("<a href=\"https://qt.io/\"></a><img src=\"qrc:/a.png\">"
                          "<a href=\"page.html#part\"></a>")
        << Attributes({ QStringLiteral("https://qt.io/"), QStringLiteral("qrc:/a.png"),
               QStringLiteral("page.html#part") });
    QTest::newRow("single quotes")
        << QStringLiteral("<img src='a b.png'>") << Attributes({ QStringLiteral("a b.png") });
    QTest::newRow("unquoted") << QStringLiteral("<img src=a.png alt=x>")
                              << Attributes({ QStringLiteral("a.png") });
    // A blank ends an unquoted value, so the solidus after it belongs to the tag. In the next row
    // nothing separates the two, and the solidus becomes part of the value.
    QTest::newRow("unquoted before a spaced solidus")
        << QStringLiteral("<img src=a.png />") << Attributes({ QStringLiteral("a.png") });
    QTest::newRow("unquoted takes a solidus that touches it")
        << QStringLiteral("<img src=a.png/>") << Attributes({ QStringLiteral("a.png/") });
    QTest::newRow("blanks around '='")
        << QStringLiteral("<img src = \"a.png\">") << Attributes({ QStringLiteral("a.png") });
    // Blanks, tabs and line breaks around the URL are trimmed before the value is reported.
    QTest::newRow("blanks around the URL")
        << QStringLiteral("<img src=\"  a.png\n\t\">") << Attributes({ QStringLiteral("a.png") });
    QTest::newRow("names in any case")
        << QStringLiteral("<IMG SRC=\"a.png\"><Link HRef='b.css'><OBJECT DATA=c.svg>")
        << Attributes(
               { QStringLiteral("a.png"), QStringLiteral("b.css"), QStringLiteral("c.svg") });
    // HTML keeps the first of two attributes with the same name, and names compare without regard
    // to case, so SRC repeats src.
    QTest::newRow("the first of a repeated attribute") << QStringLiteral(
        "<img src=\"a.png\" SRC=\"b.png\">") << Attributes({ QStringLiteral("a.png") });
    // The first src wins although it has no value. Falling back to the second would report b.png,
    // which a browser does not load for this tag.
    QTest::newRow("an empty first of a repeated attribute")
        << QStringLiteral("<img src src=\"b.png\">") << QStringList();
    // The closing quote ends the value by itself, so src is read as a new attribute name even
    // without a blank before it.
    QTest::newRow("no blank after a quoted value") << QStringLiteral("<img alt=\"x\"src=\"a.png\">")
                                                   << Attributes({ QStringLiteral("a.png") });
    QTest::newRow("other attributes named like a URL one")
        << QStringLiteral("<img data-src=\"a.png\" srcx=\"b.png\" xsrc=\"c.png\">")
        << QStringList();
    // A '>' inside quotes is part of the value. Ending the tag there would lose the src that
    // follows.
    QTest::newRow("a quoted '>' in a value") << QStringLiteral("<img alt=\"a > b\" src=\"a.png\">")
                                             << Attributes({ QStringLiteral("a.png") });
    // The emoji takes four bytes in UTF-8 but two QChars in a QString, while ü and ß take two
    // bytes and one QChar. Lengths differ between the two forms, and the value must still come out
    // whole.
    QTest::newRow("non-ASCII") << QString::fromUtf8("<img src=\"bilder/grüße-😀.png\">")
                               << Attributes({ QString::fromUtf8("bilder/grüße-😀.png") });
    // A start tag needs a letter directly after the '<'. Here a blank or a digit follows, so even
    // the piece that reads like an image with no.png stays plain text.
    QTest::newRow("a '<' that opens no tag")
        << QStringLiteral("1 < 2 <3 < img src=\"no.png\"> <img src=\"a.png\">")
        << Attributes({ QStringLiteral("a.png") });
}

// QCOMPARE leaves the slot when it fails, so the second scan is reached only for a row whose plain
// scan gave the expected list.
void HtmlScannerTest::findsUrlAttributes()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);

    QCOMPARE(Described(ScanHtml(text)), expected);
    // The lambda takes its text as auto, so the same call compiles for whatever form of the text
    // the helper passes in. The returned string doubles as the failure message, and empty means
    // that no difference was found.
    const QString windowed
        = DiffersInWindows(text, [](const auto& text) { return ScanHtml(text); });
    QVERIFY2(windowed.isEmpty(), qPrintable(windowed));
}

// All rows expect an empty list, so the table has no column for it. The values are empty, point
// into the same page, or use a scheme such as mailto that loads no file.
void HtmlScannerTest::skipsWhatNamesNoFile_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << QStringLiteral("<img src=\"\">");
    QTest::newRow("blanks only") << QStringLiteral("<img src=\"  \">");
    QTest::newRow("fragment") << QStringLiteral("<a href=\"#top\">");
    QTest::newRow("javascript") << QStringLiteral("<a href=\"javascript:void(0)\">");
    QTest::newRow("javascript in capitals") << QStringLiteral("<a href=\" JavaScript:go()\">");
    // The reference &#9; decodes to a tab, and browsers drop tabs inside a URL, so what remains is
    // a javascript URL. The value has to be decoded and the tab ignored before the scheme is
    // compared.
    QTest::newRow("javascript broken by a tab")
        << QStringLiteral("<a href=\"java&#9;script:go()\">");
    QTest::newRow("mailto") << QStringLiteral("<a href=\"mailto:a@b.c\">");
    QTest::newRow("tel") << QStringLiteral("<a href=\"tel:+123\">");
    // The scheme matches in capitals too, and the whole data URL is dropped even though image/png
    // in it looks like a path.
    QTest::newRow("data") << QStringLiteral("<img src=\"DATA:image/png;base64,AAAA\">");
    QTest::newRow("valueless") << QStringLiteral("<img src>");
}

void HtmlScannerTest::skipsWhatNamesNoFile()
{
    QFETCH(QString, text);

    QCOMPARE(Described(ScanHtml(text)), QStringList());
    const QString windowed
        = DiffersInWindows(text, [](const auto& text) { return ScanHtml(text); });
    QVERIFY2(windowed.isEmpty(), qPrintable(windowed));
}

// The rows hold an attribute value and its decoded form, not a whole tag, because the test wraps
// the value itself. A value must therefore contain no quote and no '>', which would end it early
// in one of the wrappings.
void HtmlScannerTest::decodesCharacterReferences_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("amp") << QStringLiteral("a.php?x=1&amp;y=2") << QStringLiteral("a.php?x=1&y=2");
    QTest::newRow("decimal") << QStringLiteral("dir&#47;a.png") << QStringLiteral("dir/a.png");
    QTest::newRow("hex") << QStringLiteral("dir&#x2F;a.png") << QStringLiteral("dir/a.png");
    QTest::newRow("hex with capital X")
        << QStringLiteral("dir&#X2f;a.png") << QStringLiteral("dir/a.png");
    // Decimal digits stop at the first character that is not one, so 47 is read and the a stays in
    // the file name. In a hexadecimal reference that a would count as a digit.
    QTest::newRow("numeric without ';'")
        << QStringLiteral("dir&#47a.png") << QStringLiteral("dir/a.png");
    // U+1F600 lies above U+FFFF, so this one reference becomes two QChars, a surrogate pair.
    QTest::newRow("astral") << QStringLiteral("&#x1F600;.png") << QString::fromUtf8("😀.png");
    // HTML reads numeric references from 128 to 159 much like windows-1252 bytes: 150 gives the en
    // dash U+2013 and not the control character of that number.
    QTest::newRow("windows-1252 range")
        << QStringLiteral("a&#150;b.png") << QString::fromUtf8("a–b.png");
    // A number beyond U+10FFFF becomes U+FFFD, in UTF-8 the bytes EF BF BD. This one does not fit
    // into 32 bits either, so it must not wrap around into a valid character. The expected literal
    // is split before the b because b is a hexadecimal digit and would be read as part of the
    // escape.
    QTest::newRow("out of range") << QStringLiteral("a&#99999999999;b.png")
                                  << QString::fromUtf8("a\xEF\xBF\xBD"
                                                       "b.png");
    QTest::newRow("named") << QStringLiteral("caf&eacute;.png") << QString::fromUtf8("café.png");
    QTest::newRow("named ASCII punctuation")
        << QStringLiteral("dir&sol;a&period;png") << QStringLiteral("dir/a.png");
    // Some old names such as amp decode without ';', but in an attribute not when '=', a letter or
    // a digit follows. So the name before a blank becomes an ampersand, while &copy=2 and &ampy=2
    // in the next two rows stay as written, as a query string needs it.
    QTest::newRow("legacy name without ';'")
        << QStringLiteral("a.php?x=1&amp y") << QStringLiteral("a.php?x=1& y");
    QTest::newRow("legacy name before '=' stays")
        << QStringLiteral("a.php?x=1&copy=2") << QStringLiteral("a.php?x=1&copy=2");
    QTest::newRow("legacy name before a letter stays")
        << QStringLiteral("a.php?x=1&ampy=2") << QStringLiteral("a.php?x=1&ampy=2");
    // The name sol is not among those that may go without ';', so the text stays as it is.
    QTest::newRow("modern name needs ';'")
        << QStringLiteral("a&sol b") << QStringLiteral("a&sol b");
    QTest::newRow("unknown name") << QStringLiteral("a&bogus;b") << QStringLiteral("a&bogus;b");
    QTest::newRow("no digits") << QStringLiteral("a&#;b&#x;c") << QStringLiteral("a&#;b&#x;c");
    QTest::newRow("bare ampersand") << QStringLiteral("a & b &") << QStringLiteral("a & b &");
}

// Wraps each value in both kinds of quotes and, where possible, in none, since decoding must not
// depend on the quoting.
void HtmlScannerTest::decodesCharacterReferences()
{
    QFETCH(QString, value);
    QFETCH(QString, expected);

    for (const QChar quote : { QLatin1Char('"'), QLatin1Char('\'') }) {
        const QString text = QStringLiteral("<img src=") + quote + value + quote + QLatin1Char('>');
        QCOMPARE(Described(ScanHtml(text)), QStringList { Attribute(expected) });
    }
    // A blank would end an unquoted value, so a row such as "bare ampersand" can be tested only in
    // quotes.
    if (!value.contains(QLatin1Char(' '))) {
        const QString text = QStringLiteral("<img src=") + value + QLatin1Char('>');
        QCOMPARE(Described(ScanHtml(text)), QStringList { Attribute(expected) });
    }
}

// A srcset is a list of candidates, each a URL with optional descriptors such as 2x or 100w. The
// rows pin down which commas separate candidates, since a comma may also belong to a URL or to a
// descriptor.
void HtmlScannerTest::splitsSrcset_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("densities") << QStringLiteral("<img srcset=\"a.png 1x, b.png 2x\">")
                               << Attributes({ QStringLiteral("a.png"), QStringLiteral("b.png") });
    QTest::newRow("widths without blanks after commas")
        << QStringLiteral("<img srcset=\"a.png 100w,b.png 200w\">")
        << Attributes({ QStringLiteral("a.png"), QStringLiteral("b.png") });
    // Without a descriptor the URL runs up to the blank and takes the comma with it. That trailing
    // comma is then cut off and ends the candidate.
    QTest::newRow("no descriptors")
        << QStringLiteral("<img srcset=\"a.png, b.png\">")
        << Attributes({ QStringLiteral("a.png"), QStringLiteral("b.png") });
    QTest::newRow("leading, doubled and trailing commas")
        << QStringLiteral("<img srcset=\" ,a.png,, b.png 2x,\">")
        << Attributes({ QStringLiteral("a.png"), QStringLiteral("b.png") });
    // A URL ends at a blank and not at a comma, so a comma in its middle stays in it. In the row
    // with 100w the comma follows a descriptor and does separate.
    QTest::newRow("a comma inside a URL") << QStringLiteral("<img srcset=\"a,b.png 1x\">")
                                          << Attributes({ QStringLiteral("a,b.png") });
    // The commas of the data URL stay inside that URL, so the skipped candidate ends only at the
    // comma after 1x, and b.png is read as the next one.
    QTest::newRow("data URL with commas is skipped, the next kept")
        << QStringLiteral("<img srcset=\"data:image/png;base64,AA,BB 1x, b.png 2x\">")
        << Attributes({ QStringLiteral("b.png") });
    // Splitting at the comma inside the parentheses would turn the y after it into a URL of its
    // own.
    QTest::newRow("a comma in parentheses is a descriptor's")
        << QStringLiteral("<img srcset=\"a.png (x, y) 1x, b.png\">")
        << Attributes({ QStringLiteral("a.png"), QStringLiteral("b.png") });
    QTest::newRow("with src") << QStringLiteral("<img src=\"a.png\" srcset=\"a@2x.png 2x\">")
                              << Attributes(
                                     { QStringLiteral("a.png"), QStringLiteral("a@2x.png") });
    QTest::newRow("on source") << QStringLiteral("<picture><source srcset=\"a.webp\"></picture>")
                               << Attributes({ QStringLiteral("a.webp") });
    QTest::newRow("imagesrcset on link")
        << QStringLiteral("<link rel=preload as=image imagesrcset=\"a.png 1x, b.png 2x\">")
        << Attributes({ QStringLiteral("a.png"), QStringLiteral("b.png") });
    QTest::newRow("on another element")
        << QStringLiteral("<div srcset=\"a.png 1x\"></div>") << QStringList();
    // The value is decoded first and split afterwards: &#44; becomes the comma that ends the first
    // candidate.
    QTest::newRow("a referenced comma splits")
        << QStringLiteral("<img srcset=\"a.png 1x&#44;b.png 2x\">")
        << Attributes({ QStringLiteral("a.png"), QStringLiteral("b.png") });
    QTest::newRow("empty") << QStringLiteral("<img srcset=\"\">") << QStringList();
}

void HtmlScannerTest::splitsSrcset()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);

    QCOMPARE(Described(ScanHtml(text)), expected);
    const QString windowed
        = DiffersInWindows(text, [](const auto& text) { return ScanHtml(text); });
    QVERIFY2(windowed.isEmpty(), qPrintable(windowed));
}

void HtmlScannerTest::skipsTextThatIsNotMarkup_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    // The same list serves all rows. Finding after.png shows that the scanner left the skipped
    // part at the right place, and a no.png in the result shows that it left too early. Where the
    // skipped part runs to the end of the text, after.png stands in front of it.
    const QStringList after = Attributes({ QStringLiteral("after.png") });
    QTest::newRow("comment") << QStringLiteral("<!-- <img src=\"no.png\"> --><img src=after.png>")
                             << after;
    // Two dashes followed by a blank do not end a comment, and an extra dash in front of the
    // closing one still lets it end.
    QTest::newRow("comment with dashes inside")
        << QStringLiteral("<!-- a -- b - <img src=no.png> ---><img src=after.png>") << after;
    QTest::newRow("comment closed by --!>")
        << QStringLiteral("<!-- <img src=no.png> --!><img src=after.png>") << after;
    // HTML closes a comment at once when '>' directly follows its opening, or '->' as in the next
    // row. Searching for a full closing mark from there on would swallow the image.
    QTest::newRow("abruptly closed comment") << QStringLiteral("<!--><img src=after.png>") << after;
    QTest::newRow("abruptly closed comment with a dash")
        << QStringLiteral("<!---><img src=after.png>") << after;
    QTest::newRow("doctype") << QStringLiteral("<!DOCTYPE html><img src=after.png>") << after;
    QTest::newRow("processing instruction")
        << QStringLiteral("<?xml version=\"1.0\"?><img src=after.png>") << after;
    // This opens neither a comment nor a doctype, so HTML skips up to the first '>'. That one
    // belongs to the no.png image, which disappears along with it.
    QTest::newRow("bogus comment")
        << QStringLiteral("<!x <img src=no.png><img src=after.png>") << after;
    QTest::newRow("end tag attributes")
        << QStringLiteral("</a href=\"no.png\"><img src=after.png>") << after;
    // Attributes of an end tag follow the same quoting rules, so the '>' in the title does not end
    // it. They are read and then dropped.
    QTest::newRow("end tag with a quoted '>'")
        << QStringLiteral("</a title=\"x>\" href=no.png><img src=after.png>") << after;
    QTest::newRow("title") << QStringLiteral("<title><img src=no.png></title><img src=after.png>")
                           << after;
    QTest::newRow("textarea in capitals")
        << QStringLiteral("<TEXTAREA><img src=no.png></TextArea ><img src=after.png>") << after;
    // The name in the end tag must match as a whole, so textareas leaves the textarea open and
    // no.png is still its text.
    QTest::newRow("textarea not closed by a longer name")
        << QStringLiteral("<textarea></textareas><img src=no.png></textarea><img src=after.png>")
        << after;
    QTest::newRow("iframe content")
        << QStringLiteral("<iframe><img src=no.png></iframe><img src=after.png>") << after;
    QTest::newRow("raw text to the end")
        << QStringLiteral("<img src=after.png><title><img src=no.png>") << after;
    // Nothing ends plaintext, not even its own end tag, so the rest of the input is text.
    QTest::newRow("plaintext") << QStringLiteral(
        "<img src=after.png><plaintext></plaintext><img src=no.png>")
                               << after;
    QTest::newRow("style is not markup")
        << QStringLiteral("<style><img src=no.png></style><img src=after.png>") << after;
}

void HtmlScannerTest::skipsTextThatIsNotMarkup()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);

    QCOMPARE(Described(ScanHtml(text)), expected);
    const QString windowed
        = DiffersInWindows(text, [](const auto& text) { return ScanHtml(text); });
    QVERIFY2(windowed.isEmpty(), qPrintable(windowed));
}

// HTML ends a script body without regard to JavaScript strings. The first matching end tag closes
// it, except where the body has opened a comment and then a nested script tag: there one end tag
// closes only the nested script.
void HtmlScannerTest::endsScriptsAsBrowsersDo_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    const QStringList after = Attributes({ QStringLiteral("after.png") });
    // The body is read as JavaScript. Its first string holds markup and its second is a plain
    // word, so neither counts as a path, and only the image after the script remains.
    QTest::newRow("a body that looks like markup") << QStringLiteral(
        "<script>x = '<img src=\"no.png\">'; y.src=\"x\";</script><img src=after.png>")
                                                   << after;
    QTest::newRow("end tag in capitals")
        << QStringLiteral("<script>a < b</SCRIPT><img src=after.png>") << after;
    QTest::newRow("end tag with blanks and attributes")
        << QStringLiteral("<script>1</script \n foo=\"<x>\"><img src=after.png>") << after;
    // The first end tag closes the script even inside quotes, which makes the image after it real
    // markup.
    QTest::newRow("an end tag inside a string still ends it")
        << QStringLiteral("<script>s = \"</script><img src=after.png>\";</script>") << after;
    QTest::newRow("a longer end tag does not")
        << QStringLiteral("<script>s = \"</scripts><img src=no.png>\";</script><img src=after.png>")
        << after;
    QTest::newRow("a comment in the script does not hide the end")
        << QStringLiteral("<script><!-- x </script><img src=after.png>") << after;
    // The script tag inside the comment makes the first end tag close only that inner script. The
    // body goes on to the second end tag, so no.png is still script text.
    QTest::newRow("a script written inside a comment") << QStringLiteral(
        "<script><!-- document.write('<script>f()</script>'); <img src=no.png>"
        " --></script><img src=after.png>") << after;
    // Once the comment is closed, a later script tag no longer nests, and the first end tag closes
    // the body.
    QTest::newRow("a comment closed before the end tag")
        << QStringLiteral("<script><!-- f() --> <script> </script><img src=after.png>") << after;
    QTest::newRow("the source is still found") << QStringLiteral("<SCRIPT SRC=\"app.js\"></SCRIPT>")
                                               << Attributes({ QStringLiteral("app.js") });
    QTest::newRow("unclosed script")
        << QStringLiteral("<img src=after.png><script>x = '<img src=no.png>'") << after;
    // References from a script carry the kind String and the word unverified, not HtmlAttribute.
    // The path in the line comment is skipped as it is in a JavaScript file.
    QTest::newRow("an inline script's paths, as JavaScript gives them")
        << QStringLiteral("<script>// \"old.png\"\nimg.src = \"pics/a.png\";</script>")
        << QStringList { QStringLiteral("String pics/a.png unverified") };
}

void HtmlScannerTest::endsScriptsAsBrowsersDo()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);

    QCOMPARE(Described(ScanHtml(text)), expected);
    const QString windowed
        = DiffersInWindows(text, [](const auto& text) { return ScanHtml(text); });
    QVERIFY2(windowed.isEmpty(), qPrintable(windowed));
}

void HtmlScannerTest::scansStyleAsCss_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("style element")
        << QStringLiteral("<style>@import \"base.css\"; body { background: url(bg.png) }</style>")
        << QStringList { QStringLiteral("CssImport base.css"), QStringLiteral("CssUrl bg.png") };
    QTest::newRow("style element in capitals")
        << QStringLiteral("<STYLE type=text/css>a { b: url('x.png') }</Style>")
        << QStringList { QStringLiteral("CssUrl x.png") };
    QTest::newRow("unclosed style element") << QStringLiteral("<style>a { b: url(x.png) }")
                                            << QStringList { QStringLiteral("CssUrl x.png") };
    // A style element is raw text, so the reference stays in the URL as written. A style attribute
    // is an ordinary value and is decoded before its CSS is read, as the row with referenced
    // quotes shows.
    QTest::newRow("character references are not decoded in a style element")
        << QStringLiteral("<style>a { b: url(a&amp;b.png) }</style>")
        << QStringList { QStringLiteral("CssUrl a&amp;b.png") };
    QTest::newRow("style attribute") << QStringLiteral("<div style=\"background: url(bg.png)\">")
                                     << QStringList { QStringLiteral("CssUrl bg.png") };
    QTest::newRow("style attribute with referenced quotes")
        << QStringLiteral("<div style=\"background: url(&quot;a b.png&quot;)\">")
        << QStringList { QStringLiteral("CssUrl a b.png") };
    QTest::newRow("style attribute unquoted") << QStringLiteral(
        "<div style=background:url(bg.png)>") << QStringList { QStringLiteral("CssUrl bg.png") };
    // Here url( stands inside a CSS string and is only text.
    QTest::newRow("style attribute with nothing to follow")
        << QStringLiteral("<div style='color: red; content: \"url(x.png)\"'>") << QStringList();
}

void HtmlScannerTest::scansStyleAsCss()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);

    QCOMPARE(Described(ScanHtml(text)), expected);
    const QString windowed
        = DiffersInWindows(text, [](const auto& text) { return ScanHtml(text); });
    QVERIFY2(windowed.isEmpty(), qPrintable(windowed));
}

// Each row ends before its last piece of markup is complete, and an HTML parser throws such a
// piece away. A value that was already complete, as in the first row, must not be reported either.
void HtmlScannerTest::dropsTagsCutOffByTheEnd_data()
{
    QTest::addColumn<QString>("text");

    // The complete image in front shows that only the cut-off tag is lost and not what came before
    // it.
    const QString before = QStringLiteral("<img src=before.png>");
    QTest::newRow("after the value") << before + QStringLiteral("<img src=\"a.png\"");
    QTest::newRow("in a double-quoted value") << before + QStringLiteral("<img src=\"a.png");
    // The '>' lies inside the open quote, so it does not complete the tag.
    QTest::newRow("in a single-quoted value") << before + QStringLiteral("<img src='a.png>");
    QTest::newRow("in an unquoted value") << before + QStringLiteral("<img src=a.png");
    QTest::newRow("after '='") << before + QStringLiteral("<img src=");
    QTest::newRow("in a name") << before + QStringLiteral("<img sr");
    QTest::newRow("in the tag name") << before + QStringLiteral("<im");
    QTest::newRow("a lone '<'") << before + QStringLiteral("<");
    QTest::newRow("after a solidus") << before + QStringLiteral("<img src=a.png /");
    QTest::newRow("in an end tag") << before + QStringLiteral("</a");
    QTest::newRow("in a comment") << before + QStringLiteral("<!-- <img src=a.png>");
    QTest::newRow("in a doctype") << before + QStringLiteral("<!DOCTYPE html");
    QTest::newRow("in a style attribute")
        << before + QStringLiteral("<div style=\"background: url(a.png)");
}

void HtmlScannerTest::dropsTagsCutOffByTheEnd()
{
    QFETCH(QString, text);

    QCOMPARE(Described(ScanHtml(text)), Attributes({ QStringLiteral("before.png") }));
    const QString windowed
        = DiffersInWindows(text, [](const auto& text) { return ScanHtml(text); });
    QVERIFY2(windowed.isEmpty(), qPrintable(windowed));
}

// Each item reads value@line:column, counted from 1, and points at the first character of the
// value after any quote and blanks. On the second line of the first row, two blanks, the tag name
// with its blank and src=" fill columns 1 to 12, so a.png stands at 13.
void HtmlScannerTest::pointsAtEachValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("quoted, unquoted and blank-led")
        << QStringLiteral("<html>\n  <img src=\"a.png\">\n<img\n src=b.png><a href=\"  c.html\">")
        << QStringList { QStringLiteral("a.png@2:13"), QStringLiteral("b.png@4:6"),
               QStringLiteral("c.html@4:23") };
    QTest::newRow("srcset candidates")
        << QStringLiteral("<img srcset=\"a.png 1x,\n  b.png 2x\">")
        << QStringList { QStringLiteral("a.png@1:14"), QStringLiteral("b.png@2:3") };
    // Positions count characters of the text and not of the decoded value. The reference &#97;
    // takes five characters for one, so b stands in column 28, where counting decoded characters
    // would give 24.
    QTest::newRow("after character references")
        << QStringLiteral("<img srcset=\"&#97;.png 1x, b&amp;.png 2x\">")
        << QStringList { QStringLiteral("a.png@1:14"), QStringLiteral("b&.png@1:28") };
    QTest::newRow("style element") << QStringLiteral("<p>\n<style>\n a { b: url( x.png ) }</style>")
                                   << QStringList { QStringLiteral("x.png@3:14") };
    // Three references of six characters each come before x.png and decode to one character each.
    // Without mapping back to the text the position would be 15 columns too small, 26 and not 41.
    QTest::newRow("style attribute after character references")
        << QStringLiteral("<p style=\"a: &quot;&quot;; b: url(&quot;x.png&quot;)\">")
        << QStringList { QStringLiteral("x.png@1:41") };
}

void HtmlScannerTest::pointsAtEachValue()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);

    QCOMPARE(Positions(text, ScanHtml(text)), expected);
    const QString windowed
        = DiffersInWindows(text, [](const auto& text) { return ScanHtml(text); });
    QVERIFY2(windowed.isEmpty(), qPrintable(windowed));
}

// Inputs of around a million characters that tempt a scanner to start over again and again. In the
// first row, searching for a '>' from each of the 500,000 tag openings to the end would take about
// 250 billion steps. No time limit is written here; the scan has to come back with the right
// count.
void HtmlScannerTest::finishesOnAdversarialInput_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("found");

    constexpr int times = 100000;
    QTest::newRow("unclosed tags") << QStringLiteral("<a").repeated(times * 5) << 0;
    QTest::newRow("unclosed tags with blanks") << QStringLiteral("<a ").repeated(times * 4) << 0;
    QTest::newRow("unclosed attributes") << QStringLiteral("<a href=").repeated(times) << 0;
    QTest::newRow("unclosed value")
        << QStringLiteral("<a href=\"") + QString(1 << 20, QLatin1Char('x')) << 0;
    QTest::newRow("comment openings") << QStringLiteral("<!--").repeated(times * 3) << 0;
    QTest::newRow("dashes in a comment")
        << QStringLiteral("<!--") + QStringLiteral("-- -").repeated(times * 3) << 0;
    // Each piece is one letter short of the end tag, so all of them stay part of the script.
    QTest::newRow("end tag openings in a script")
        << QStringLiteral("<script>") + QStringLiteral("</scrip").repeated(times * 2) << 0;
    QTest::newRow("escapes in a script")
        << QStringLiteral("<script>") + QStringLiteral("<!--<script>").repeated(times) << 0;
    QTest::newRow("end tag openings in a title")
        << QStringLiteral("<title>") + QStringLiteral("</titl").repeated(times * 2) << 0;
    // Each '&' starts a reference that fails: one has no digits and the other is no known name.
    // The value stays a single URL, hence the count of 1.
    QTest::newRow("reference openings") << QStringLiteral("<a href=\"")
            + QStringLiteral("&#&am").repeated(times * 2)
            + QStringLiteral("\">") << 1;
    QTest::newRow("many images") << QStringLiteral("<img src=a.png>").repeated(times) << times;
    QTest::newRow("many srcset candidates") << QStringLiteral("<img srcset=\"")
            + QStringLiteral("a.png 1x,").repeated(times)
            + QStringLiteral("\">") << times;
}

void HtmlScannerTest::finishesOnAdversarialInput()
{
    QFETCH(QString, text);
    QFETCH(int, found);

    QCOMPARE(int(ScanHtml(text).size()), found);
}

// Makes a main with a QCoreApplication and no GUI. The .moc file is included below because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(HtmlScannerTest)

#include "tst_htmlscanner.moc"
