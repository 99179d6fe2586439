/*
 * Feeds snippets of JavaScript to ScanJavaScript and compares the references it returns with what
 * each row expects. The rows go from import statements through comments, regexes, templates and
 * escapes to what rests on them: which strings look like paths, which are display text, and how a
 * chain of '+' becomes a pattern with '*' for its computed parts. In the lists an item reads as
 * kind, certainty and value, and the expected list is sorted before it is compared. Other tests
 * look at offsets, lines and columns. The last ones deal with size: long or deeply nested inputs,
 * and large texts read in small windows.
 */
#include "describe.h"
#include "gather/scan/javascript.h"
#include "largetext.h"

#include <QtTest>

using namespace Orvanta::Tessary::Tool::Scan;

// A test with a table has a second slot with the suffix _data, which Qt Test calls first. The test
// on multi-line literals has none and runs once on a fixed text.
class JavaScriptScannerTest : public QObject {
    Q_OBJECT

private slots:
    void findsImports_data();
    void findsImports();
    void skipsCommentsAndCodeInStrings_data();
    void skipsCommentsAndCodeInStrings();
    void tellsRegexFromDivision_data();
    void tellsRegexFromDivision();
    void readsTemplateLiterals_data();
    void readsTemplateLiterals();
    void decodesEscapes_data();
    void decodesEscapes();
    void dropsCutOffLiterals_data();
    void dropsCutOffLiterals();
    void keepsPathLikeStringsOnly_data();
    void keepsPathLikeStringsOnly();
    void skipsDisplayText_data();
    void skipsDisplayText();
    void buildsComputedPatterns_data();
    void buildsComputedPatterns();
    void offsetsPointAtValues_data();
    void offsetsPointAtValues();
    void locatesAfterMultiLineLiterals();
    void finishesAdversarialInput_data();
    void finishesAdversarialInput();
    void readsLargeTextsAsShortOnes_data();
    void readsLargeTextsAsShortOnes();
};

// The module column is passed on as the second argument of ScanJavaScript. It decides whether
// .import lines count, while import statements are found in scripts and modules alike.
void JavaScriptScannerTest::findsImports_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("module");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow(".import of a script")
        << QStringLiteral(".import \"f.js\" as X\n") << false
        << QStringList { QStringLiteral("ScriptImport Certain f.js as X") };
    QTest::newRow(".import of a module")
        << QStringLiteral(".import A.B 1.0 as X") << false
        << QStringList { QStringLiteral("ScriptImport Certain A.B 1.0 as X") };
    QTest::newRow(".pragma and two .import lines")
        << QStringLiteral(".pragma library\n.import QtQuick.LocalStorage 2.0 as Sql\n"
                          ".import 'b.js' as B\nfunction f() {}")
        << false
        << QStringList { QStringLiteral("ScriptImport Certain QtQuick.LocalStorage 2.0 as Sql"),
               QStringLiteral("ScriptImport Certain b.js as B") };
    // A .import ends at its line break. The word as on the next line is therefore an ordinary
    // variable and no qualifier, and g.png is an ordinary string.
    QTest::newRow(".import ends with its line")
        << QStringLiteral(".import \"f.js\"\nas = \"g.png\"") << false
        << QStringList { QStringLiteral("ScriptImport Certain f.js"),
               QStringLiteral("String Unverified g.png") };
    // A module has no such directive, so the literal is left as a plain string that merely looks
    // like a path.
    QTest::newRow("a module has no .import lines")
        << QStringLiteral(".import \"f.js\" as X") << true
        << QStringList { QStringLiteral("String Unverified f.js") };
    QTest::newRow("Qt.include") << QStringLiteral("Qt.include(\"f.js\", function(status) {})")
                                << false << QStringList { QStringLiteral("Include Certain f.js") };
    // The unknown dir turns into '*', and the certainty goes from Certain to Computed because the
    // value is now a pattern and no longer a name.
    QTest::newRow("Qt.include of a computed name")
        << QStringLiteral("Qt.include(dir + \"/f.js\")") << false
        << QStringList { QStringLiteral("Include Computed */f.js") };
    QTest::newRow("default import")
        << QStringLiteral("import x from \"./f.mjs\";") << true
        << QStringList { QStringLiteral("ModuleImport Certain ./f.mjs") };
    QTest::newRow("named imports")
        << QStringLiteral("import {a, b as c} from './f.mjs'") << true
        << QStringList { QStringLiteral("ModuleImport Certain ./f.mjs") };
    QTest::newRow("namespace import")
        << QStringLiteral("import * as ns from \"./f.mjs\"") << true
        << QStringList { QStringLiteral("ModuleImport Certain ./f.mjs") };
    QTest::newRow("default and named imports")
        << QStringLiteral("import d, {e} from \"./f.mjs\"") << true
        << QStringList { QStringLiteral("ModuleImport Certain ./f.mjs") };
    QTest::newRow("import for its effects, in a script")
        << QStringLiteral("import \"./f.mjs\"") << false
        << QStringList { QStringLiteral("ModuleImport Certain ./f.mjs") };
    QTest::newRow("export from") << QStringLiteral(
        "export {a} from \"./a.mjs\"\nexport * from \"./b.mjs\"\n"
        "export * as c from './c.mjs'")
                                 << true
                                 << QStringList { QStringLiteral("ModuleImport Certain ./a.mjs"),
                                        QStringLiteral("ModuleImport Certain ./b.mjs"),
                                        QStringLiteral("ModuleImport Certain ./c.mjs") };
    // An export names a module only with a from. Without one the scanner has to go on with
    // ordinary code, where the string of the next statement is found.
    QTest::newRow("export without from")
        << QStringLiteral("export {a, b}\nexport const c = \"c.png\"") << true
        << QStringList { QStringLiteral("String Unverified c.png") };
    QTest::newRow("dynamic import")
        << QStringLiteral("const m = await import(\"./f.mjs\")") << true
        << QStringList { QStringLiteral("ModuleImport Certain ./f.mjs") };
    QTest::newRow("dynamic import of a computed name")
        << QStringLiteral("import(a + \".mjs\").then(f)") << true
        << QStringList { QStringLiteral("ModuleImport Computed *.mjs") };
    // After a dot, import is a property name, so its argument is treated like that of any other
    // method.
    QTest::newRow("import as a property name")
        << QStringLiteral("o.import(\"x.png\")") << false
        << QStringList { QStringLiteral("String Unverified x.png") };
    // Two names without an as or a comma are not valid in a clause. Reading it as an import fails,
    // and the string behind it must still be found as a plain one.
    QTest::newRow("clause that is not an import")
        << QStringLiteral("import {a, b c} \"x.png\"") << true
        << QStringList { QStringLiteral("String Unverified x.png") };
}

// Sorting the expected list lets a row name its references in the order of the text.
void JavaScriptScannerTest::findsImports()
{
    QFETCH(QString, text);
    QFETCH(bool, module);
    QFETCH(QStringList, expected);
    QCOMPARE(Describe(ScanJavaScript(text, module)), Sorted(expected));
}

void JavaScriptScannerTest::skipsCommentsAndCodeInStrings_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("line and block comments")
        << QStringLiteral("// \"a.png\"\n/* 'b.png'\n \"c.png\" */ var d = \"d.png\"")
        << QStringList { QStringLiteral("String Unverified d.png") };
    // The comment openers stand inside strings. Taking either of them for a real comment would
    // hide the strings that follow.
    QTest::newRow("comment opener inside a string")
        << QStringLiteral("var u = \"http://host/x.png\"; var v = 'a/*.png'; var w = \"w.png\"")
        << QStringList { QStringLiteral("String Unverified http://host/x.png"),
               QStringLiteral("String Unverified a/*.png"),
               QStringLiteral("String Unverified w.png") };
    QTest::newRow("quote inside a comment")
        << QStringLiteral("var a = 1 // it's\nvar b = \"b.png\"")
        << QStringList { QStringLiteral("String Unverified b.png") };
    // These strings hold calls and not paths, so they yield neither an include or import nor a
    // plain string.
    QTest::newRow("code inside a string")
        << QStringLiteral("var s = \"Qt.include('x.js')\"; var t = 'import(\"y.mjs\")'")
        << QStringList();
    // The first string holds a blank and so is no path. In the second, the quote of the other kind
    // neither ends the string nor keeps it from counting as a path.
    QTest::newRow("other quote inside a string")
        << QStringLiteral("f('say \"a.png\"', \"it's/b.png\")")
        << QStringList { QStringLiteral("String Unverified it's/b.png") };
    // JavaScript treats a first line that starts with #! as a comment, so the quoted x.png in it
    // is not seen.
    QTest::newRow("hashbang line") << QStringLiteral("#!/usr/bin/env \"x.png\"\n'y.png'")
                                   << QStringList { QStringLiteral("String Unverified y.png") };
}

void JavaScriptScannerTest::skipsCommentsAndCodeInStrings()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QCOMPARE(Describe(ScanJavaScript(text, false)), Sorted(expected));
}

// Whether a '/' divides or opens a regex depends on what stands before it: after a value it
// divides, after an operator, an opening bracket or a keyword such as return it opens a regex. The
// rows place quotes and further slashes so that a wrong choice loses b.png or reports something
// else.
void JavaScriptScannerTest::tellsRegexFromDivision_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    const QStringList b { QStringLiteral("String Unverified b.png") };
    // Read as a division, the slash would leave the quotes to open a string, and qrc:/x would be
    // reported as well.
    QTest::newRow("regex holding quotes")
        << QStringLiteral("var r = /\"qrc:\\/x\"/g; var s = \"b.png\"") << b;
    QTest::newRow("regex holding a comment opener")
        << QStringLiteral("var r = /a\\/\\/\"x.png\"/; var s = \"b.png\"") << b;
    // In a character class a '/' does not end the regex. If it did, the quote after it would open
    // a string that runs to the quote before b.png, and the path would be lost.
    QTest::newRow("slash inside a character class")
        << QStringLiteral("var r = /[/\"]+/; var s = \"b.png\"") << b;
    QTest::newRow("regex after return")
        << QStringLiteral("function f(s) { return /'/.test(s) }\nvar s = \"b.png\"") << b;
    QTest::newRow("regex as an argument")
        << QStringLiteral("s.split(/'/); f(/\"/, \"b.png\")") << b;
    // This '}' closes a block, so a new statement begins and a regex can follow. In the object
    // literal row the '}' closes a value and the slash divides, so the scanner has to tell the two
    // kinds of brace apart.
    QTest::newRow("regex after a block")
        << QStringLiteral("if (x) { y() } /'/.test(s); var s = \"b.png\"") << b;
    QTest::newRow("regex after an operator")
        << QStringLiteral("ok = !/\"/.test(s) && /'/.test(t) || x ? /'/ : /\"/; s = \"b.png\"")
        << b;
    QTest::newRow("regex after typeof and in")
        << QStringLiteral("t = typeof /'/; u = 'a' in /'/; s = \"b.png\"") << b;
    // Two divisions frame the string. If the first slash opened a regex, it would run to the
    // second and swallow b.png. The whole row has to stay on one line for this, since a line break
    // ends a regex.
    QTest::newRow("division after a name")
        << QStringLiteral("var x = a / 2, s = \"b.png\", y = c / 3;") << b;
    QTest::newRow("division after a closing parenthesis")
        << QStringLiteral("var x = (a + b) / 2, s = \"b.png\", y = (c) / 3;") << b;
    QTest::newRow("division after an index")
        << QStringLiteral("var x = a[0] / 2; var s = \"b.png\"; var y = a[1] / 3") << b;
    QTest::newRow("division after a number")
        << QStringLiteral("var x = 10 / 2; var s = \"b.png\"; var y = 4 / 3") << b;
    QTest::newRow("division after an object literal")
        << QStringLiteral("var x = {a: 1} / 2; var s = \"b.png\"; var y = {} / 3") << b;
    // The wrong reading here would be a regex that starts with '=' and ends at the second
    // assignment, with b.png inside it.
    QTest::newRow("division-assignment")
        << QStringLiteral("x /= 2; var s = \"b.png\"; y /= 3") << b;
}

void JavaScriptScannerTest::tellsRegexFromDivision()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QCOMPARE(Describe(ScanJavaScript(text, false)), Sorted(expected));
}

// A substitution becomes '*' in the pattern, and the code in it is scanned as code in its own
// right. One template can therefore give a pattern and further references from its substitutions.
void JavaScriptScannerTest::readsTemplateLiterals_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("no substitution") << QStringLiteral(
        "var s = `img/a.png`") << QStringList { QStringLiteral("String Unverified img/a.png") };
    QTest::newRow("substitution first") << QStringLiteral(
        "var s = `${dir}/x.qml`") << QStringList { QStringLiteral("String Computed */x.qml") };
    QTest::newRow("substitution inside")
        << QStringLiteral("var s = `images/${name}.png`")
        << QStringList { QStringLiteral("String Computed images/*.png") };
    // Two substitutions with no text between them give a single '*', so the pattern does not
    // depend on how many computed parts stand in a row.
    QTest::newRow("adjacent substitutions make one part") << QStringLiteral(
        "var s = `${a}${b}/x.png`") << QStringList { QStringLiteral("String Computed */x.png") };
    // The conditional inside the substitution holds a template and a string. Both are reported for
    // themselves, and to the outer template the whole substitution is just '*'.
    QTest::newRow("template inside a substitution")
        << QStringLiteral("var s = `${a ? `${b}/x.png` : \"y.png\"}/z.qml`")
        << QStringList { QStringLiteral("String Computed */x.png"),
               QStringLiteral("String Unverified y.png"),
               QStringLiteral("String Computed */z.qml") };
    // An inner template is not merged into the one around it, so the two outer patterns end in
    // '*'. Only the innermost has text after its substitution, which gives it the .png.
    QTest::newRow("three templates deep")
        << QStringLiteral("`a/${`b/${`c/${d}.png`}`}`")
        << QStringList { QStringLiteral("String Computed a/*"),
               QStringLiteral("String Computed b/*"), QStringLiteral("String Computed c/*.png") };
    // The '}' in the string must not close the substitution. The pattern starts with '*' even
    // though the substitution holds nothing but a literal.
    QTest::newRow("brace in a string in a substitution")
        << QStringLiteral("var s = `${\"}\"}/x.png`; var t = 't.png'")
        << QStringList { QStringLiteral("String Computed */x.png"),
               QStringLiteral("String Unverified t.png") };
    // The braces of the object nest inside those of the substitution, so only the second '}'
    // closes it.
    QTest::newRow("object literal in a substitution")
        << QStringLiteral("var s = `${ {a: \"b.png\"}.a }/c.qml`")
        << QStringList { QStringLiteral("String Unverified b.png"),
               QStringLiteral("String Computed */c.qml") };
    QTest::newRow("escaped backtick") << QStringLiteral(
        "var s = `a\\`b/c.png`") << QStringList { QStringLiteral("String Unverified a`b/c.png") };
    // The escaped dollar is plain text, which leaves a brace in the value. A string with a brace
    // does not count as a path, so only t.png is reported.
    QTest::newRow("escaped dollar opens no substitution")
        << QStringLiteral("var s = `a\\${b/c.png`; var t = \"t.png\"")
        << QStringList { QStringLiteral("String Unverified t.png") };
    // The backtick belongs to the regex and must not end the template, so regexes have to be
    // recognised inside a substitution too.
    QTest::newRow("regex inside a substitution")
        << QStringLiteral("var s = `${x.replace(/`/g, '')}/y.png`")
        << QStringList { QStringLiteral("String Computed */y.png") };
    // A template takes part in a '+' chain like a string, and its lone substitution becomes the
    // '*' between a/ and .png.
    QTest::newRow("template joined to strings")
        << QStringLiteral("var s = \"a/\" + `${b}` + \".png\"")
        << QStringList { QStringLiteral("String Computed a/*.png") };
}

void JavaScriptScannerTest::readsTemplateLiterals()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QCOMPARE(Describe(ScanJavaScript(text, false)), Sorted(expected));
}

// Every snippet must give exactly one reference, and only its decoded value is compared, not its
// kind or certainty.
void JavaScriptScannerTest::decodesEscapes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("value");

    QTest::newRow("escaped quote")
        << QStringLiteral("'it\\'s/x.png'") << QStringLiteral("it's/x.png");
    QTest::newRow("escaped backslash")
        << QStringLiteral("\"dir\\\\file.png\"") << QStringLiteral("dir\\file.png");
    QTest::newRow("four-digit escape")
        << QStringLiteral("\"\\u0041/b.png\"") << QStringLiteral("A/b.png");
    QTest::newRow("code point escape")
        << QStringLiteral("\"\\u{1F600}/b.png\"") << QString::fromUtf8("\xF0\x9F\x98\x80/b.png");
    QTest::newRow("hex escape") << QStringLiteral("\"\\x41/b.png\"") << QStringLiteral("A/b.png");
    // A backslash before a line break removes both from the value. In the next row the carriage
    // return and line feed count as one break, or a stray line feed would be left in the path.
    QTest::newRow("line continuation")
        << QStringLiteral("\"a/\\\nb.png\"") << QStringLiteral("a/b.png");
    QTest::newRow("line continuation after a carriage return")
        << QStringLiteral("\"a/\\\r\nb.png\"") << QStringLiteral("a/b.png");
    // A backslash before a character that starts no escape is dropped, and the character stays.
    QTest::newRow("needless escape")
        << QStringLiteral("\"\\q/\\w.png\"") << QStringLiteral("q/w.png");
    // JavaScript itself rejects this escape as an error. The scanner reads on and drops only the
    // backslash, as it does for a needless escape.
    QTest::newRow("bad hex escape")
        << QStringLiteral("\"\\xZ/b.png\"") << QStringLiteral("xZ/b.png");
    QTest::newRow("escaped double quote in a certain context")
        << QStringLiteral("Qt.resolvedUrl(\"a\\\"b.qml\")") << QStringLiteral("a\"b.qml");
    QTest::newRow("escape in a template")
        << QStringLiteral("`\\u0041/${b}.png`") << QStringLiteral("A/*.png");
}

void JavaScriptScannerTest::decodesEscapes()
{
    QFETCH(QString, text);
    QFETCH(QString, value);
    const References references = ScanJavaScript(text, false);
    // A failed size check leaves the slot here, so first() is not called on an empty list.
    QCOMPARE(references.size(), 1);
    QCOMPARE(references.first().value, value);
}

// A literal that never ends gives no reference, but complete ones before, after or inside it must
// still be found.
void JavaScriptScannerTest::dropsCutOffLiterals_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("string at the end of the text")
        << QStringLiteral("var s = \"a.png") << QStringList();
    // A string cannot run across an unescaped line break. Ending it there lets the next line be
    // read afresh, where the open quote would otherwise take the rest of the text.
    QTest::newRow("string cut by a line break")
        << QStringLiteral("var s = 'a.png\nvar t = \"t.png\"")
        << QStringList { QStringLiteral("String Unverified t.png") };
    QTest::newRow("escape at the end of the text") << QStringLiteral("'a.png\\") << QStringList();
    QTest::newRow("template at the end of the text")
        << QStringLiteral("var s = `a/b.png") << QStringList();
    // The template is dropped because it never closes. The chain in its substitution is still
    // reported when the text ends: b becomes '*' and joins c.png.
    QTest::newRow("template cut inside a substitution") << QStringLiteral(
        "var s = `a/${b + \"c.png\"") << QStringList { QStringLiteral("String Computed *c.png") };
    QTest::newRow("template cut after a substitution")
        << QStringLiteral("var s = `a/${b}/c.png") << QStringList();
    QTest::newRow("comment at the end of the text")
        << QStringLiteral("var s = \"a.png\" /* \"b.png\"")
        << QStringList { QStringLiteral("String Unverified a.png") };
    // A regex that is not closed ends with its line, and the quote in it must not open a string.
    QTest::newRow("regex cut by a line break")
        << QStringLiteral("var r = /a\"\nvar s = \"s.png\"")
        << QStringList { QStringLiteral("String Unverified s.png") };
    // Closing brackets without an opening one must not upset the tracking of nesting, so the
    // string between them is found as usual.
    QTest::newRow("stray closing brackets") << QStringLiteral(
        "}) ] } \"a.png\" )") << QStringList { QStringLiteral("String Unverified a.png") };
}

void JavaScriptScannerTest::dropsCutOffLiterals()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QCOMPARE(Describe(ScanJavaScript(text, false)), Sorted(expected));
}

// The literal column is the content of a string without its quotes. The rows that pass have a
// slash, a qrc: prefix or a short extension; a blank, markup or a brace rules a string out even
// when it ends like a file name.
void JavaScriptScannerTest::keepsPathLikeStringsOnly_data()
{
    QTest::addColumn<QString>("literal");
    QTest::addColumn<bool>("kept");

    QTest::newRow("extension") << QStringLiteral("a.png") << true;
    QTest::newRow("slash") << QStringLiteral("a/b") << true;
    QTest::newRow("qrc scheme") << QStringLiteral("qrc:icon") << true;
    QTest::newRow("resource prefix") << QStringLiteral(":/icon") << true;
    // The extension woff2 has five characters and still counts. The next row has one more and does
    // not.
    QTest::newRow("five-letter extension") << QStringLiteral("a.woff2") << true;
    QTest::newRow("six-letter extension") << QStringLiteral("a.abcdef") << false;
    QTest::newRow("plain word") << QStringLiteral("hello") << false;
    QTest::newRow("blank inside") << QStringLiteral("a b.png") << false;
    QTest::newRow("markup") << QStringLiteral("<b>a.png</b>") << false;
    QTest::newRow("brace") << QStringLiteral("{a}.png") << false;
    QTest::newRow("empty") << QString() << false;
    // Only digits follow the dot, which makes this a number and not a file name. The version in
    // the next row fails for the same reason.
    QTest::newRow("number") << QStringLiteral("1.25") << false;
    QTest::newRow("version") << QStringLiteral("2.0") << false;
    QTest::newRow("punctuation only") << QStringLiteral("/") << false;
    QTest::newRow("trailing dot") << QStringLiteral("end.") << false;
}

void JavaScriptScannerTest::keepsPathLikeStringsOnly()
{
    QFETCH(QString, literal);
    QFETCH(bool, kept);
    // The literal goes between single quotes as it stands, so a row must not contain a single
    // quote, a backslash or a line break.
    const References references
        = ScanJavaScript(QLatin1String("var s = '") + literal + QLatin1String("';"), false);
    QCOMPARE(references.size(), kept ? 1 : 0);
    // An explicit resource URL is one wherever it stands; any other path-like string may not be.
    const bool explicitUrl
        = literal.startsWith(QLatin1String("qrc:")) || literal.startsWith(QLatin1String(":/"));
    // Only a kept literal has a reference to look at, and the size check above has already made
    // sure that it exists.
    if (kept)
        QCOMPARE(Describe(references.first()),
            QLatin1String(explicitUrl ? "String Certain " : "String Unverified ") + literal);
}

// Strings passed to translation, logging and string functions are text whatever they look like, so
// they are left out. The rows also mark the limits of this rule: how a call is matched by name and
// receiver, and which calls inside it still count.
void JavaScriptScannerTest::skipsDisplayText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("translations") << QStringLiteral(
        "qsTr(\"a/b.png\"); qsTranslate(\"c\", \"x.png\"); qsTrId(\"id.png\");"
        "QT_TR_NOOP(\"a.png\"); QT_TRANSLATE_NOOP(\"c\", \"d/e.png\")")
                                  << QStringList();
    QTest::newRow("console and print")
        << QStringLiteral("console.log(\"a/b.png\"); console.warn('x.png', y); print(\"p.png\")")
        << QStringList();
    QTest::newRow("string operations")
        << QStringLiteral("s.replace(\"a.png\", \"b.png\"); s.endsWith(\".qml\"); s.split(\"/\");"
                          "s.indexOf('x.png'); s.startsWith(\"qrc:/\"); s.includes(\"a/b\");"
                          "s.replaceAll(\"a/\", \"b/\"); s.lastIndexOf(\"/\"); s.match(\"x.js\");"
                          "s.search(\"y.js\"); s.concat(\"/z.png\"); s.padStart(4, \"0.png\");"
                          "s.padEnd(2, \"a/\"); s.localeCompare(\"k.png\")")
        << QStringList();
    // The function f is no display call, but it stands inside one, so its argument is left out as
    // well.
    QTest::newRow("nested calls in display text")
        << QStringLiteral("console.log(\"loading \" + f(\"a.png\"))") << QStringList();
    // Qt.resolvedUrl names a file even when its result is only logged, so it outweighs the display
    // text around it.
    QTest::newRow("certain call inside display text")
        << QStringLiteral("console.log(Qt.resolvedUrl(\"a.qml\"))")
        << QStringList { QStringLiteral("ResolvedUrl Certain a.qml") };
    // Only the arguments are skipped. The string on which replace is called is reported, and as
    // Certain because of its qrc: prefix.
    QTest::newRow("receiver of a string operation")
        << QStringLiteral("\"qrc:/a/b.png\".replace(\"qrc:\", \"\")")
        << QStringList { QStringLiteral("String Certain qrc:/a/b.png") };
    QTest::newRow("arguments of arg") << QStringLiteral("s.arg(\"x.png\")") << QStringList();
    // Without a receiver these names are ordinary functions, which may well take a path, so their
    // arguments are reported.
    QTest::newRow("same names as plain functions")
        << QStringLiteral("replace(\"a.png\"); log(\"b.png\")")
        << QStringList { QStringLiteral("String Unverified a.png"),
               QStringLiteral("String Unverified b.png") };
    // The rule for print runs the other way: as a plain function it marks display text, and after
    // a dot it is an ordinary method.
    QTest::newRow("print as a method") << QStringLiteral("printer.print(\"a.png\")")
                                       << QStringList { QStringLiteral("String Unverified a.png") };
    // The call is matched by its method name, not by what stack is. It counts as the string
    // operation, so Page.qml is not reported.
    QTest::newRow("string replace in a script")
        << QStringLiteral("stack.replace(\"Page.qml\")") << QStringList();
    // In a script these calls give their arguments no kind of their own. Both strings come out
    // only because they look like paths, and so as Unverified.
    QTest::newRow("URL calls are QML's")
        << QStringLiteral("Qt.createComponent(\"Block.qml\"); stack.push(\"Page.qml\")")
        << QStringList { QStringLiteral("String Unverified Block.qml"),
               QStringLiteral("String Unverified Page.qml") };
}

void JavaScriptScannerTest::skipsDisplayText()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QCOMPARE(Describe(ScanJavaScript(text, false)), Sorted(expected));
}

// A chain of '+' is folded into one value: neighbouring literals are joined and each computed
// stretch becomes '*'. A value without '*' stays a plain string, and one with it is marked
// Computed.
void JavaScriptScannerTest::buildsComputedPatterns_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("parts around a name")
        << QStringLiteral("var s = \"images/\" + n + \".png\"")
        << QStringList { QStringLiteral("String Computed images/*.png") };
    QTest::newRow("name first") << QStringLiteral("var s = base + \"/x.qml\";")
                                << QStringList { QStringLiteral("String Computed */x.qml") };
    // A member chain with its calls and indexes is one operand, so model.get(i).dir and a.b[c]
    // give one '*' each. The names inside the brackets add nothing.
    QTest::newRow("parts of a member chain")
        << QStringLiteral("var s = model.get(i).dir + \"/\" + a.b[c] + \".png\"")
        << QStringList { QStringLiteral("String Computed */*.png") };
    // What is left is a slash between two '*', which would fit nearly any path, so nothing is
    // reported.
    QTest::newRow("only punctuation between parts")
        << QStringLiteral("var s = a + \"/\" + b") << QStringList();
    QTest::newRow("not a path") << QStringLiteral("var s = \"Score: \" + n") << QStringList();
    QTest::newRow("literals only") << QStringLiteral("var s = \"a/\" + 'b.png'")
                                   << QStringList { QStringLiteral("String Unverified a/b.png") };
    // The %1 counts as a marker because arg is called on the string, and it becomes '*' just as a
    // computed operand does.
    QTest::newRow("arg markers") << QStringLiteral("var s = \"%1.png\".arg(n)")
                                 << QStringList { QStringLiteral("String Computed *.png") };
    // The L in %L2 asks for a number formatted by locale. It is part of the marker, so it must not
    // be left behind in the pattern.
    QTest::newRow("two arg calls")
        << QStringLiteral("var s = \"icons/%1/%L2.svg\".arg(size).arg(name)")
        << QStringList { QStringLiteral("String Computed icons/*/*.svg") };
    QTest::newRow("arg pattern in a chain")
        << QStringLiteral("var s = dir + \"/%1.png\".arg(n)")
        << QStringList { QStringLiteral("String Computed */*.png") };
    // The product binds tighter than '+', so b * c is a single operand and gives a single '*'.
    QTest::newRow("product inside a chain")
        << QStringLiteral("var s = \"a\" + b * c + \".png\"")
        << QStringList { QStringLiteral("String Computed a*.png") };
    // The conditional in parentheses has two known outcomes. Each is put into the chain in turn,
    // and since no part is unknown, both values stay Unverified and not Computed.
    QTest::newRow("group inside a chain")
        << QStringLiteral("var s = \"icons/\" + (big ? \"large\" : \"small\") + \"/x.png\"")
        << QStringList { QStringLiteral("String Unverified icons/large/x.png"),
               QStringLiteral("String Unverified icons/small/x.png") };
    QTest::newRow("each argument is its own chain")
        << QStringLiteral("f(\"dir/\" + x, \"y.png\", z + \".qml\")")
        << QStringList { QStringLiteral("String Computed dir/*"),
               QStringLiteral("String Unverified y.png"), QStringLiteral("String Computed *.qml") };
    // The comparison is not part of either path, so each side of it is folded on its own.
    QTest::newRow("comparison ends a chain")
        << QStringLiteral("if (a + \".png\" === \"b.png\") {}")
        << QStringList { QStringLiteral("String Computed *.png"),
               QStringLiteral("String Unverified b.png") };
    // No '+' joins the name a to the string on the next line, so the string stands alone. The line
    // after it starts a further chain in the same way.
    QTest::newRow("statements without semicolons")
        << QStringLiteral("var s = a\n\"b.png\"\nt = c + \".qml\"")
        << QStringList { QStringLiteral("String Unverified b.png"),
               QStringLiteral("String Computed *.qml") };
    // The second '+' is a sign that belongs to n, so it adds no further part to the pattern.
    QTest::newRow("unary plus") << QStringLiteral("var s = \"x/\" + +n")
                                << QStringList { QStringLiteral("String Computed x/*") };
    QTest::newRow("resolvedUrl of a chain")
        << QStringLiteral("Qt.resolvedUrl(\"pages/\" + name + \".qml\")")
        << QStringList { QStringLiteral("ResolvedUrl Computed pages/*.qml") };
    // Nothing but '*' would be left, and a pattern without any literal text says nothing about a
    // file.
    QTest::newRow("resolvedUrl of a name alone")
        << QStringLiteral("Qt.resolvedUrl(page)") << QStringList();
    // As a plain string, dir would not pass for a path. As the argument of Qt.resolvedUrl it is a
    // URL in any case, so its look does not matter.
    QTest::newRow("resolvedUrl of a plain word") << QStringLiteral(
        "Qt.resolvedUrl(\"dir\")") << QStringList { QStringLiteral("ResolvedUrl Certain dir") };
}

void JavaScriptScannerTest::buildsComputedPatterns()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QCOMPARE(Describe(ScanJavaScript(text, false)), Sorted(expected));
}

// The column at holds the text with which the value starts, and the test turns it into an offset
// with indexOf. Its first occurrence in the snippet therefore has to be the value itself.
void JavaScriptScannerTest::offsetsPointAtValues_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("at");

    QTest::newRow("string") << QStringLiteral("var s = \"a.png\"") << QStringLiteral("a.png\"");
    QTest::newRow("template") << QStringLiteral("x = `a.png`") << QStringLiteral("a.png`");
    // With a computed operand in front, the offset is that of the first literal text. Here that is
    // 12, and not 4, where base starts.
    QTest::newRow("chain starting with a name")
        << QStringLiteral("x = base + \"/x.qml\"") << QStringLiteral("/x.qml\"");
    // The empty literal at 4 holds no text to point at, so the offset moves on to 17, where /x.qml
    // begins.
    QTest::newRow("chain starting with an empty literal")
        << QStringLiteral("x = \"\" + base + \"/x.qml\"") << QStringLiteral("/x.qml\"");
    QTest::newRow("template starting with a substitution")
        << QStringLiteral("x = `${d}/x.qml`") << QStringLiteral("/x.qml`");
    // The reported value is *.png, but the offset points at the marker as written, which is 5 in
    // this text.
    QTest::newRow("arg pattern") << QStringLiteral("x = '%1.png'.arg(n)")
                                 << QStringLiteral("%1.png");
    QTest::newRow(".import module")
        << QStringLiteral(".import A.B 1.0 as X") << QStringLiteral("A.B");
    QTest::newRow("module import")
        << QStringLiteral("import x from './m.mjs'") << QStringLiteral("./m.mjs");
}

void JavaScriptScannerTest::offsetsPointAtValues()
{
    QFETCH(QString, text);
    QFETCH(QString, at);
    const References references = ScanJavaScript(text, false);
    QCOMPARE(references.size(), 1);
    QCOMPARE(references.first().offset, qsizetype(text.indexOf(at)));
}

// Lines and columns must stay right after literals and comments that span several lines. The
// result is not sorted here, so the test also fixes that references come in the order of the text.
void JavaScriptScannerTest::locatesAfterMultiLineLiterals()
{
    // The first template is no path, but its line break counts. The string on the third line runs
    // on to the fourth, and its position is that of its start, column 10. On the fourth line the
    // substitution fills columns 18 to 21, so the literal text behind it starts at 22, which is
    // where that reference points.
    const QString text = QStringLiteral("var a = `one\n"
                                        "two`;\n"
                                        "var b = \"x/\\\n"
                                        "y.png\"; var c = `${q}/r.png`\n"
                                        "/* \"no.png\"\n"
                                        "*/ var d = 'd.png'");
    References references = ScanJavaScript(text, false);
    // The line and column are read only after this call, which works them out from the text. It
    // changes the references in place, so the list cannot be const.
    Locate(text, references);
    QStringList positions;
    for (const Reference& reference : references) {
        positions.append(QStringLiteral("%1 %2:%3")
                             .arg(reference.value)
                             .arg(reference.line)
                             .arg(reference.column));
    }
    // QCOMPARE is a macro, and commas inside bare braces would split the list into several macro
    // arguments. The parentheses around the braces keep it whole.
    QCOMPARE(positions,
        QStringList({ QStringLiteral("x/y.png 3:10"), QStringLiteral("*/r.png 4:22"),
            QStringLiteral("d.png 6:13") }));
}

// The cost must grow in step with the length, and nesting must not use up the stack: a scan that
// called itself for each open brace would go 100,000 calls deep here. Each row expects a count
// only, since the values themselves can be very long.
void JavaScriptScannerTest::finishesAdversarialInput_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("references");

    // A megabyte of each unit, or a hundred thousand levels of nesting.
    const auto megabyte = [](const QString& unit) { return unit.repeated(1000000 / unit.size()); };
    const int deep = 100000;
    // The unit has five characters, so this is one chain of 200,000 literals and a last one, and
    // all of them must end up in a single reference.
    QTest::newRow("long chain of literals")
        << megabyte(QStringLiteral("\"a/\"+")) + QStringLiteral("\"b\"") << 1;
    QTest::newRow("long chain of names")
        << megabyte(QStringLiteral("x+\"/\"+")) + QStringLiteral("\"b.png\"") << 1;
    QTest::newRow("open braces") << QStringLiteral("{").repeated(deep) << 0;
    QTest::newRow("open calls") << QStringLiteral("f(").repeated(deep) << 0;
    // Every template here is one substitution and nothing else. Its pattern would be a bare '*',
    // so none is reported.
    QTest::newRow("nested substitutions")
        << QStringLiteral("`${").repeated(deep) + QStringLiteral("}`").repeated(deep) << 0;
    QTest::newRow("unclosed substitutions") << QStringLiteral("`a/${").repeated(deep) << 0;
    // Each of the 142,857 words import could start a clause, and none of them is ever completed.
    // Reading on to the end from every one would take about ten billion steps.
    QTest::newRow("failing import clauses")
        << QStringLiteral("import {") + megabyte(QStringLiteral("import,")) << 0;
    QTest::newRow("slashes") << megabyte(QStringLiteral("a/")) + megabyte(QStringLiteral("/x/"))
                             << 0;
    // Each string is cut off by the line break right after its quote, so the scanner has to
    // recover 500,000 times.
    QTest::newRow("cut-off strings") << megabyte(QStringLiteral("'\n")) << 0;
    QTest::newRow("dotted names") << megabyte(QStringLiteral("a.")) << 0;
}

void JavaScriptScannerTest::finishesAdversarialInput()
{
    QFETCH(QString, text);
    QFETCH(int, references);
    QCOMPARE(ScanJavaScript(text, false).size(), references);
}

// A row gives the head, the part and the tail from which LargeText makes its text. What the head
// opens must still be known when the tail closes it, so the rows differ in how much state is
// carried along.
void JavaScriptScannerTest::readsLargeTextsAsShortOnes_data()
{
    QTest::addColumn<QString>("head");
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("tail");

    // Stands for an empty head or tail. The chain below puts 6,000 names and as many '+' between
    // its two literals, so 12,000 tokens belong to a single value.
    const QString none;
    // A chain of more tokens than a chunk holds, so that the window moves on while it is read.
    QTest::newRow("long chain") << none
                                << QStringLiteral("var u = \"a/\" + ")
            + QStringLiteral("x + ").repeated(6000) + QStringLiteral("\"b.png\";\n")
                                << none;
    // Mixes constructs whose meaning depends on what comes later: a method called on a literal,
    // arg markers, a conditional group, an indexed array and a template. The two import forms
    // stand in the head and the tail, so both ends of the text are covered as well.
    QTest::newRow("literals and patterns")
        << QStringLiteral(".import \"lib.js\" as L\n")
        << QStringLiteral("var v = \"c/d.png\".toLowerCase(); var w = \"%1/e.png\".arg(n);\n"
                          "var s = \"f/\" + (c ? \"g.png\" : \"h.png\"); var t = [\"i.png\", "
                          "\"j.png\"][k];\nQt.include(\"inc.js\"); var m = `k/${n}/l.png`;\n")
        << QStringLiteral("import a from \"./a.mjs\";\n");
    // The function body opens in the head and closes only in the tail, so what lies between is
    // read with brackets still open.
    QTest::newRow("in a function called at once")
        << QStringLiteral("(function() {\n") << QStringLiteral("var p = \"m/n.png\";\n")
        << QStringLiteral("})();\n");
    // 300 calls stay open up to the tail. The comma at the end of the part makes each string an
    // argument of its own and no chain.
    QTest::newRow("deep in calls")
        << QStringLiteral("g(").repeated(300) + QStringLiteral("\n")
        << QStringLiteral("\"q/r.png\",\n") << QStringLiteral(")").repeated(300);
}

// The expected list comes from the same scan function, so this test compares ways of reading a
// text. Whether the references themselves are right is left to the tests above.
void JavaScriptScannerTest::readsLargeTextsAsShortOnes()
{
    QFETCH(QString, head);
    QFETCH(QString, part);
    QFETCH(QString, tail);
    // The line a=1 holds no string, so it adds no reference of its own to either list.
    const LargeText large(head, part, tail, QStringLiteral("a=1\n"), 3);
    const auto scan = [](QStringView text) { return ScanJavaScript(text, false); };
    const QStringList expected = large.Expected(scan);
    // Guards against an empty comparison: if the scan found nothing at all, the lists would agree
    // and show nothing.
    QVERIFY(expected.size() >= 5);
    QCOMPARE(large.Found(scan), expected);
    // Read a small window at a time, as the tool reads a large text.
    const auto windowed
        = [](QStringView text) { return ScanJavaScript(TextWindows(text.toUtf8(), 61), false); };
    // The list from the plain scan has to hold here too. The part with literals and patterns is
    // longer than 61 characters, so it does not fit into one window and its statements must still
    // come out whole.
    QCOMPARE(large.Found(windowed), expected);
}

// The scanner needs no GUI, so main gets only a QCoreApplication. The include below brings in the
// generated meta-object code, which needs the class definition above it.
QTEST_GUILESS_MAIN(JavaScriptScannerTest)
#include "tst_javascriptscanner.moc"
