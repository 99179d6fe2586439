#include "describe.h"
#include "gather/scan/jslexer.h"
#include "gather/scan/qml.h"
#include "largetext.h"
#include "windowed.h"

#include <QtTest>

using namespace Orvanta::Tessary::Tool::Scan;

class QmlScannerTest : public QObject {
    Q_OBJECT

private slots:
    void findsImports_data();
    void findsImports();
    void findsTypes_data();
    void findsTypes();
    void leavesOutNonTypes_data();
    void leavesOutNonTypes();
    void findsPropertyValues_data();
    void findsPropertyValues();
    void findsUrlsInExpressions_data();
    void findsUrlsInExpressions();
    void skipsDisplayText_data();
    void skipsDisplayText();
    void marksIconProperties_data();
    void marksIconProperties();
    void judgesDeclaredTypes_data();
    void judgesDeclaredTypes();
    void resolvesPagesByTheirCallee_data();
    void resolvesPagesByTheirCallee();
    void readsListElementRoles_data();
    void readsListElementRoles();
    void findsUrlArgumentsOfCalls_data();
    void findsUrlArgumentsOfCalls();
    void appliesJavaScriptRules_data();
    void appliesJavaScriptRules();
    void followsDocumentStructure_data();
    void followsDocumentStructure();
    void recordsTheTypedProperty_data();
    void recordsTheTypedProperty();
    void readsDeclarations_data();
    void readsDeclarations();
    void locatesReferences();
    void finishesAdversarialInput_data();
    void finishesAdversarialInput();
    void readsLargeDocumentsAsShortOnes_data();
    void readsLargeDocumentsAsShortOnes();
    void judgesLongTokensByTheirFirstUnits_data();
    void judgesLongTokensByTheirFirstUnits();
};

namespace {

// What the property's name alone makes references of: the bare words that only a declared type
// can make one are the walk's to judge (see recordsTheTypedProperty).
References Judged(const QString& text)
{
    References references = ScanQml(text);
    references.erase(std::remove_if(references.begin(), references.end(),
                         [](const Reference& r) { return r.untyped; }),
        references.end());
    return references;
}

QStringList Scan(const QString& text)
{
    return Describe(Judged(text));
}

// The references other than types, for rows that are about values.
QStringList ScanValues(const QString& text)
{
    References references = Judged(text);
    references.erase(std::remove_if(references.begin(), references.end(),
                         [](const Reference& r) { return r.kind == Kind::Type; }),
        references.end());
    return Describe(references);
}

// "value type property[ untyped]" of each literal that names the object type it is bound in.
QStringList Typed(const QString& text)
{
    QStringList typed;
    for (const Reference& reference : ScanQml(text)) {
        if (reference.objectType.isEmpty())
            continue;
        typed.append(reference.value + QLatin1Char(' ') + reference.objectType + QLatin1Char(' ')
            + reference.property + (reference.untyped ? QStringLiteral(" untyped") : QString()));
    }
    return typed;
}

} // namespace

void QmlScannerTest::findsImports_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("module with a version")
        << QStringLiteral("import QtQuick 2.15\n")
        << QStringList { QStringLiteral("ImportModule Certain QtQuick 2.15") };
    QTest::newRow("qualified module")
        << QStringLiteral("import QtQuick.Controls 2.15 as C")
        << QStringList { QStringLiteral("ImportModule Certain QtQuick.Controls 2.15 as C") };
    QTest::newRow("module without a version")
        << QStringLiteral("import QtQuick\nimport QtQuick.Layouts as L\n")
        << QStringList { QStringLiteral("ImportModule Certain QtQuick"),
               QStringLiteral("ImportModule Certain QtQuick.Layouts as L") };
    QTest::newRow("automatic version") << QStringLiteral(
        "import A.B auto") << QStringList { QStringLiteral("ImportModule Certain A.B auto") };
    QTest::newRow("directory") << QStringLiteral("import \"dir\"")
                               << QStringList { QStringLiteral("ImportDirectory Certain dir") };
    QTest::newRow("qualified directory")
        << QStringLiteral("import \"../common\" as D")
        << QStringList { QStringLiteral("ImportDirectory Certain ../common as D") };
    QTest::newRow("script") << QStringLiteral("import 'file.js' as X")
                            << QStringList { QStringLiteral("ImportScript Certain file.js as X") };
    QTest::newRow("module script")
        << QStringLiteral("import \"lib/m.mjs\" as M")
        << QStringList { QStringLiteral("ImportScript Certain lib/m.mjs as M") };
    QTest::newRow("resource and remote directories")
        << QStringLiteral("import \"qrc:/x\"\nimport \"http://example.com/q\"")
        << QStringList { QStringLiteral("ImportDirectory Certain qrc:/x"),
               QStringLiteral("ImportDirectory Certain http://example.com/q") };
    QTest::newRow("escaped directory name") << QStringLiteral(
        "import \"a\\u0062c\"") << QStringList { QStringLiteral("ImportDirectory Certain abc") };
    QTest::newRow("imports on one line")
        << QStringLiteral("import QtQuick 2.0; import \"js/a.js\" as A")
        << QStringList { QStringLiteral("ImportModule Certain QtQuick 2.0"),
               QStringLiteral("ImportScript Certain js/a.js as A") };
    QTest::newRow("pragmas yield nothing")
        << QStringLiteral("pragma Singleton\npragma ComponentBehavior: Bound\nimport QtQml\n"
                          "QtObject {}")
        << QStringList { QStringLiteral("ImportModule Certain QtQml"),
               QStringLiteral("Type Certain QtObject") };
    QTest::newRow("imports in comments")
        << QStringLiteral("// import \"a\"\n/* import B 1.0 */\nimport C 1.0")
        << QStringList { QStringLiteral("ImportModule Certain C 1.0") };
    QTest::newRow("cut-off directory") << QStringLiteral("import \"dir\nItem {}")
                                       << QStringList { QStringLiteral("Type Certain Item") };
}

void QmlScannerTest::findsImports()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QCOMPARE(Scan(text), Sorted(expected));
}

void QmlScannerTest::findsTypes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    const QString imports = QStringLiteral("import QtQuick 2.15\nimport \"parts\" as D\n");
    const QStringList importRefs { QStringLiteral("ImportModule Certain QtQuick 2.15"),
        QStringLiteral("ImportDirectory Certain parts as D") };
    QTest::newRow("object declarations")
        << imports + QStringLiteral("Item { Rectangle { } D.Foo { } }")
        << importRefs
            + QStringList { QStringLiteral("Type Certain Item"),
                  QStringLiteral("Type Certain Rectangle"), QStringLiteral("Type Certain D.Foo") };
    QTest::newRow("object binding")
        << imports + QStringLiteral("ListView { delegate: Foo { } header: D.Bar {} }")
        << importRefs
            + QStringList { QStringLiteral("Type Certain ListView"),
                  QStringLiteral("Type Certain Foo"), QStringLiteral("Type Certain D.Bar") };
    QTest::newRow("value source") << imports
            + QStringLiteral("Item { NumberAnimation on x { to: 5 } Behavior on opacity { } }")
                                  << importRefs
            + QStringList { QStringLiteral("Type Certain Item"),
                  QStringLiteral("Type Certain NumberAnimation"),
                  QStringLiteral("Type Certain Behavior") };
    QTest::newRow("property types") << imports
            + QStringLiteral("Item {\n property Foo a\n required property D.Bar b\n"
                             " readonly property Baz c: null\n default property list<Qux> d\n"
                             " property int e\n property var f\n}")
                                    << importRefs
            + QStringList { QStringLiteral("Type Certain Item"), QStringLiteral("Type Certain Foo"),
                  QStringLiteral("Type Certain D.Bar"), QStringLiteral("Type Certain Baz"),
                  QStringLiteral("Type Certain Qux") };
    QTest::newRow("signal parameters")
        << imports + QStringLiteral("Item { signal s(Foo a, int b)\n signal t(c: D.Bar, d: real) }")
        << importRefs
            + QStringList { QStringLiteral("Type Certain Item"), QStringLiteral("Type Certain Foo"),
                  QStringLiteral("Type Certain D.Bar") };
    QTest::newRow("function annotations")
        << imports + QStringLiteral("Item { function f(a: Foo, b: int): D.Bar { return a } }")
        << importRefs
            + QStringList { QStringLiteral("Type Certain Item"), QStringLiteral("Type Certain Foo"),
                  QStringLiteral("Type Certain D.Bar") };
    QTest::newRow("attached properties") << imports
            + QStringLiteral("Item {\n Layout.fillWidth: true\n Component.onCompleted: f()\n"
                             " D.Foo.bar: 1\n anchors.fill: parent\n}")
                                         << importRefs
            + QStringList { QStringLiteral("Type Certain Item"),
                  QStringLiteral("Type Certain Layout"), QStringLiteral("Type Certain Component"),
                  QStringLiteral("Type Certain D.Foo") };
    QTest::newRow("attached group")
        << QStringLiteral("Item { Keys.forwardTo { } }")
        << QStringList { QStringLiteral("Type Certain Item"), QStringLiteral("Type Certain Keys") };
    QTest::newRow("qualifiers in expressions") << imports
            + QStringLiteral("Text { horizontalAlignment: Text.AlignHCenter\n"
                             " onClicked: { x = D.Foo.Value; y = Image.Ready } }")
                                               << importRefs
            + QStringList { QStringLiteral("Type Certain Text"),
                  QStringLiteral("Type Certain Text"), QStringLiteral("Type Certain D.Foo"),
                  QStringLiteral("Type Certain Image") };
    QTest::newRow("instanceof and as") << imports
            + QStringLiteral("Item { property bool a: x instanceof Foo\n"
                             " property var b: (y as D.Bar)\n property var c: z as Baz }")
                                       << importRefs
            + QStringList { QStringLiteral("Type Certain Item"), QStringLiteral("Type Certain Foo"),
                  QStringLiteral("Type Certain D.Bar"), QStringLiteral("Type Certain Baz") };
    QTest::newRow("inline component")
        << QStringLiteral("Item { component Big: Rectangle { } Big { } }")
        << QStringList { QStringLiteral("Type Certain Item"),
               QStringLiteral("InlineComponent Certain Big"),
               QStringLiteral("Type Certain Rectangle"), QStringLiteral("Type Certain Big") };
    QTest::newRow("list of objects")
        << QStringLiteral("Item { states: [ State { name: \"a\" }, State { } ] }")
        << QStringList { QStringLiteral("Type Certain Item"), QStringLiteral("Type Certain State"),
               QStringLiteral("Type Certain State") };
    QTest::newRow("non-ASCII type") << QString::fromUtf8("Élément { }")
                                    << QStringList { QString::fromUtf8("Type Certain Élément") };
}

void QmlScannerTest::findsTypes()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QCOMPARE(Scan(text), Sorted(expected));
}

void QmlScannerTest::leavesOutNonTypes_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("engine globals")
        << QStringLiteral("Math.max(a, JSON.parse(s).n, Date.now(), Object.keys(o).length,"
                          "Array.isArray(v), String.fromCharCode(1), Number.MAX_VALUE,"
                          "Promise.resolve(), Qt.rgba(1, 1, 1, 1), XMLHttpRequest.DONE)");
    QTest::newRow("instanceof an engine global") << QStringLiteral("x instanceof Error");
    QTest::newRow("lower-case names") << QStringLiteral("root.width + parent.x + model.Name");
    QTest::newRow("member that starts upper-case") << QStringLiteral("root.Foo.bar");
    QTest::newRow("script qualifier") << QStringLiteral("Util.f(1)");
    QTest::newRow("module qualifier alone") << QStringLiteral("D.make(1)");
    QTest::newRow("upper-case name alone") << QStringLiteral("f(Foo)");
    QTest::newRow("types in strings and comments")
        << QStringLiteral("\"Foo.bar\" + 'Bar {' // Baz.x\n/* Qux.y */");
}

void QmlScannerTest::leavesOutNonTypes()
{
    QFETCH(QString, text);
    const QString document = QStringLiteral("import \"u.js\" as Util\nimport \"d\" as D\n"
                                            "Item {\n    x: ")
        + text + QStringLiteral("\n}");
    QCOMPARE(Scan(document),
        Sorted({ QStringLiteral("ImportScript Certain u.js as Util"),
            QStringLiteral("ImportDirectory Certain d as D"),
            QStringLiteral("Type Certain Item") }));
}

void QmlScannerTest::findsPropertyValues_data()
{
    QTest::addColumn<QString>("members");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("source") << QStringLiteral("source: \"img/logo.png\"")
                            << QStringList { QStringLiteral("Url Certain img/logo.png") };
    QTest::newRow("grouped source")
        << QStringLiteral("icon.source: 'icons/a.svg'")
        << QStringList { QStringLiteral("Url Certain icons/a.svg icon") };
    QTest::newRow("URL-like names without extensions")
        << QStringLiteral("source: \"a\"; url: \"b\"; src: \"c\"; iconSource: \"d\";"
                          "baseUrl: \"e\"; fileURL: \"f\"")
        << QStringList { QStringLiteral("Url Certain a"), QStringLiteral("Url Certain b"),
               QStringLiteral("Url Certain c"), QStringLiteral("Url Certain d icon"),
               QStringLiteral("Url Certain e"), QStringLiteral("Url Certain f") };
    QTest::newRow("url property") << QStringLiteral("property url pic: \"images/pic\"")
                                  << QStringList { QStringLiteral("Url Certain images/pic") };
    QTest::newRow("list of urls") << QStringLiteral("property list<url> pics: [\"a\", 'b.png']")
                                  << QStringList { QStringLiteral("Url Certain a"),
                                         QStringLiteral("Url Certain b.png") };
    QTest::newRow("binding to a url property declared later") << QStringLiteral(
        "pic: \"p\"\nproperty url pic") << QStringList { QStringLiteral("Url Certain p") };
    QTest::newRow("string property")
        << QStringLiteral("property string pic: \"pic.png\"; property string word: \"word\"")
        << QStringList { QStringLiteral("Url Unverified pic.png") };
    QTest::newRow("other property") << QStringLiteral("objectName: \"a.b\"; color: \"red\"")
                                    << QStringList { QStringLiteral("Url Unverified a.b") };
    QTest::newRow("names kept") << QStringLiteral("name: \"face.png\"")
                                << QStringList { QStringLiteral("Url Unverified face.png") };
    QTest::newRow("empty source") << QStringLiteral("source: \"\"") << QStringList();
    QTest::newRow("template literal") << QStringLiteral("source: `img/a.png`")
                                      << QStringList { QStringLiteral("Url Certain img/a.png") };
    QTest::newRow("not URL-like despite the word")
        << QStringLiteral("sourceComponent: \"x\"; resource: \"y\"; Source: \"z\"")
        << QStringList();
    QTest::newRow("cut-off value") << QStringLiteral("source: \"a.png\n") << QStringList();
}

void QmlScannerTest::findsPropertyValues()
{
    QFETCH(QString, members);
    QFETCH(QStringList, expected);
    QCOMPARE(
        ScanValues(QStringLiteral("Item {\n") + members + QStringLiteral("\n}")), Sorted(expected));
}

void QmlScannerTest::marksIconProperties_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("icon type's source")
        << QStringLiteral("Kirigami.Icon { source: \"search\" }")
        << QStringList { QStringLiteral("Url Certain search icon") };
    QTest::newRow("icon item's source")
        << QStringLiteral("PlasmaCore.IconItem { source: \"audio-volume-high\" }")
        << QStringList { QStringLiteral("Url Certain audio-volume-high icon") };
    QTest::newRow("fallback and placeholder")
        << QStringLiteral("Icon { fallback: \"a\"; placeholder: \"b\" }")
        << QStringList { QStringLiteral("Url Certain a icon"),
               QStringLiteral("Url Certain b icon") };
    QTest::newRow("grouped icon name")
        << QStringLiteral("Button { icon.name: \"go-home\" }")
        << QStringList { QStringLiteral("Url Certain go-home icon") };
    QTest::newRow("icon group block")
        << QStringLiteral("Action { icon { name: \"edit\"; source: \"x.svg\" } }")
        << QStringList { QStringLiteral("Url Certain edit icon"),
               QStringLiteral("Url Certain x.svg icon") };
    QTest::newRow("icon groups named as icons")
        << QStringLiteral(
               "Kirigami.GlobalDrawer { handleClosedIcon.source: modal ? null : "
               "\"sidebar-expand-left\"\nhandleOpenIcon { name: \"sidebar-collapse\" } }")
        << QStringList { QStringLiteral("Url Certain sidebar-collapse icon"),
               QStringLiteral("Url Certain sidebar-expand-left icon") };
    QTest::newRow("an image whose id is named as an icon")
        << QStringLiteral("Item { Image { id: statusIcon }\nstatusIcon.source: \"busy\" }")
        << QStringList { QStringLiteral("Url Certain busy") };
    QTest::newRow("icon names by property name")
        << QStringLiteral(
               "ToolButton { iconSource: \"pin\"; iconName: \"a\"; idleIconSource: \"b\" }")
        << QStringList { QStringLiteral("Url Certain a icon"), QStringLiteral("Url Certain b icon"),
               QStringLiteral("Url Certain pin icon") };
    QTest::newRow("both arms of a conditional")
        << QStringLiteral("Icon { source: hovered ? \"window-close\" : \"window-close-symbolic\" }")
        << QStringList { QStringLiteral("Url Certain window-close icon"),
               QStringLiteral("Url Certain window-close-symbolic icon") };
    QTest::newRow("a default") << QStringLiteral("Icon { source: model.icon || \"audio-card\" }")
                               << QStringList { QStringLiteral("Url Certain audio-card icon") };
    QTest::newRow("returns of a bound block")
        << QStringLiteral(
               "Icon { source: { if (a) return \"dialog-ok\"; return \"dialog-error\" } }")
        << QStringList { QStringLiteral("Url Certain dialog-error icon"),
               QStringLiteral("Url Certain dialog-ok icon") };
    QTest::newRow("PropertyChanges on an icon")
        << QStringLiteral(
               "Item { PlasmaCore.IconItem { id: glyph }\n"
               "states: State { PropertyChanges { target: glyph; source: \"shared\" } } }")
        << QStringList { QStringLiteral("Url Certain shared icon") };
    QTest::newRow("PropertyChanges on another type")
        << QStringLiteral("Item { Image { id: picture }\n"
                          "states: State { PropertyChanges { target: picture; source: \"p\" } } }")
        << QStringList { QStringLiteral("Url Certain p") };
    QTest::newRow("an id's icon part") << QStringLiteral(
        "Item { Kirigami.Icon { id: glyph }\nPropertyChanges { glyph.source: \"busy\" } }")
                                       << QStringList { QStringLiteral("Url Certain busy icon") };
    QTest::newRow("alias of an icon's source")
        << QStringLiteral("Item { property alias picture: glyph.source\n"
                          "Kirigami.Icon { id: glyph }\npicture: \"user\" }")
        << QStringList { QStringLiteral("Url Certain user icon") };
    QTest::newRow("another object's property of that name")
        << QStringLiteral("Item { property alias picture: glyph.source\n"
                          "Kirigami.Icon { id: glyph }\nItem { picture: \"user\" } }")
        << QStringList();
    QTest::newRow("an image's source is no icon") << QStringLiteral(
        "Image { source: \"logo\" }") << QStringList { QStringLiteral("Url Certain logo") };
}

void QmlScannerTest::marksIconProperties()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QCOMPARE(ScanValues(text), Sorted(expected));
}

void QmlScannerTest::resolvesPagesByTheirCallee_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("Qt's StackView resolves against the caller")
        << QStringLiteral("Item { StackView { id: stack }\n"
                          "Button { onClicked: stack.push(\"Page.qml\") } }")
        << QStringList { QStringLiteral("Url Certain Page.qml") };
    QTest::newRow("replace on a StackView")
        << QStringLiteral("Item { StackView { id: stack }\n"
                          "Button { onClicked: stack.replace(\"Page.qml\") } }")
        << QStringList { QStringLiteral("Url Certain Page.qml") };
    QTest::newRow("another type's push resolves against its own base")
        << QStringLiteral("Item { Kirigami.PageRow { id: stack }\n"
                          "Button { onClicked: stack.push(\"Page.qml\") } }")
        << QStringList { QStringLiteral("Url Unverified Page.qml") };
    QTest::newRow("a chain of members")
        << QStringLiteral("Item { onClicked: pageStack.layers.push(\"SettingsPage.qml\") }")
        << QStringList { QStringLiteral("Url Unverified SettingsPage.qml") };
}

void QmlScannerTest::resolvesPagesByTheirCallee()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QCOMPARE(ScanValues(text), Sorted(expected));
}

void QmlScannerTest::judgesDeclaredTypes_data()
{
    QTest::addColumn<QString>("members");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("string named like a URL")
        << QStringLiteral("property string activeSource: \"Battery\"") << QStringList();
    QTest::newRow("its later binding")
        << QStringLiteral("property string activeSource\nactiveSource: \"Battery\"")
        << QStringList();
    QTest::newRow("a nested object's property of that name")
        << QStringLiteral("property string source\nLoader { source: \"Page.qml\" }")
        << QStringList { QStringLiteral("Url Certain Page.qml") };
    QTest::newRow("var holding a path")
        << QStringLiteral("property var pictureSource: \"img/a.png\"")
        << QStringList { QStringLiteral("Url Unverified img/a.png") };
    QTest::newRow("explicit URL in a string property")
        << QStringLiteral("property string diffuseMap: \"qrc:/images/jupiter.jpg\"")
        << QStringList { QStringLiteral("Url Certain qrc:/images/jupiter.jpg") };
    QTest::newRow("explicit URL on an unknown property")
        << QStringLiteral("diffuseMap: \":/images/jupiter.jpg\"")
        << QStringList { QStringLiteral("Url Certain :/images/jupiter.jpg") };
    QTest::newRow("explicit URL in a conditional")
        << QStringLiteral("indicator: open ? \":/icons/expanded.svg\" : \":/icons/collapsed.svg\"")
        << QStringList { QStringLiteral("String Certain :/icons/collapsed.svg"),
               QStringLiteral("String Certain :/icons/expanded.svg") };
    QTest::newRow("explicit URL as an argument")
        << QStringLiteral("onClicked: openImage(\"qrc:/images/qt-logo.png\")")
        << QStringList { QStringLiteral("String Certain qrc:/images/qt-logo.png") };
    QTest::newRow("string named like an icon")
        << QStringLiteral("property string overflowIconName: \"overflow-menu\"")
        << QStringList { QStringLiteral("Url Certain overflow-menu icon") };
}

void QmlScannerTest::judgesDeclaredTypes()
{
    QFETCH(QString, members);
    QFETCH(QStringList, expected);
    QCOMPARE(
        ScanValues(QStringLiteral("Item {\n") + members + QStringLiteral("\n}")), Sorted(expected));
}

void QmlScannerTest::findsUrlsInExpressions_data()
{
    QTest::addColumn<QString>("members");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("conditional") << QStringLiteral("source: on ? \"a.png\" : \"b\"")
                                 << QStringList { QStringLiteral("Url Certain a.png"),
                                        QStringLiteral("Url Certain b") };
    QTest::newRow("conditional over lines")
        << QStringLiteral("source: on\n    ? \"a.png\"\n    : \"b.png\"\nwidth: 5")
        << QStringList { QStringLiteral("Url Certain a.png"), QStringLiteral("Url Certain b.png") };
    QTest::newRow("fallback") << QStringLiteral("source: model.icon || \"default.png\"")
                              << QStringList { QStringLiteral("Url Certain default.png") };
    QTest::newRow("parenthesized") << QStringLiteral("source: (big && \"big.png\")")
                                   << QStringList { QStringLiteral("Url Certain big.png") };
    // A conditional of literals is a few values, each judged alone; only a part made at run time
    // makes a pattern.
    QTest::newRow("parts of a path in parentheses")
        << QStringLiteral("source: \"bg-\" + (dark ? \"dark\" : \"light\") + \".png\"")
        << QStringList { QStringLiteral("Url Certain bg-dark.png"),
               QStringLiteral("Url Certain bg-light.png") };
    QTest::newRow("an indexed array of literals")
        << QStringLiteral("source: [\"Text\", \"Image\", \"Link\"][kind] + \"Delegate.qml\"")
        << QStringList { QStringLiteral("Url Certain ImageDelegate.qml"),
               QStringLiteral("Url Certain LinkDelegate.qml"),
               QStringLiteral("Url Certain TextDelegate.qml") };
    QTest::newRow("two sets") << QStringLiteral(
        "source: (a ? \"x\" : \"y\") + \"-\" + [\"1\", \"2\"][i] + \".png\"")
                              << QStringList { QStringLiteral("Url Certain x-1.png"),
                                     QStringLiteral("Url Certain x-2.png"),
                                     QStringLiteral("Url Certain y-1.png"),
                                     QStringLiteral("Url Certain y-2.png") };
    QTest::newRow("a set beside a part made at run time")
        << QStringLiteral("source: (a ? \"x\" : \"y\") + name + \".png\"")
        << QStringList { QStringLiteral("Url Computed *.png") };
    QTest::newRow("a conditional with an open arm")
        << QStringLiteral("source: \"bg-\" + (dark ? name : \"light\") + \".png\"")
        << QStringList { QStringLiteral("Url Computed bg-*.png") };
    QTest::newRow("an array that is not indexed")
        << QStringLiteral("property var pics: [\"a.png\", \"b.png\"].concat(more)")
        << QStringList { QStringLiteral("String Unverified a.png"),
               QStringLiteral("String Unverified b.png") };
    QTest::newRow("icon names in a conditional joined to a suffix")
        << QStringLiteral("Kirigami.Icon { source: (on ? \"media-playback-start\" : "
                          "\"media-playback-pause\") + \"-symbolic\" }")
        << QStringList { QStringLiteral("Url Certain media-playback-pause-symbolic icon"),
               QStringLiteral("Url Certain media-playback-start-symbolic icon") };
    QTest::newRow("returned from a block")
        << QStringLiteral("source: {\n if (a) return \"a.png\"\n return 'b'\n}")
        << QStringList { QStringLiteral("Url Certain a.png"), QStringLiteral("Url Certain b") };
    QTest::newRow("computed") << QStringLiteral("source: base + \"/x.png\"")
                              << QStringList { QStringLiteral("Url Computed */x.png") };
    QTest::newRow("computed in a template")
        << QStringLiteral("source: `images/${name}.png`")
        << QStringList { QStringLiteral("Url Computed images/*.png") };
    QTest::newRow("literals joined") << QStringLiteral("source: \"../a/\" + \"b.png\"")
                                     << QStringList { QStringLiteral("Url Certain ../a/b.png") };
    QTest::newRow("compared string is no URL")
        << QStringLiteral("source: kind == \"round.png\" ? \"r\" : \"s\"")
        << QStringList { QStringLiteral("String Unverified round.png"),
               QStringLiteral("Url Certain r"), QStringLiteral("Url Certain s") };
    QTest::newRow("argument is no URL")
        << QStringLiteral("source: pick(\"x.png\", \"word\")")
        << QStringList { QStringLiteral("String Unverified x.png") };
    QTest::newRow("other property keeps JavaScript rules")
        << QStringLiteral("property string p: on ? \"a.png\" : \"word\"")
        << QStringList { QStringLiteral("String Unverified a.png") };
}

void QmlScannerTest::findsUrlsInExpressions()
{
    QFETCH(QString, members);
    QFETCH(QStringList, expected);
    QCOMPARE(ScanValues(QStringLiteral("Image {\n") + members + QStringLiteral("\n}")),
        Sorted(expected));
}

void QmlScannerTest::skipsDisplayText_data()
{
    QTest::addColumn<QString>("members");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("display properties")
        << QStringLiteral("text: \"a/b.png\"; title: \"x.png\"; placeholderText: \"p.png\";"
                          "description: \"d/e\"; tooltip: \"t.png\"; label: \"l.png\";"
                          "displayText: \"q.png\"; summary: \"s.png\"; subtitle: \"u/v\";"
                          "header: \"h.png\"; statusText: \"k.png\"; windowTitle: \"w.png\"")
        << QStringList();
    QTest::newRow("attached tool tip")
        << QStringLiteral("ToolTip.text: \"a.png\"") << QStringList();
    QTest::newRow("display expression")
        << QStringLiteral("text: on ? \"a.png\" : \"dir/\" + name") << QStringList();
    QTest::newRow("translated value")
        << QStringLiteral("source: qsTr(\"a.png\"); name: qsTranslate(\"c\", \"b.png\")")
        << QStringList();
    QTest::newRow("certain call in display text")
        << QStringLiteral("text: Qt.resolvedUrl(\"a.qml\")")
        << QStringList { QStringLiteral("ResolvedUrl Certain a.qml") };
    QTest::newRow("display property declared")
        << QStringLiteral("property string text: \"a.png\"") << QStringList();
}

void QmlScannerTest::skipsDisplayText()
{
    QFETCH(QString, members);
    QFETCH(QStringList, expected);
    QCOMPARE(ScanValues(QStringLiteral("Button {\n") + members + QStringLiteral("\n}")),
        Sorted(expected));
}

void QmlScannerTest::readsListElementRoles_data()
{
    QTest::addColumn<QString>("roles");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("path-like roles")
        << QStringLiteral("name: \"x\"; icon: \"images/x.png\"")
        << QStringList { QStringLiteral("Url Unverified images/x.png") };
    QTest::newRow("URL-like role") << QStringLiteral("source: \"a.png\"; url: \"word\"")
                                   << QStringList { QStringLiteral("Url Unverified a.png") };
    QTest::newRow("display-like role") << QStringLiteral("text: \"t.png\"")
                                       << QStringList { QStringLiteral("Url Unverified t.png") };
    QTest::newRow("translated role") << QStringLiteral("title: qsTr(\"a.png\")") << QStringList();
}

void QmlScannerTest::readsListElementRoles()
{
    QFETCH(QString, roles);
    QFETCH(QStringList, expected);
    const QString text = QStringLiteral("ListModel {\n    ListElement { ") + roles
        + QStringLiteral(" }\n}\nImage { source: \"after.png\" }");
    QCOMPARE(ScanValues(text), Sorted(expected << QStringLiteral("Url Certain after.png")));
}

void QmlScannerTest::findsUrlArgumentsOfCalls_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("createComponent") << QStringLiteral("Qt.createComponent(\"X.qml\")")
                                     << QStringList { QStringLiteral("Url Certain X.qml") };
    QTest::newRow("setSource") << QStringLiteral("loader.setSource(\"x.qml\", { \"a\": 1 })")
                               << QStringList { QStringLiteral("Url Certain x.qml") };
    // The callee's type is unknown here, and so is the base it resolves against.
    QTest::newRow("push of a page") << QStringLiteral("stack.push(\"Page.qml\")")
                                    << QStringList { QStringLiteral("Url Unverified Page.qml") };
    QTest::newRow("push of a computed page")
        << QStringLiteral("stack.push(\"pages/\" + name + \".qml\")")
        << QStringList { QStringLiteral("Url Computed pages/*.qml") };
    QTest::newRow("push of something else") << QStringLiteral(
        "list.push(\"a.png\")") << QStringList { QStringLiteral("String Unverified a.png") };
    QTest::newRow("replace with a page") << QStringLiteral(
        "stack.replace(\"Page.qml\")") << QStringList { QStringLiteral("Url Unverified Page.qml") };
    QTest::newRow("createComponent of a module's type")
        << QStringLiteral("Qt.createComponent(\"org.example.app\", \"SettingsPage\")")
        << QStringList { QStringLiteral(
               "ModuleComponent Certain org.example.app as SettingsPage") };
    QTest::newRow("createComponent of a module's type, with a mode")
        << QStringLiteral(
               "Qt.createComponent('org.example.app', 'Page', Component.Asynchronous, root)")
        << QStringList { QStringLiteral("ModuleComponent Certain org.example.app as Page") };
    QTest::newRow("createComponent of a computed type")
        << QStringLiteral("Qt.createComponent(\"org.example.app\", name)")
        << QStringList { QStringLiteral("ModuleComponent Certain org.example.app") };
    QTest::newRow("createComponent of a file, with a mode")
        << QStringLiteral("Qt.createComponent(\"Page.qml\", Component.Asynchronous)")
        << QStringList { QStringLiteral("Url Certain Page.qml") };
    QTest::newRow("createComponent of a computed file")
        << QStringLiteral("Qt.createComponent(\"pages/\" + name + \".qml\")")
        << QStringList { QStringLiteral("Url Computed pages/*.qml") };
    QTest::newRow("replace of strings")
        << QStringLiteral("s.replace(\".qml\", \"\"); s.replace(\"a.png\", \"b.qml\")")
        << QStringList();
    QTest::newRow("openUrlExternally")
        << QStringLiteral("Qt.openUrlExternally(\"http://example.com/a.html\")") << QStringList();
    QTest::newRow("XMLHttpRequest.open") << QStringLiteral("xhr.open(\"GET\", \"data.json\")")
                                         << QStringList { QStringLiteral("Url Certain data.json") };
    QTest::newRow("other open") << QStringLiteral("db.open(\"a\", \"b.db\")")
                                << QStringList { QStringLiteral("String Unverified b.db") };
    QTest::newRow("resolvedUrl") << QStringLiteral("Qt.resolvedUrl(\"x.qml\")")
                                 << QStringList { QStringLiteral("ResolvedUrl Certain x.qml") };
    QTest::newRow("resolvedUrl of a computed name")
        << QStringLiteral("Qt.resolvedUrl(dir + \"/x.qml\")")
        << QStringList { QStringLiteral("ResolvedUrl Computed */x.qml") };
    QTest::newRow("other function") << QStringLiteral("foo(\"a.png\")")
                                    << QStringList { QStringLiteral("String Unverified a.png") };
}

void QmlScannerTest::findsUrlArgumentsOfCalls()
{
    QFETCH(QString, code);
    QFETCH(QStringList, expected);
    QCOMPARE(ScanValues(QStringLiteral("Item {\n    onClicked: {\n        ") + code
                 + QStringLiteral("\n    }\n}")),
        Sorted(expected));
}

void QmlScannerTest::appliesJavaScriptRules_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("comments in a handler")
        << QStringLiteral("Item { onClicked: { var s = \"a.png\" // \"b.png\"\n /* 'c.png' */ } }")
        << QStringList { QStringLiteral("String Unverified a.png") };
    QTest::newRow("regex in a binding") << QStringLiteral(
        "Item { property bool ok: /\"x.png\"/.test(s)\n property string p: \"p.png\" }")
                                        << QStringList { QStringLiteral("Url Unverified p.png") };
    QTest::newRow("function body") << QStringLiteral("Item { function f() { return \"x/y.png\" } }")
                                   << QStringList { QStringLiteral("String Unverified x/y.png") };
    QTest::newRow("Qt.include in a function")
        << QStringLiteral("Item { function f() { Qt.include(\"lib.js\") } }")
        << QStringList { QStringLiteral("Include Certain lib.js") };
    QTest::newRow("computed in a handler")
        << QStringLiteral("Item { onClicked: img.source = \"icons/\" + n + \".png\" }")
        << QStringList { QStringLiteral("String Computed icons/*.png") };
    QTest::newRow("arrow handler")
        << QStringLiteral("Item { onPressed: (e) => { load(`${dir}/x.qml`) } }")
        << QStringList { QStringLiteral("String Computed */x.qml") };
    QTest::newRow("array value") << QStringLiteral("Item { model: [\"a.png\", \"word\", 'b/c'] }")
                                 << QStringList { QStringLiteral("String Unverified a.png"),
                                        QStringLiteral("String Unverified b/c") };
    QTest::newRow("braces inside strings")
        << QStringLiteral("Item { property string a: \"}\"\n property string b: 'x.png'\n"
                          " property url c: \"{\" }")
        << QStringList { QStringLiteral("Url Unverified x.png"), QStringLiteral("Url Certain {") };
}

void QmlScannerTest::appliesJavaScriptRules()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QCOMPARE(ScanValues(text), Sorted(expected));
}

void QmlScannerTest::followsDocumentStructure_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("binding ends at its line")
        << QStringLiteral("Item {\n x: width\n Image { source: \"a.png\" }\n}")
        << QStringList { QStringLiteral("Type Certain Item"), QStringLiteral("Type Certain Image"),
               QStringLiteral("Url Certain a.png") };
    QTest::newRow("binding goes on after an operator")
        << QStringLiteral("Item {\n source: base +\n \"/a.png\"\n}")
        << QStringList { QStringLiteral("Type Certain Item"),
               QStringLiteral("Url Computed */a.png") };
    QTest::newRow("else on its own line")
        << QStringLiteral("Text {\n text: if (x) \"a.png\"\n else \"b/c.png\"\n Rectangle {}\n}")
        << QStringList { QStringLiteral("Type Certain Text"),
               QStringLiteral("Type Certain Rectangle") };
    QTest::newRow("members after an enum")
        << QStringLiteral("Item {\n enum Color { Red, Green = 2 }\n Image { source: 'a.png' } }")
        << QStringList { QStringLiteral("Type Certain Item"), QStringLiteral("Type Certain Image"),
               QStringLiteral("Url Certain a.png") };
    QTest::newRow("keywords as property names")
        << QStringLiteral("PropertyAnimation { property: \"x.png\"; signal: 1; readonly: true }")
        << QStringList { QStringLiteral("Type Certain PropertyAnimation"),
               QStringLiteral("Url Unverified x.png") };
    QTest::newRow("required name of an existing property")
        << QStringLiteral("Item { required model\n Image {} }")
        << QStringList { QStringLiteral("Type Certain Item"),
               QStringLiteral("Type Certain Image") };
    QTest::newRow("grouped property")
        << QStringLiteral("Text { font { family: \"a.ttf\"; bold: true } }")
        << QStringList { QStringLiteral("Type Certain Text"),
               QStringLiteral("Url Unverified a.ttf") };
    QTest::newRow("list of objects then values")
        << QStringLiteral("Item { data: [ Item {}, Timer {} ]\n source: \"a.png\" }")
        << QStringList { QStringLiteral("Type Certain Item"), QStringLiteral("Type Certain Item"),
               QStringLiteral("Type Certain Timer"), QStringLiteral("Url Certain a.png") };
    QTest::newRow("unbalanced closing braces")
        << QStringLiteral("Item { } } ] Rectangle { source: \"a.png\" }")
        << QStringList { QStringLiteral("Type Certain Item"),
               QStringLiteral("Type Certain Rectangle"), QStringLiteral("Url Certain a.png") };
    QTest::newRow("document cut off") << QStringLiteral("Item { Image { source: ")
                                      << QStringList { QStringLiteral("Type Certain Item"),
                                             QStringLiteral("Type Certain Image") };
}

void QmlScannerTest::followsDocumentStructure()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QCOMPARE(Scan(text), Sorted(expected));
}

void QmlScannerTest::locatesReferences()
{
    const QString text = QStringLiteral("import QtQuick 2.0\n"
                                        "Item {\n"
                                        "    property string a: `one\n"
                                        "two`\n"
                                        "    Image { source: \"x/\\\n"
                                        "y.png\" }\n"
                                        "    /* Foo {\n"
                                        "    } */ Layout.row: 1\n"
                                        "    Image { source: (dark ? \"a.png\" : \"b.png\") }\n"
                                        "}");
    References references = ScanQml(text);
    Locate(text, references);
    QStringList positions;
    for (const Reference& reference : references) {
        positions.append(QStringLiteral("%1 %2:%3")
                             .arg(reference.value)
                             .arg(reference.line)
                             .arg(reference.column));
    }
    positions.sort();
    QCOMPARE(positions,
        Sorted({ QStringLiteral("QtQuick 1:8"), QStringLiteral("Item 2:1"),
            QStringLiteral("Image 5:5"), QStringLiteral("x/y.png 5:22"),
            QStringLiteral("Layout 8:10"), QStringLiteral("Image 9:5"),
            QStringLiteral("a.png 9:30"), QStringLiteral("b.png 9:30") }));
}

void QmlScannerTest::finishesAdversarialInput_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("references");

    const int deep = 100000;
    QTest::newRow("nested objects") << QStringLiteral("Item {").repeated(deep) << deep;
    QTest::newRow("open braces") << QStringLiteral("{").repeated(deep) << 0;
    QTest::newRow("nested lists") << QStringLiteral("Item { a: [")
            + QStringLiteral("[").repeated(deep)
                                  << 1;
    QTest::newRow("nested substitutions")
        << QStringLiteral("Item { a: ") + QStringLiteral("`${").repeated(deep) << 1;
    QTest::newRow("list types") << QStringLiteral("Item { property ")
            + QStringLiteral("list<").repeated(deep)
                                << 1;
    QTest::newRow("long chain") << QStringLiteral("Item { source: ")
            + QStringLiteral("\"a/\"+").repeated(deep) + QStringLiteral("\"b\" }")
                                << 2;
    QTest::newRow("dotted names") << QStringLiteral("a.").repeated(deep) + QStringLiteral("A { ")
            + QStringLiteral("b.").repeated(deep)
                                  << 1;
    QTest::newRow("signal without end")
        << QStringLiteral("Item { signal s(") + QStringLiteral("A, ").repeated(deep) << deep + 1;
}

void QmlScannerTest::finishesAdversarialInput()
{
    QFETCH(QString, text);
    QFETCH(int, references);
    QCOMPARE(ScanQml(text).size(), references);
}

void QmlScannerTest::recordsTheTypedProperty_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("qualified type")
        << QStringLiteral("import org.kde.kirigami 2.0 as Kirigami\n"
                          "Item { Kirigami.Icon { source: \"go-home\" } }")
        << QStringList { QStringLiteral("go-home Kirigami.Icon source") };
    QTest::newRow("bare word left to the type")
        << QStringLiteral("Item { Card { page: \"Detail\" } }")
        << QStringList { QStringLiteral("Detail Card page untyped") };
    QTest::newRow("path on a plain name")
        << QStringLiteral("Item { Card { page: \"pages/Detail.qml\" } }")
        << QStringList { QStringLiteral("pages/Detail.qml Card page") };
    QTest::newRow("grouped by a dot") << QStringLiteral("Item { Button { icon.name: \"edit\" } }")
                                      << QStringList { QStringLiteral("edit Button icon.name") };
    QTest::newRow("grouped in braces")
        << QStringLiteral("Item { Button { icon { name: \"edit\" } } }")
        << QStringList { QStringLiteral("edit Button icon.name") };
    QTest::newRow("the root's type") << QStringLiteral("Image { source: \"a.png\" }")
                                     << QStringList { QStringLiteral("a.png Image source") };
    QTest::newRow("the document's own declaration")
        << QStringLiteral("Item {\n property url page\n page: \"Detail\"\n}") << QStringList();
    QTest::newRow("display text") << QStringLiteral("Item { Label { text: \"a.png\" } }")
                                  << QStringList();
    QTest::newRow("a PropertyChanges' target")
        << QStringLiteral("Item { PropertyChanges { target: img; source: \"a.png\" } }")
        << QStringList();
    QTest::newRow("attached property")
        << QStringLiteral("Item { Item { Drag.mimeData: \"x\" } }") << QStringList();
    QTest::newRow("a blank in the value")
        << QStringLiteral("Item { Card { page: \"two words\" } }") << QStringList();
    QTest::newRow("a list element")
        << QStringLiteral("ListModel { ListElement { page: \"a\" } }") << QStringList();
}

void QmlScannerTest::recordsTheTypedProperty()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QCOMPARE(Typed(text), expected);
}

void QmlScannerTest::readsDeclarations_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("rootType");
    QTest::addColumn<QStringList>("properties");

    QTest::newRow("typed properties")
        << QStringLiteral("import QtQuick 2.0\nItem {\n property url page\n"
                          " property string label\n readonly property var model\n"
                          " property list<url> pages\n property Component delegate\n}")
        << QStringLiteral("Item")
        << QStringList { QStringLiteral("delegate Component"), QStringLiteral("label string"),
               QStringLiteral("model var"), QStringLiteral("page url"),
               QStringLiteral("pages url") };
    QTest::newRow("qualified root, alias of an icon")
        << QStringLiteral("import org.kde.kirigami 2.0 as K\nK.Page {\n"
                          " property alias glyph: image.source\n"
                          " property alias other: label.text\n"
                          " K.Icon { id: image }\n Label { id: label }\n}")
        << QStringLiteral("K.Page") << QStringList { QStringLiteral("glyph icon") };
    QTest::newRow("named as an icon")
        << QStringLiteral("Item {\n property url iconSource\n property string fallbackIconName\n"
                          " property int iconSize\n}")
        << QStringLiteral("Item")
        << QStringList { QStringLiteral("fallbackIconName icon"), QStringLiteral("iconSize int"),
               QStringLiteral("iconSource icon") };
    QTest::newRow("no object") << QStringLiteral("import QtQuick 2.0\n") << QString()
                               << QStringList();
}

void QmlScannerTest::readsDeclarations()
{
    QFETCH(QString, text);
    QFETCH(QString, rootType);
    QFETCH(QStringList, properties);
    const QmlDeclarations declarations = ScanQmlDeclarations(text);
    QCOMPARE(declarations.rootType, rootType);
    QStringList actual;
    for (auto it = declarations.properties.cbegin(); it != declarations.properties.cend(); ++it)
        actual.append(it.key() + QLatin1Char(' ') + it.value());
    actual.sort();
    QCOMPARE(actual, properties);
}

void QmlScannerTest::readsLargeDocumentsAsShortOnes_data()
{
    QTest::addColumn<QString>("head");
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("tail");
    QTest::addColumn<QString>("filler");
    QTest::addColumn<int>("fillerTokens");

    const QString head = QStringLiteral("import QtQuick\nimport QtQuick.Controls as C\nImage {\n");
    const QString end = QStringLiteral("}\n");
    const QString binding = QStringLiteral("x: 1\n"); // of three tokens
    QTest::newRow("objects and functions")
        << head
        << QStringLiteral("source: \"a.png\"\nImage { source: \"b/\" + x + \".png\" }\n"
                          "function f() { return \"c/\" + y + \".qml\" }\nC.Button { }\n")
        << end << binding << 3;
    // What the document declares after the copies decides how each copy is read.
    QTest::newRow("declared at the end")
        << head
        << QStringLiteral("later: \"d.png\"\nC.Button { onClicked: pages.push(\"P.qml\") }\n")
        << QStringLiteral("property url later\nC.StackView { id: pages }\n") + end << binding << 3;
    // Deeper than the lexer's state is kept at each chunk, which then is lexed again from further.
    QTest::newRow("deep in objects") << head + QStringLiteral("Item {\n").repeated(300)
                                     << QStringLiteral("source: \"g.png\"\nC.Button { }\n")
                                     << QStringLiteral("}\n").repeated(300) + end << binding << 3;
    QTest::newRow("long binding") << head
                                  << QStringLiteral("source: \"e/\" + ")
            + QStringLiteral("x + ").repeated(6000) + QStringLiteral("\"f.png\"\n")
                                  << end << binding << 3;
    // One binding, and one function, each longer than the window: the filler stands inside them.
    QTest::newRow("in one binding") << head + QStringLiteral("property var pages: [\n")
                                    << QStringLiteral("\"h.png\", \"k/\" + n + \".qml\", ")
                                    << QStringLiteral("0]\n") + end << QStringLiteral("1, ") << 2;
    QTest::newRow("in one function")
        << head + QStringLiteral("function f() {\n")
        << QStringLiteral("g(\"m.png\"); { h(\"p/\" + q + \".qml\") }\n")
        << QStringLiteral("}\n") + end << QStringLiteral("a=1\n") << 3;
}

void QmlScannerTest::readsLargeDocumentsAsShortOnes()
{
    QFETCH(QString, head);
    QFETCH(QString, part);
    QFETCH(QString, tail);
    QFETCH(QString, filler);
    QFETCH(int, fillerTokens);
    const LargeText large(head, part, tail, filler, fillerTokens);
    const auto scan = [](QStringView text) { return ScanQml(text); };
    const QStringList expected = large.Expected(scan);
    QVERIFY(expected.size() >= 5);
    QCOMPARE(large.Found(scan), expected);
    // Read a small window at a time, as the tool reads a large document.
    const TextWindows windows(large.Text().toUtf8(), 61);
    QCOMPARE(large.Found([](QStringView text) { return ScanQml(TextWindows(text.toUtf8(), 61)); }),
        expected);

    const QmlDeclarations alone = ScanQmlDeclarations(large.Short());
    for (const QmlDeclarations& whole :
        { ScanQmlDeclarations(large.Text()), ScanQmlDeclarations(windows) }) {
        QCOMPARE(whole.rootType, alone.rootType);
        QCOMPARE(whole.properties, alone.properties);
    }
}

void QmlScannerTest::judgesLongTokensByTheirFirstUnits_data()
{
    QTest::addColumn<qsizetype>("cutBytes"); // 0 for the text decoded whole

    QTest::newRow("whole") << qsizetype(0);
    QTest::newRow("in windows of 61 bytes") << qsizetype(61);
    QTest::newRow("in windows of 64 KiB") << qsizetype(TextWindows::defaultCutBytes);
}

void QmlScannerTest::judgesLongTokensByTheirFirstUnits()
{
    QFETCH(qsizetype, cutBytes);
    // A name, a comment and a URL each longer than a window; the URL is judged by as much of it
    // as a reference can be, and what follows them is found where it stands.
    const QString path = QStringLiteral("qrc:/")
        + QStringLiteral("d/").repeated(Js::maxSpelledUnits) + QStringLiteral("a.png");
    const QString text = QStringLiteral("import QtQuick\nItem {\n    property int n%1: 1 /* %1 */\n"
                                        "    Image { source: \"%2\" }\n"
                                        "    Image { source: \"b.png\" }\n}\n")
                             .arg(QStringLiteral("x").repeated(3 * Js::maxSpelledUnits), path);
    const References references
        = cutBytes > 0 ? ScanQml(TextWindows(text.toUtf8(), cutBytes)) : ScanQml(text);
    const QString cut = path.left(Js::maxSpelledUnits);
    QCOMPARE(Placed(references),
        QStringList({ QStringLiteral("ImportModule 0 QtQuick name= version= flags=000 @7"),
            QStringLiteral("Type 0 Item name= version= flags=000 @15"),
            QStringLiteral("Type 0 Image name= version= flags=000 @%1")
                .arg(text.indexOf(QLatin1String("Image"))),
            QStringLiteral("Url 0 %1 name= version= flags=000 @%2")
                .arg(cut)
                .arg(text.indexOf(path)),
            QStringLiteral("Type 0 Image name= version= flags=000 @%1")
                .arg(text.lastIndexOf(QLatin1String("Image"))),
            QStringLiteral("Url 0 b.png name= version= flags=000 @%1")
                .arg(text.indexOf(QLatin1String("b.png"))) }));
}

QTEST_GUILESS_MAIN(QmlScannerTest)
#include "tst_qmlscanner.moc"
