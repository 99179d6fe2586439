/*
 * Feeds small qmldir texts to ScanQmldir and compares what it reports with written-out
 * expectations. Rows of a data table each carry a text and its expected result; a test body
 * fetches one row, scans the text and turns the entries into strings through the shared helpers,
 * so that a failure prints readable lines. Apart from the large inputs, texts are also scanned in
 * windows, and the outcome must not depend on where the text is cut. The rows share no state, so
 * they can be run singly or in any order.
 */
#include "gather/scan/qmldir.h"
#include "referencestrings.h"
#include "windowed.h"

#include <QtTest>

using namespace Orvanta::Tessary::Tool::Scan;

class QmldirScannerTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one of the same name plus "_data": that one fills the table
    // first, then the test runs once per row. Renaming one without the other leaves the test
    // without its rows, and QFETCH then finds no data.
    void findsEntries_data();
    void findsEntries();
    void ignoresMalformedLines_data();
    void ignoresMalformedLines();
    void pointsAtEachValue_data();
    void pointsAtEachValue();
    void finishesOnAdversarialInput_data();
    void finishesOnAdversarialInput();
};

void QmldirScannerTest::findsEntries_data()
{
    // The column names and types must match the QFETCH calls in the test, which look them up at
    // run time, so a mismatch is not caught by the compiler.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("module") << QStringLiteral("module A.B\n")
                            << QStringList { QStringLiteral("QmldirModule A.B") };
    QTest::newRow("type") << QStringLiteral("Foo 1.0 Foo.qml")
                          << QStringList { QStringLiteral(
                                 "QmldirType Foo.qml name=Foo version=1.0") };
    // A version may be a single number, and the value is the path as written, folder included,
    // with ".ui.qml" accepted like ".qml".
    QTest::newRow("type in a folder, major version only")
        << QStringLiteral("Foo 2 impl/Foo.ui.qml")
        << QStringList { QStringLiteral("QmldirType impl/Foo.ui.qml name=Foo version=2") };
    QTest::newRow("singleton") << QStringLiteral("singleton Style 1.0 Style.qml")
                               << QStringList { QStringLiteral(
                                      "QmldirType Style.qml name=Style version=1.0 singleton") };
    // The version may be left out after "singleton" or "internal". The described entry then has no
    // "version=" part rather than an empty one.
    QTest::newRow("singleton without version")
        << QStringLiteral("singleton Style Style.qml")
        << QStringList { QStringLiteral("QmldirType Style.qml name=Style singleton") };
    QTest::newRow("internal") << QStringLiteral("internal Private Private.qml")
                              << QStringList { QStringLiteral(
                                     "QmldirType Private.qml name=Private internal") };
    QTest::newRow("internal with version")
        << QStringLiteral("internal Private 6.2 Private.qml")
        << QStringList { QStringLiteral(
               "QmldirType Private.qml name=Private version=6.2 internal") };
    // The expectation lists Bar before Foo although the text has Foo first: described entries are
    // compared in sorted order, so a new row must list its strings sorted too.
    QTest::newRow("type without version")
        << QStringLiteral("Foo Foo.qml\nBar Bar.ui.qml")
        << QStringList { QStringLiteral("QmldirType Bar.ui.qml name=Bar"),
               QStringLiteral("QmldirType Foo.qml name=Foo") };
    // The same three-token shape gives a script instead of a type when the file ends in ".js" or
    // ".mjs"; the extension decides, not a keyword.
    QTest::newRow("script") << QStringLiteral("MathFunctions 2.0 mathfuncs.js")
                            << QStringList { QStringLiteral(
                                   "QmldirScript mathfuncs.js name=MathFunctions version=2.0") };
    QTest::newRow("module script")
        << QStringLiteral("Utils 1.1 utils.mjs")
        << QStringList { QStringLiteral("QmldirScript utils.mjs name=Utils version=1.1") };
    QTest::newRow("plugin") << QStringLiteral("plugin chartsplugin")
                            << QStringList { QStringLiteral("QmldirPlugin chartsplugin") };
    // The path after the plugin name is accepted but not reported: "plugin chartsplugin ../lib"
    // gives the same string as the row without "../lib".
    QTest::newRow("plugin with path")
        << QStringLiteral("plugin chartsplugin ../lib")
        << QStringList { QStringLiteral("QmldirPlugin chartsplugin") };
    // "optional" leaves no trace in the described entry, which equals that of a plain "plugin"
    // line.
    QTest::newRow("optional plugin")
        << QStringLiteral("optional plugin qtquick2plugin")
        << QStringList { QStringLiteral("QmldirPlugin qtquick2plugin") };
    QTest::newRow("optional plugin with path") << QStringLiteral("optional plugin p /opt/lib")
                                               << QStringList { QStringLiteral("QmldirPlugin p") };
    QTest::newRow("typeinfo") << QStringLiteral("typeinfo plugins.qmltypes")
                              << QStringList { QStringLiteral(
                                     "QmldirTypeInfo plugins.qmltypes unverified") };
    QTest::newRow("depends") << QStringLiteral("depends QtQuick 2.0")
                             << QStringList { QStringLiteral("QmldirDepends QtQuick version=2.0") };
    // "auto" stands where a number would and is passed on as the version text. A dependency takes
    // it, whether written with "depends" or "import".
    QTest::newRow("depends auto, as Qt 6 writes it")
        << QStringLiteral("depends QtQuick auto")
        << QStringList { QStringLiteral("QmldirDepends QtQuick version=auto") };
    QTest::newRow("depends without version") << QStringLiteral(
        "depends QtQuick") << QStringList { QStringLiteral("QmldirDepends QtQuick") };
    // "import" and "depends" end as the same kind of entry, so the strings expected here do not
    // tell which keyword was used.
    QTest::newRow("import") << QStringLiteral("import QtQml")
                            << QStringList { QStringLiteral("QmldirDepends QtQml") };
    QTest::newRow("import with version") << QStringLiteral(
        "import QtQml 6.4") << QStringList { QStringLiteral("QmldirDepends QtQml version=6.4") };
    QTest::newRow("import auto") << QStringLiteral(
        "import QtQml auto") << QStringList { QStringLiteral("QmldirDepends QtQml version=auto") };
    QTest::newRow("optional import")
        << QStringLiteral("optional import QtQuick.Controls.Fusion auto")
        << QStringList { QStringLiteral("QmldirDepends QtQuick.Controls.Fusion version=auto") };
    QTest::newRow("default import")
        << QStringLiteral("default import QtQuick.Controls.Basic")
        << QStringList { QStringLiteral("QmldirDepends QtQuick.Controls.Basic") };
    // These lines are well formed but yield no entry, so the expected list is empty. "classname
    // QtQuick2Plugin" must not be taken for a two-token type.
    QTest::newRow("commands with nothing to follow") << QStringLiteral(
        "classname QtQuick2Plugin\ndesignersupported\nstatic\nsystem\n"
        "linktarget Qt6::qtquick2plugin\nprefer :/qt-project.org/imports/QtQuick/\n")
                                                     << QStringList();
    // A comment may be indented, so "# plugin p" after a tab gives nothing, and a line of blanks
    // counts as empty.
    QTest::newRow("comments and blank lines")
        << QStringLiteral("# Foo 1.0 Foo.qml\n\n   \n\t# plugin p\nBar 1.0 Bar.qml\n")
        << QStringList { QStringLiteral("QmldirType Bar.qml name=Bar version=1.0") };
    // A '#' that begins a token ends the line, with or without a blank after it: "#x" is dropped
    // as "# the button" is.
    QTest::newRow("comment after an entry")
        << QStringLiteral("Foo 1.0 Foo.qml # the button\nplugin p #x")
        << QStringList { QStringLiteral("QmldirPlugin p"),
               QStringLiteral("QmldirType Foo.qml name=Foo version=1.0") };
    QTest::newRow("a '#' inside a token is not a comment")
        << QStringLiteral("Foo 1.0 Foo#1.qml")
        << QStringList { QStringLiteral("QmldirType Foo#1.qml name=Foo version=1.0") };
    // The carriage return must not stick to the last token, or the module would be named "A\r".
    // The last line counts even though no newline closes it.
    QTest::newRow("tabs, CRLF and no final newline")
        << QStringLiteral("module\tA\r\nFoo\t 1.0 \tFoo.qml\r\nplugin p")
        << QStringList { QStringLiteral("QmldirModule A"), QStringLiteral("QmldirPlugin p"),
               QStringLiteral("QmldirType Foo.qml name=Foo version=1.0") };
    QTest::newRow("non-ASCII file name")
        << QString::fromUtf8("Grüße 1.0 Grüße.qml")
        << QStringList { QString::fromUtf8("QmldirType Grüße.qml name=Grüße version=1.0") };
    // Eleven lines give eight entries, since "linktarget", "classname" and "prefer" add none. Both
    // Button lines stay, though they name the same file, because their versions differ. The list
    // is written in the order of the text, so Sorted brings it into the order compared.
    QTest::newRow("a Qt 6 module")
        << QStringLiteral("module QtQuick.Controls.Material\n"
                          "linktarget Qt6::qtquickcontrols2materialstyleplugin\n"
                          "plugin qtquickcontrols2materialstyleplugin\n"
                          "classname QtQuickControls2MaterialStylePlugin\n"
                          "typeinfo plugins.qmltypes\n"
                          "import QtQuick.Controls.Basic auto\n"
                          "depends QtQuick auto\n"
                          "prefer :/qt-project.org/imports/QtQuick/Controls/Material/\n"
                          "Button 6.0 Button.qml\n"
                          "Button 2.0 Button.qml\n"
                          "singleton Calendar 6.3 Calendar.qml\n")
        << Sorted({ QStringLiteral("QmldirModule QtQuick.Controls.Material"),
               QStringLiteral("QmldirPlugin qtquickcontrols2materialstyleplugin"),
               QStringLiteral("QmldirTypeInfo plugins.qmltypes unverified"),
               QStringLiteral("QmldirDepends QtQuick.Controls.Basic version=auto"),
               QStringLiteral("QmldirDepends QtQuick version=auto"),
               QStringLiteral("QmldirType Button.qml name=Button version=6.0"),
               QStringLiteral("QmldirType Button.qml name=Button version=2.0"),
               QStringLiteral("QmldirType Calendar.qml name=Calendar version=6.3 singleton") });
}

void QmldirScannerTest::findsEntries()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);

    QCOMPARE(Described(ScanQmldir(text)), expected);
    // DiffersInWindows returns an empty string when the scans agree, and otherwise a text that
    // QVERIFY2 prints as the failure. The lambda is generic so that the helper can call it with
    // whichever text type it scans.
    const QString windowed
        = DiffersInWindows(text, [](const auto& text) { return ScanQmldir(text); });
    QVERIFY2(windowed.isEmpty(), qPrintable(windowed));
}

void QmldirScannerTest::ignoresMalformedLines_data()
{
    // No expected column is needed: whatever the row holds, the test expects the same two
    // neighbouring plugins.
    QTest::addColumn<QString>("text");

    QTest::newRow("type without file") << QStringLiteral("Foo 1.0");
    QTest::newRow("type with a bad version") << QStringLiteral("Foo one Foo.qml");
    // A version is one number or two joined by a dot, so "2" and "1.0" pass while "1.0.0" and "1."
    // make the whole line void.
    QTest::newRow("type with a version of three numbers") << QStringLiteral("Foo 1.0.0 Foo.qml");
    QTest::newRow("type with a trailing dot") << QStringLiteral("Foo 1. Foo.qml");
    // Without a version, only a QML document makes a type: "Foo Foo.qml" is an entry, "Foo Foo.js"
    // is not.
    QTest::newRow("two tokens that are not a document") << QStringLiteral("Foo Foo.js");
    QTest::newRow("type with a token too many") << QStringLiteral("Foo 1.0 Foo.qml Bar.qml");
    QTest::newRow("singleton without file") << QStringLiteral("singleton Style");
    QTest::newRow("singleton with a bad version") << QStringLiteral("singleton Style x Style.qml");
    QTest::newRow("internal without file") << QStringLiteral("internal Private");
    QTest::newRow("module without name") << QStringLiteral("module");
    QTest::newRow("module with two names") << QStringLiteral("module A B");
    QTest::newRow("plugin without name") << QStringLiteral("plugin");
    // One token may follow the plugin name as its path; a second one voids the line instead of
    // being ignored.
    QTest::newRow("plugin with two paths") << QStringLiteral("plugin p a b");
    QTest::newRow("optional alone") << QStringLiteral("optional");
    QTest::newRow("optional plugin without name") << QStringLiteral("optional plugin");
    // "default" is accepted before "import" but not before "plugin", whereas "optional" goes with
    // both.
    QTest::newRow("default plugin") << QStringLiteral("default plugin p");
    QTest::newRow("typeinfo without file") << QStringLiteral("typeinfo");
    QTest::newRow("typeinfo with two files") << QStringLiteral("typeinfo a.qmltypes b.qmltypes");
    QTest::newRow("import without module") << QStringLiteral("import");
    QTest::newRow("import with a bad version") << QStringLiteral("import QtQml latest");
    QTest::newRow("depends with a token too many") << QStringLiteral("depends QtQuick 2.0 x");
    // "Module" is no keyword, so the line is tried as a type, and fails because "A" is not a QML
    // file.
    QTest::newRow("keywords are case-sensitive") << QStringLiteral("Module A\nPlugin p");
    QTest::newRow("a lone word") << QStringLiteral("Foo");
}

void QmldirScannerTest::ignoresMalformedLines()
{
    QFETCH(QString, text);

    // The line before and after show that one bad line costs no other.
    const QString around
        = QStringLiteral("plugin before\n") + text + QStringLiteral("\nplugin after");
    // "after" precedes "before" because the strings are sorted. An extra entry from the bad line
    // would make the list longer and fail here.
    QCOMPARE(Described(ScanQmldir(around)),
        QStringList(
            { QStringLiteral("QmldirPlugin after"), QStringLiteral("QmldirPlugin before") }));
    const QString windowed
        = DiffersInWindows(around, [](const auto& text) { return ScanQmldir(text); });
    QVERIFY2(windowed.isEmpty(), qPrintable(windowed));
}

void QmldirScannerTest::pointsAtEachValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    // Positions are line and column, both from 1, and point at the value, not at the line's start.
    // In the second line two blanks, "Foo", a blank, "1.0" and three blanks fill columns 1 to 12,
    // so "Foo.qml" is at 13. A tab counts as one column: "typeinfo" and its tab take nine, giving
    // 4:10. The empty third line is counted.
    QTest::newRow("one per line") << QStringLiteral(
        "module A.B\n  Foo 1.0   Foo.qml\n\ntypeinfo\tt.qmltypes")
                                  << QStringList { QStringLiteral("A.B@1:8"),
                                         QStringLiteral("Foo.qml@2:13"),
                                         QStringLiteral("t.qmltypes@4:10") };
    QTest::newRow("after CRLF lines and a comment")
        << QStringLiteral("# header\r\nsingleton S 1.0 S.qml\r\noptional plugin p")
        << QStringList { QStringLiteral("S.qml@2:17"), QStringLiteral("p@3:17") };
}

void QmldirScannerTest::pointsAtEachValue()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);

    QCOMPARE(Positions(text, ScanQmldir(text)), expected);
    const QString windowed
        = DiffersInWindows(text, [](const auto& text) { return ScanQmldir(text); });
    QVERIFY2(windowed.isEmpty(), qPrintable(windowed));
}

void QmldirScannerTest::finishesOnAdversarialInput_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("found");

    // An int, as the "found" column is declared, so that it can be streamed into the row directly.
    constexpr int times = 100000;
    // 300000 tokens on one line, 1.2 million characters, form no entry. A scanner that went back
    // over the line for each token would take quadratic time here.
    QTest::newRow("one long line of tokens") << QStringLiteral("Foo ").repeated(times * 3) << 0;
    QTest::newRow("blanks without end") << QString(1 << 20, QLatin1Char(' ')) << 0;
    QTest::newRow("newlines only") << QString(1 << 20, QLatin1Char('\n')) << 0;
    // Identical lines are not merged: 100000 copies must give 100000 entries.
    QTest::newRow("many entries") << QStringLiteral("Foo 1.0 Foo.qml\n").repeated(times) << times;
}

void QmldirScannerTest::finishesOnAdversarialInput()
{
    QFETCH(QString, text);
    QFETCH(int, found);

    // Only the number of entries is compared, since describing and sorting them would add work
    // that is not the scanner's. No time is measured; a scan that slows down badly shows as a test
    // that does not end in reasonable time.
    QCOMPARE(int(ScanQmldir(text).size()), found);
}

// The generated main sets up a core application without a GUI, so the test needs no display. The
// moc output is included after it because the Q_OBJECT class is defined in a source file, not in a
// header.
QTEST_GUILESS_MAIN(QmldirScannerTest)

#include "tst_qmldirscanner.moc"
