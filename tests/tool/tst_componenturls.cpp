#include "toolrun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

// A literal given to a text property of a bundled document, which that document's code makes
// into a URL of its own.
class ComponentUrlsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls the function with the _data suffix first and then runs the test once for each
    // row it adds, so the two names must stay in step.
    void followsTheLiteralIntoTheDocument_data();
    void followsTheLiteralIntoTheDocument();
};

namespace {

const QString mainQml = QStringLiteral("qrc:/main.qml");

// Gives the first finding whose path and line both match, or an empty object when there is none,
// on which the caller's comparison of "rule" fails.
QJsonObject FindingAt(const QJsonObject& json, const QString& path, int line)
{
    for (const QJsonValue& finding : json.value(QStringLiteral("findings")).toArray()) {
        if (finding[QStringLiteral("path")].toString() == path
            && finding[QStringLiteral("line")].toInt() == line)
            return finding.toObject();
    }
    return {};
}

} // namespace

void ComponentUrlsTest::followsTheLiteralIntoTheDocument_data()
{
    QTest::addColumn<QString>("component"); // Core/AppIcon.qml
    QTest::addColumn<QString>("literal"); // given to its "icon" in main.qml's line 4
    QTest::addColumn<QString>("status"); // of main.qml's reference; "none" when it is none
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("noteLine"); // of the component's expression, for a missing one

    // With "tiny/gone" the handler builds "../assets/img/icons/tiny/gone.svg", which from
    // qrc:/Core/AppIcon.qml climbs out of Core to qrc:/assets/img/icons/tiny/gone.svg.
    const QString handler = QStringLiteral(
        "import QtQuick\nImage {\n    property string icon: \"\"\n"
        "    onIconChanged: source = Qt.resolvedUrl(\"../assets/img/icons/\" + icon + \".svg\")\n"
        "}\n");
    QTest::newRow("Qt.resolvedUrl() in a handler, bundled")
        << handler << QStringLiteral("tiny/checkmark") << QStringLiteral("found")
        << QStringLiteral("qrc:/assets/img/icons/tiny/checkmark.svg") << 0;
    QTest::newRow("Qt.resolvedUrl() in a handler, deleted")
        << handler << QStringLiteral("tiny/gone") << QStringLiteral("missing")
        << QStringLiteral("qrc:/assets/img/icons/tiny/gone.svg") << 4;
    // The expression adds nothing after the property, so the literals of these rows carry the
    // extension themselves.
    const QString joined = QStringLiteral("Image {\n    id: root\n    property string icon\n"
                                          "    source: \"../assets/img/icons/\" + root.icon\n}\n");
    QTest::newRow("a binding that joins literals, through the root's id")
        << joined << QStringLiteral("tiny/checkmark.svg") << QStringLiteral("found")
        << QStringLiteral("qrc:/assets/img/icons/tiny/checkmark.svg") << 0;
    QTest::newRow("the same, deleted")
        << joined << QStringLiteral("tiny/gone.svg") << QStringLiteral("missing")
        << QStringLiteral("qrc:/assets/img/icons/tiny/gone.svg") << 4;
    QTest::newRow("a template literal, deleted")
        << QStringLiteral("Image {\n    property string icon\n\n"
                          "    source: `../assets/img/icons/${icon}.svg`\n}\n")
        << QStringLiteral("tiny/gone") << QStringLiteral("missing")
        << QStringLiteral("qrc:/assets/img/icons/tiny/gone.svg") << 4;
    // The document's own file is the base, not the one that gives the literal.
    const QString alone
        = QStringLiteral("Item {\n    property var icon\n    Image {\n        source: icon\n"
                         "    }\n}\n");
    QTest::newRow("the property alone, bound in a child")
        << alone << QStringLiteral("../assets/img/icons/tiny/checkmark.svg")
        << QStringLiteral("found") << QStringLiteral("qrc:/assets/img/icons/tiny/checkmark.svg")
        << 0;
    // A bare file name shows which base is taken: from Core/AppIcon.qml it is qrc:/Core/gone.svg,
    // while main.qml as the base would give qrc:/gone.svg.
    QTest::newRow("the property alone, deleted")
        << alone << QStringLiteral("gone.svg") << QStringLiteral("missing")
        << QStringLiteral("qrc:/Core/gone.svg") << 4;
    QTest::newRow("inherited from the document's base")
        << QStringLiteral("BaseIcon {\n}\n") << QStringLiteral("tiny/gone")
        << QStringLiteral("missing") << QStringLiteral("qrc:/assets/img/icons/tiny/gone.png") << 4;
    // What the document makes of the literal is not known: no reference, so no false error.
    QTest::newRow("joined with something else")
        << QStringLiteral("Image {\n    property string icon\n    property string ext: \".svg\"\n"
                          "    source: \"../assets/img/icons/\" + icon + ext\n}\n")
        << QStringLiteral("tiny/gone") << QStringLiteral("none") << QString() << 0;
    QTest::newRow("a string that the document makes no URL of")
        << QStringLiteral("Text {\n    property string icon\n    text: icon\n}\n")
        << QStringLiteral("tiny/gone") << QStringLiteral("none") << QString() << 0;
    QTest::newRow("a theme icon's name on a string named as icons are")
        << QStringLiteral("Item {\n    property string icon\n}\n") << QStringLiteral("edit-copy")
        << QStringLiteral("icon-name") << QStringLiteral("edit-copy") << 0;
    // A url is resolved where it is written, as before.
    const QString url = QStringLiteral("Image {\n    property url icon\n    source: icon\n}\n");
    QTest::newRow("a url property, bundled")
        << url << QStringLiteral("assets/img/icons/tiny/checkmark.svg") << QStringLiteral("found")
        << QStringLiteral("qrc:/assets/img/icons/tiny/checkmark.svg") << 0;
    // The literal is the whole URL, relative to qrc:/main.qml, so the target gains neither the
    // icons folder nor an extension. There is no expression elsewhere to point to, hence no note.
    QTest::newRow("a url property, deleted")
        << url << QStringLiteral("tiny/gone") << QStringLiteral("missing")
        << QStringLiteral("qrc:/tiny/gone") << 0;
}

void ComponentUrlsTest::followsTheLiteralIntoTheDocument()
{
    QFETCH(QString, component);
    QFETCH(QString, literal);
    QFETCH(QString, status);
    QFETCH(QString, target);
    QFETCH(int, noteLine);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString app = dir.filePath(QStringLiteral("app"));
    QVERIFY(WriteFile(app + QStringLiteral("/main.qml"),
        QStringLiteral("import QtQuick\nimport \"Core\"\nItem {\n    AppIcon { icon: \"%1\" }\n}\n")
            .arg(literal)
            .toUtf8()));
    QVERIFY(WriteFile(app + QStringLiteral("/Core/AppIcon.qml"), component.toUtf8()));
    QVERIFY(WriteFile(app + QStringLiteral("/Core/BaseIcon.qml"),
        "import QtQuick\nImage {\n    property string icon\n"
        "    source: Qt.resolvedUrl(\"../assets/img/icons/\" + icon + \".png\")\n}\n"));
    // The only image in the project: every row that expects "found" has to arrive at this file.
    QVERIFY(WriteFile(app + QStringLiteral("/assets/img/icons/tiny/checkmark.svg"), "<svg/>"));
    const Result result = RunTessary({ QStringLiteral("--dir"), app, QStringLiteral("--format"),
        QStringLiteral("json"), QStringLiteral("--check"), mainQml });
    const QJsonObject json = QJsonDocument::fromJson(result.out.toUtf8()).object();
    // Stays "none", with an empty target, unless a reference of main.qml has the literal as its
    // text; that is how rows without a reference are told.
    QString seen = QStringLiteral("none");
    QString seenTarget;
    for (const QJsonValue& resource : json.value(QStringLiteral("resources")).toArray()) {
        if (resource[QStringLiteral("path")].toString() != mainQml)
            continue;
        for (const QJsonValue& reference : resource[QStringLiteral("references")].toArray()) {
            if (reference[QStringLiteral("text")].toString() == literal) {
                seen = reference[QStringLiteral("status")].toString();
                seenTarget = reference[QStringLiteral("target")].toString();
                // The reference belongs to the place that gives the literal, even when the URL is
                // put together in the component.
                QCOMPARE(reference[QStringLiteral("line")].toInt(), 4);
            }
        }
    }
    QCOMPARE(seen, status);
    QCOMPARE(seenTarget, target);
    // Only a missing file may make the exit status nonzero; "found", "icon-name" and "none" must
    // all end with 0.
    QCOMPARE(result.status != 0, status == QLatin1String("missing"));
    if (status != QLatin1String("missing"))
        return;
    const QJsonObject error = FindingAt(json, mainQml, 4);
    QCOMPARE(error.value(QStringLiteral("rule")).toString(), QStringLiteral("missing"));
    const QJsonArray notes = error.value(QStringLiteral("notes")).toArray();
    // The size is compared before at(0) is used below: a failed QCOMPARE leaves the function, so
    // an empty array is never indexed.
    QCOMPARE(notes.size(), noteLine > 0 ? 1 : 0);
    if (noteLine == 0)
        return;
    // For the inherited row the expression is in the base's file, so the note must name that one.
    // Only the end of the path is compared, as the temporary folder differs from run to run.
    const QString document = component.startsWith(QLatin1String("BaseIcon"))
        ? QStringLiteral("app/Core/BaseIcon.qml")
        : QStringLiteral("app/Core/AppIcon.qml");
    QVERIFY2(notes.at(0)[QStringLiteral("path")].toString().endsWith(document),
        qPrintable(notes.at(0)[QStringLiteral("path")].toString()));
    QCOMPARE(notes.at(0)[QStringLiteral("line")].toInt(), noteLine);
    QVERIFY(
        notes.at(0)[QStringLiteral("message")].toString().contains(QStringLiteral("made into")));
}

QTEST_GUILESS_MAIN(ComponentUrlsTest)
#include "tst_componenturls.moc"
