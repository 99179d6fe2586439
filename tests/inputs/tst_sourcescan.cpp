#include "inputs/sourcescan.h"

#include <QtTest>

using namespace Orvanta::Tessary::Tool;

namespace {

QStringList Describe(const QVector<CodeReference>& references)
{
    QStringList described;
    for (const CodeReference& reference : references)
        described.append(QStringLiteral("%1@%2:%3%4")
                             .arg(reference.url)
                             .arg(reference.line)
                             .arg(reference.column)
                             .arg(reference.loaded ? QStringLiteral(" loaded") : QString())
            + (reference.conditional ? QStringLiteral(" unsure") : QString()));
    return described;
}

} // namespace

class SourceScanTest : public QObject {
    Q_OBJECT

private slots:
    void sourcesNameResourcesInLiterals_data();
    void sourcesNameResourcesInLiterals();
    void registeredBundlesHoldWhatLiesUnderThem();
    void formsNameIconsAndPixmaps();
    void formStyleSheetsNameResources();
    void branchesAreDecidedForTheProjectsQt_data();
    void branchesAreDecidedForTheProjectsQt();
    void patternsAndFoldersBecomeWildcards_data();
    void patternsAndFoldersBecomeWildcards();
    void macrosNameWhatTheyAreGiven();
};

void SourceScanTest::branchesAreDecidedForTheProjectsQt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("qtMajor");
    QTest::addColumn<QStringList>("references");
    const QString versioned = QStringLiteral(
        "#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)\nf(\":/six.png\");\n"
        "#elif QT_VERSION >= 0x050f00\nf(\":/five.png\");\n#else\nf(\":/old.png\");\n#endif\n");
    QTest::newRow("Qt 6 takes the first branch")
        << versioned << 6 << QStringList { QStringLiteral("qrc:/six.png@2:4") };
    // Qt 5 alone does not say whether 5.15 is reached.
    QTest::newRow("Qt 5 leaves the others undecided")
        << versioned << 5
        << QStringList { QStringLiteral("qrc:/five.png@4:4 unsure"),
               QStringLiteral("qrc:/old.png@6:4 unsure") };
    QTest::newRow("the tool's own Qt when the project does not say")
        << versioned << 0
        << QStringList { QT_VERSION >= 0x060000 ? QStringLiteral("qrc:/six.png@2:4")
                                                : QStringLiteral("qrc:/five.png@4:4") };
    QTest::newRow("a platform is not known, an include guard holds, and 0 never does")
        << QStringLiteral("#ifndef A_H\n#define A_H\n#ifdef Q_OS_WIN\nf(\":/w.png\");\n#endif\n"
                          "#if 0\nf(\":/no.png\");\n#endif\nf(\":/yes.png\");\n#endif\n")
        << 6
        << QStringList { QStringLiteral("qrc:/w.png@4:4 unsure"),
               QStringLiteral("qrc:/yes.png@9:4") };
    QTest::newRow("conditions joined, negated and continued")
        << QStringLiteral("#if !(QT_VERSION_MAJOR < 6) && \\\n defined(X)\nf(\":/a.png\");\n"
                          "#elif QT_VERSION_MAJOR == 6 || defined(Y)\nf(\":/b.png\");\n"
                          "#else\nf(\":/c.png\");\n#endif\n")
        << 6
        << QStringList { QStringLiteral("qrc:/a.png@3:4 unsure"),
               QStringLiteral("qrc:/b.png@5:4 unsure") };
}

void SourceScanTest::branchesAreDecidedForTheProjectsQt()
{
    QFETCH(QString, text);
    QFETCH(int, qtMajor);
    QFETCH(QStringList, references);
    SourceUses uses;
    ScanContext context;
    context.qtMajor = qtMajor;
    QCOMPARE(
        Describe(ScanSource(QStringLiteral("/src/a"), text, false, uses, context)), references);
}

// A macro that one file defines makes a resource name of what another hands it.
void SourceScanTest::macrosNameWhatTheyAreGiven()
{
    ScanContext context;
    context.macros = NamingMacrosOf(
        QStringLiteral("#define EXAMPLE_MAIN(NAME) int main() \\\n{ \\\n"
                       "    view.setSource(QUrl(\"qrc:///\" #NAME \".qml\")); \\\n}\n"
                       "#define ICON(N) QIcon(\":/icons/\" #N)\n#define TEXT(N) #N\n"));
    QCOMPARE(context.macros.size(), 2);
    SourceUses uses;
    QCOMPARE(Describe(ScanSource(QStringLiteral("/src/main.cpp"),
                 QStringLiteral("#include \"shared.h\"\nEXAMPLE_MAIN(views/views)\n"
                                "auto i = ICON(open.png); auto t = TEXT(x);\n"),
                 false, uses, context)),
        (QStringList { QStringLiteral("qrc:/views/views.qml@2:14 loaded"),
            QStringLiteral("qrc:/icons/open.png@3:15") }));
}

void SourceScanTest::patternsAndFoldersBecomeWildcards_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("python");
    QTest::addColumn<QStringList>("globs");
    QTest::newRow("asprintf and arg keep their fixed parts")
        << QStringLiteral("QString::asprintf(\":/py/%s.py\", n); QString(\":/i/%1-%2.png\").arg(a, "
                          "b); f(\":/%s.x\");")
        << false
        << QStringList { QStringLiteral("qrc:/py/*.py"), QStringLiteral("qrc:/i/*-*.png") };
    QTest::newRow("Python's % formatting")
        << QStringLiteral("f(':/py/%s.py' % name)\ng(':/n/%(k)s.txt' % d)\n") << true
        << QStringList { QStringLiteral("qrc:/py/*.py"), QStringLiteral("qrc:/n/*.txt") };
    QTest::newRow("a folder given to QDir or QDirIterator")
        << QStringLiteral("QDirIterator it(\":/migrations/\"); QDir d(QStringLiteral(\":/data\"));")
        << false
        << QStringList { QStringLiteral("qrc:/migrations/*"), QStringLiteral("qrc:/data/*") };
    QTest::newRow("a folder kept in a variable and later joined")
        << QStringLiteral("const QString base = QStringLiteral(\":/sql/\");\n"
                          "static const char* other = \":/other/\";\nQFile f(base + name);\n")
        << false << QStringList { QStringLiteral("qrc:/sql/*") };
    QTest::newRow("a translator loads the names that Qt tries in its folder")
        << QStringLiteral("QTranslator t;\nt.load(QLocale(), \"app\", \"_\", \":/i18n\");\n"
                          "t.load(\"app_de\", QStringLiteral(\"qrc:/tr/\"));\n")
        << false
        << QStringList { QStringLiteral("qrc:/i18n/app_*.qm"), QStringLiteral("qrc:/i18n/app.qm"),
               QStringLiteral("qrc:/i18n/app"), QStringLiteral("qrc:/tr/app_de.qm"),
               QStringLiteral("qrc:/tr/app_de"), QStringLiteral("qrc:/tr/app.qm"),
               QStringLiteral("qrc:/tr/app") };
    QTest::newRow("without a translator, a load names no translations")
        << QStringLiteral("engine.load(\":/qml\");\n") << false << QStringList();
    QTest::newRow("a folder that a function returns, for its callers to join onto")
        << QStringLiteral("QString Icons() { return QStringLiteral(\":/img/black/\"); }\n"
                          "QString Logo() { return QStringLiteral(\":/img/logo\"); }\n")
        << false << QStringList { QStringLiteral("qrc:/img/black/*") };
    QTest::newRow("a style sheet's url() completed by arg()")
        << QStringLiteral(
               "w.setStyleSheet(QString(\"QLabel { image: url(:/img/%1.png) }\").arg(n));")
        << false << QStringList { QStringLiteral("qrc:/img/*.png") };
    QTest::newRow("a style sheet's url() that code joins a name onto")
        << QStringLiteral(
               "w.setStyleSheet(\"QCheckBox { image: url(:/icons/\" + theme + \"/check.png); }\");")
        << false << QStringList { QStringLiteral("qrc:/icons/*") };
    QTest::newRow("in Python, a folder joined with os.path.join")
        << QStringLiteral("base = ':/sql/'\nopen(os.path.join(base, name))\n") << true
        << QStringList { QStringLiteral("qrc:/sql/*") };
}

void SourceScanTest::patternsAndFoldersBecomeWildcards()
{
    QFETCH(QString, text);
    QFETCH(bool, python);
    QFETCH(QStringList, globs);
    SourceUses uses;
    ScanSource(QStringLiteral("/src/a"), text, python, uses);
    QCOMPARE(uses.usedGlobs, globs);
}

void SourceScanTest::sourcesNameResourcesInLiterals_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("python");
    QTest::addColumn<QStringList>("references");
    QTest::newRow("C++ literals, one loaded")
        << QStringLiteral("QIcon icon(\":/icons/open.png\");\n"
                          "  engine.load(QUrl(QStringLiteral(\"qrc:/main.qml\")));\n")
        << false
        << QStringList { QStringLiteral("qrc:/icons/open.png@1:13"),
               QStringLiteral("qrc:/main.qml@2:36 loaded") };
    QTest::newRow("C++ comments and char literals hide nothing else")
        << QStringLiteral("// \":/a.png\"\n/* \":/b.png\" */ char q = '\"'; f(\":/c.png\");")
        << false << QStringList { QStringLiteral("qrc:/c.png@2:34") };
    QTest::newRow("C++ raw string and digit separator")
        << QStringLiteral("int n = 1'000; auto s = R\"x(:/raw.png)x\";") << false
        << QStringList { QStringLiteral("qrc:/raw.png@1:29") };
    QTest::newRow("a folder or a pattern is no resource")
        << QStringLiteral("f(\":/icons/\" + name); g(\":/img/%1.png\"); h(\":/a/*.png\");") << false
        << QStringList();
    QTest::newRow("a rootless resource path, and a text that is none")
        << QStringLiteral("QPixmap(\":images/star.png\"); db(\":memory:\"); f(\"://\");") << false
        << QStringList { QStringLiteral("qrc:/images/star.png@1:10") };
    QTest::newRow("a qrc URL without a slash, as QQmlFile reads it")
        << QStringLiteral("QQmlComponent c(&engine, QUrl(\"qrc:example.qml\")); f(\"qrc:x\");")
        << false << QStringList { QStringLiteral("qrc:/example.qml@1:32 loaded") };
    QTest::newRow("a doubled slash after the colon, as Qt cleans it")
        << QStringLiteral("QIcon(\"://img/x.png\"); QIcon(\":///y.png\");") << false
        << QStringList { QStringLiteral("qrc:/img/x.png@1:8"), QStringLiteral("qrc:/y.png@1:31") };
    QTest::newRow("a QML document given to a view is loaded")
        << QStringLiteral("QQuickView view(QUrl(\"qrc:/View.qml\"));") << false
        << QStringList { QStringLiteral("qrc:/View.qml@1:23 loaded") };
    QTest::newRow("Python quotes, comments and a load")
        << QStringLiteral("# engine.load(':/no.qml')\nicon = QIcon(':/a.png')\n"
                          "engine.load(QUrl(\"qrc:/main.qml\"))\ndoc = '''\n:/c.png'''\n")
        << true
        << QStringList { QStringLiteral("qrc:/a.png@2:15"),
               QStringLiteral("qrc:/main.qml@3:19 loaded") };
    // Each url() is placed where the source writes it, escaped quotes counted as written.
    QTest::newRow("a style sheet in a C++ literal")
        << QStringLiteral("w.setStyleSheet(\"QLabel { image: url(:/a.png); border-image: "
                          "url(\\\"qrc:/b.png\\\") }\");")
        << false
        << QStringList { QStringLiteral("qrc:/a.png@1:38"), QStringLiteral("qrc:/b.png@1:68") };
    QTest::newRow("a style sheet in a raw string, with a comment and a disk path")
        << QStringLiteral("f(R\"(QFrame {\n  image: url(:/c.png);\n  /* url(:/d.png) */\n"
                          "  background: url(e.png);\n})\");")
        << false << QStringList { QStringLiteral("qrc:/c.png@2:14") };
    QTest::newRow("a style sheet in Python's triple quotes")
        << QStringLiteral("w.setStyleSheet('''\nQLabel { image: url(':/p.png') }\n''')") << true
        << QStringList { QStringLiteral("qrc:/p.png@2:22") };
    QTest::newRow(
        "a blank breaks an unquoted url(), and a doubled slash after the colon is cleaned")
        << QStringLiteral("f(\"a { image: url(:/b (1).png) } c { image: url( ://d/e.png ) }\");")
        << false << QStringList { QStringLiteral("qrc:/d/e.png@1:50") };
    QTest::newRow("a name only compared opens nothing")
        << QStringLiteral(
               "if (dir.startsWith(\":/QtQuick\")) {}\nif (url == \"qrc:/ui/Main.qml\") {}\n"
               "QCOMPARE(path, QString(\":/x.png\"));\nb = s.endsWith(u\":/y.png\"_s);\n"
               "QIcon i(\":/kept.png\");")
        << false << QStringList { QStringLiteral("qrc:/kept.png@5:10") };
    QTest::newRow("a style sheet in a commented-out call")
        << QStringLiteral("// w.setStyleSheet(\"QLabel { image: url(:/old.png) }\");") << false
        << QStringList();
}

void SourceScanTest::sourcesNameResourcesInLiterals()
{
    QFETCH(QString, text);
    QFETCH(bool, python);
    QFETCH(QStringList, references);
    QCOMPARE(Describe(ScanSource(QStringLiteral("/src/a"), text, python)), references);
}

// A bundle that the application registers at run time under a folder of its own holds what the
// code names under it; the folder itself is no reference.
void SourceScanTest::registeredBundlesHoldWhatLiesUnderThem()
{
    SourceUses uses;
    const QVector<CodeReference> references = ScanSource(QStringLiteral("/src/a"),
        QStringLiteral("QResource::registerResource(path, QStringLiteral(\"/usertheme\"));\n"
                       "QResource::registerResource(other);\nQIcon(\":/usertheme/a.png\");"),
        false, uses, ScanContext());
    QCOMPARE(uses.registeredPrefixes, QStringList { QStringLiteral("qrc:/usertheme/") });
    QCOMPARE(Describe(references), QStringList { QStringLiteral("qrc:/usertheme/a.png@3:8") });
}

void SourceScanTest::formsNameIconsAndPixmaps()
{
    const QByteArray form
        = "<ui version=\"4.0\">\n"
          " <property name=\"windowIcon\">\n"
          "  <iconset resource=\"a.qrc\">\n"
          "   <normaloff>:/icons/open.png</normaloff>:/icons/old.png</iconset>\n"
          " </property>\n"
          " <property name=\"text\"><string>:/not/an/icon.png</string></property>\n"
          " <pixmap>\n   qrc:/images/banner.png\n </pixmap>\n"
          " <pixmap>images/on-disk.png</pixmap>\n"
          "</ui>\n";
    QCOMPARE(Describe(ScanForm(QStringLiteral("/src/main.ui"), form)),
        (QStringList { QStringLiteral("qrc:/icons/open.png@4:15"),
            QStringLiteral("qrc:/icons/old.png@4:43"),
            QStringLiteral("qrc:/images/banner.png@8:4") }));
    // A form cut short still gives what came before the fault.
    QCOMPARE(
        ScanForm(QStringLiteral("/src/main.ui"), form.left(form.indexOf("</iconset>"))).size(), 1);
}

void SourceScanTest::formStyleSheetsNameResources()
{
    const QByteArray form = "<ui version=\"4.0\">\n"
                            " <widget class=\"QPushButton\" name=\"help\">\n"
                            "  <property name=\"styleSheet\">\n"
                            "   <string>QPushButton { image: url(:/icons/up.png); }\n"
                            "QPushButton:pressed { image: url(qrc:/icons/down.png); }\n"
                            "/* url(:/icons/old.png) */ QLabel { image: url(disk.png) }</string>\n"
                            "  </property>\n"
                            "  <property name=\"text\">\n"
                            "   <string>url(:/icons/not-a-sheet.png)</string>\n"
                            "  </property>\n"
                            " </widget>\n"
                            "</ui>\n";
    QCOMPARE(Describe(ScanForm(QStringLiteral("/src/main.ui"), form)),
        (QStringList { QStringLiteral("qrc:/icons/up.png@4:37"),
            QStringLiteral("qrc:/icons/down.png@5:34") }));
}

QTEST_GUILESS_MAIN(SourceScanTest)

#include "tst_sourcescan.moc"
