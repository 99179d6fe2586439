#include "gather/scan/propertyuses.h"

#include <QtTest>

using namespace Orvanta::Tessary::Tool::Scan;

// Where a document makes URLs of its own text properties.
class PropertyUsesTest : public QObject {
    Q_OBJECT

private slots:
    void findsWhatIsMadeOfAProperty_data();
    void findsWhatIsMadeOfAProperty();
};

namespace {

// "property: url made of 'X' line:column", with "resolved" for Qt.resolvedUrl().
QStringList Described(const PropertyUses& uses)
{
    QStringList described;
    for (const PropertyUse& use : uses.uses) {
        described.append(QStringLiteral("%1: %2 %3:%4%5")
                             .arg(use.property, use.Apply(QStringLiteral("X")))
                             .arg(use.line)
                             .arg(use.column)
                             .arg(use.resolved ? QStringLiteral(" resolved") : QString()));
    }
    return described;
}

} // namespace

void PropertyUsesTest::findsWhatIsMadeOfAProperty_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("Qt.resolvedUrl() assigned in a handler")
        << QStringLiteral("Image {\n  property string icon\n"
                          "  onIconChanged: source = Qt.resolvedUrl(\"a/\" + icon + \".svg\")\n}")
        << QStringList { QStringLiteral("icon: a/X.svg 3:27 resolved") };
    QTest::newRow("a binding, declared after it, and an assignment in a branch")
        << QStringLiteral("Image {\n  source: 'img/' + name\n  property var name\n"
                          "  function f() { if (ok) img.source = name; }\n}")
        << QStringList { QStringLiteral("name: img/X 2:11"), QStringLiteral("name: X 4:39") };
    QTest::newRow("through the root's id, and in a template")
        << QStringLiteral("Item {\n  id: root\n  property string icon\n"
                          "  Image { source: `i/${root.icon}.png` }\n}")
        << QStringList { QStringLiteral("icon: i/X.png 4:19") };
    QTest::newRow("a url property's declaration")
        << QStringLiteral("Item {\n  property string icon\n  property url iconSource: icon\n}")
        << QStringList { QStringLiteral("icon: X 3:28") };
    // What else is joined, or where the value goes, is not known: no use.
    QTest::newRow("joined with another property, a call, or a condition") << QStringLiteral(
        "Image {\n  property string a\n  property string b\n"
        "  source: a + b\n  source: a + f()\n  source: ok ? a : \"\"\n"
        "  source: a\n    ? x : y\n}") << QStringList();
    QTest::newRow("a property that is no URL's, or a member of it")
        << QStringLiteral("Text {\n  property string a\n  text: a\n  source: a.toLowerCase()\n}")
        << QStringList();
    QTest::newRow("a child's own declaration, and a url property") << QStringLiteral(
        "Item {\n  property url u\n  Item {\n    property string c\n  }\n"
        "  Image { source: c }\n  Image { source: u }\n}") << QStringList();
    QTest::newRow("a child's property of the same name, and the root's through its id")
        << QStringLiteral("Item {\n  id: root\n  property string icon\n"
                          "  Image {\n    property string icon\n    source: icon\n  }\n"
                          "  Image { source: root.icon }\n}")
        << QStringList { QStringLiteral("icon: X 8:19") };
    QTest::newRow("Qt.resolvedUrl() of a literal alone")
        << QStringLiteral("Item {\n  property string a\n  x: Qt.resolvedUrl(\"f.png\")\n}")
        << QStringList();
}

void PropertyUsesTest::findsWhatIsMadeOfAProperty()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    const PropertyUses uses = ScanPropertyUses(text);
    QCOMPARE(Described(uses), expected);
    // The windowed reading of a large text finds the same.
    const QByteArray bytes = text.toUtf8();
    QCOMPARE(Described(ScanPropertyUses(TextWindows(bytes))), expected);
}

QTEST_GUILESS_MAIN(PropertyUsesTest)
#include "tst_propertyuses.moc"
