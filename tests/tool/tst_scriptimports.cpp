/*
 * Checks how the tool resolves the .import directive of a JavaScript file. Each data row supplies
 * one directive with the status and target expected for it. The test builds a small application
 * around it in a temporary folder, runs the tool over that folder with --check, and looks up the
 * script-import reference of js/util.js in the JSON report. The exit status is compared too, so a
 * row settles both what is reported and whether it fails a check.
 */
#include "toolrun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

// What a script's .import names: a quoted file, or a module, with or without a version.
class ScriptImportsTest : public QObject {
    Q_OBJECT

private slots:
    void tellsModulesFromFiles_data();
    void tellsModulesFromFiles();
};

void ScriptImportsTest::tellsModulesFromFiles_data()
{
    QTest::addColumn<QString>("directive"); // line 2 of js/util.js
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("target");

    QTest::newRow("Qt's module without a version")
        << QStringLiteral(".import QtQuick as QQ") << QStringLiteral("external")
        << QStringLiteral("QtQuick");
    QTest::newRow("Qt's module with a version")
        << QStringLiteral(".import QtQuick.LocalStorage 2.0 as Sql") << QStringLiteral("external")
        << QStringLiteral("QtQuick.LocalStorage");
    // App.Theme lies in the folder, so it resolves to its qmldir, whereas the QtQuick modules are
    // not there and count as external, with the bare module name as target.
    QTest::newRow("a bundled module without a version")
        << QStringLiteral(".import App.Theme as Theme") << QStringLiteral("found")
        << QStringLiteral("qrc:/App/Theme/qmldir");
    QTest::newRow("a quoted script")
        << QStringLiteral(".import \"helper.js\" as Helper") << QStringLiteral("found")
        << QStringLiteral("qrc:/js/helper.js");
    QTest::newRow("a quoted script, deleted")
        << QStringLiteral(".import \"gone.js\" as Gone") << QStringLiteral("missing")
        << QStringLiteral("qrc:/js/gone.js");
}

void ScriptImportsTest::tellsModulesFromFiles()
{
    QFETCH(QString, directive);
    QFETCH(QString, status);
    QFETCH(QString, target);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString app = dir.filePath(QStringLiteral("app"));
    // main.qml is the only root, and its import is what brings js/util.js into the report.
    QVERIFY(WriteFile(app + QStringLiteral("/main.qml"),
        "import QtQuick\nimport \"js/util.js\" as Util\nItem {\n}\n"));
    QVERIFY(WriteFile(app + QStringLiteral("/js/util.js"),
        (QStringLiteral(".pragma library\n") + directive + QStringLiteral("\nfunction f() {}\n"))
            .toUtf8()));
    // helper.js is written for each row and gone.js for none, which is why the last row's target
    // is missing.
    QVERIFY(WriteFile(app + QStringLiteral("/js/helper.js"), "function g() {}\n"));
    QVERIFY(WriteFile(app + QStringLiteral("/App/Theme/qmldir"),
        "module App.Theme\nsingleton Colors 1.0 Colors.qml\n"));
    QVERIFY(WriteFile(app + QStringLiteral("/App/Theme/Colors.qml"),
        "pragma Singleton\nimport QtQuick\nQtObject {\n}\n"));
    const Result result = RunTessary({ QStringLiteral("--dir"), app, QStringLiteral("--format"),
        QStringLiteral("json"), QStringLiteral("--check"), QStringLiteral("qrc:/main.qml") });
    const QJsonObject json = QJsonDocument::fromJson(result.out.toUtf8()).object();
    QJsonObject seen;
    for (const QJsonValue& resource : json.value(QStringLiteral("resources")).toArray()) {
        if (resource[QStringLiteral("path")].toString() != QLatin1String("qrc:/js/util.js"))
            continue;
        for (const QJsonValue& reference : resource[QStringLiteral("references")].toArray()) {
            if (reference[QStringLiteral("kind")].toString() == QLatin1String("script-import"))
                seen = reference.toObject();
        }
    }
    QCOMPARE(seen.value(QStringLiteral("status")).toString(), status);
    QCOMPARE(seen.value(QStringLiteral("target")).toString(), target);
    QCOMPARE(seen.value(QStringLiteral("line")).toInt(), 2);
    // Only the deleted script is an error.
    QCOMPARE(result.status != 0, status == QLatin1String("missing"));
}

QTEST_GUILESS_MAIN(ScriptImportsTest)
#include "tst_scriptimports.moc"
