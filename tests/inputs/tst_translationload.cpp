/*
 * Feeds single translator calls to ScanSource and checks which resource patterns it records for
 * them. Each data row pairs one statement with its expected patterns, and the test body wraps that
 * statement in a small C++ source before scanning it. A `*` stands for text known only at run
 * time, and an empty list means that the call yields no resource pattern.
 */
#include "inputs/sourcescan.h"

#include <QtTest>

using namespace Orvanta::Tessary::Tool;

// QTranslator::load() names a .qm file by parts that Qt completes at run time: each call is read
// for the names that Qt tries in the folder it gives, and the folder itself is no resource.
class TranslationLoadTest : public QObject {
    Q_OBJECT

private slots:
    void loadsTheNamesQtTries_data();
    void loadsTheNamesQtTries();
};

void TranslationLoadTest::loadsTheNamesQtTries_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QStringList>("globs");
    // The locale becomes `*` between prefix and suffix: "app" + "_" + "*" + ".qm". The names
    // without a locale lose the prefix too, so "app.qm" follows and not "app_.qm".
    QTest::newRow("a locale, a file name, a prefix and a folder")
        << QStringLiteral("t.load(QLocale(), \"app\", \"_\", \":/i18n\");")
        << QStringList { QStringLiteral("qrc:/i18n/app_*.qm"), QStringLiteral("qrc:/i18n/app.qm"),
               QStringLiteral("qrc:/i18n/app") };
    // With an empty prefix the underscore belongs to the file name, so it stays when the locale is
    // left out.
    QTest::newRow("a locale and a file name that ends in the prefix")
        << QStringLiteral("if (t.load(QLocale::system(), QStringLiteral(\"app_\"), QString(), "
                          "QStringLiteral(\"qrc:/tr/\"))) {}")
        << QStringList { QStringLiteral("qrc:/tr/app_*.qm"), QStringLiteral("qrc:/tr/app_.qm"),
               QStringLiteral("qrc:/tr/app_") };
    QTest::newRow("a locale with a suffix of its own")
        << QStringLiteral("t.load(locale, \"app\", \"-\", \":/i18n\", \".bin\");")
        << QStringList { QStringLiteral("qrc:/i18n/app-*.bin"), QStringLiteral("qrc:/i18n/app.bin"),
               QStringLiteral("qrc:/i18n/app") };
    QTest::newRow("a name joined onto at run time")
        << QStringLiteral("t.load(\"app_\" + lang, \":/i18n\");")
        << QStringList { QStringLiteral("qrc:/i18n/app_*.qm"), QStringLiteral("qrc:/i18n/app.qm"),
               QStringLiteral("qrc:/i18n/app") };
    QTest::newRow("a name completed by arg()")
        << QStringLiteral(
               "t.load(QStringLiteral(\"app_%1\").arg(lang), QStringLiteral(\":/i18n\"));")
        << QStringList { QStringLiteral("qrc:/i18n/app_*.qm"), QStringLiteral("qrc:/i18n/app.qm"),
               QStringLiteral("qrc:/i18n/app") };
    // The only delimiter given is ".", so "app_de.x" is cut once, to "app_de". The underscore is
    // no place to cut here, so "app.qm" is not expected.
    QTest::newRow("a whole name, cut at each delimiter as Qt falls back")
        << QStringLiteral("t.load(\"app_de.x\", \":/i18n\", \".\");")
        << QStringList { QStringLiteral("qrc:/i18n/app_de.x.qm"),
               QStringLiteral("qrc:/i18n/app_de.x"), QStringLiteral("qrc:/i18n/app_de.qm"),
               QStringLiteral("qrc:/i18n/app_de") };
    QTest::newRow("a resource path joined onto at run time")
        << QStringLiteral("t.load(u\":/lang/app_\"_s + locale);")
        << QStringList { QStringLiteral("qrc:/lang/app_*"), QStringLiteral("qrc:/lang/app_*.qm"),
               QStringLiteral("qrc:/lang/app.qm"), QStringLiteral("qrc:/lang/app") };
    QTest::newRow("a name that code holds: any .qm file of the folder") << QStringLiteral(
        "t.load(name, \":/i18n\");") << QStringList { QStringLiteral("qrc:/i18n/*.qm") };
    QTest::newRow("a folder that code holds: nothing known")
        << QStringLiteral("t.load(QLocale(), \"app\", \"_\", folder);") << QStringList();
    QTest::newRow("a disk folder: no resource")
        << QStringLiteral("t.load(QLocale(), \"app\", \"_\", \"/usr/share/app\");")
        << QStringList();
}

void TranslationLoadTest::loadsTheNamesQtTries()
{
    QFETCH(QString, call);
    QFETCH(QStringList, globs);
    SourceUses uses;
    // A single arg() does not look into the text it inserts, so the `%1` in the "app_%1" row
    // reaches the scanner as written.
    const QVector<CodeReference> references = ScanSource(QStringLiteral("/src/a.cpp"),
        QStringLiteral("#include <QTranslator>\nvoid f(QTranslator& t) {\n    %1\n}\n").arg(call),
        false, uses);
    // Lists compare element by element, so the order of the patterns counts as well.
    QCOMPARE(uses.usedGlobs, globs);
    QCOMPARE(references.size(), 0);
}

QTEST_GUILESS_MAIN(TranslationLoadTest)

#include "tst_translationload.moc"
