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
                             .arg(reference.loaded ? QStringLiteral(" loaded") : QString()));
    return described;
}

} // namespace

class SourceScanTest : public QObject {
    Q_OBJECT

private slots:
    void sourcesNameResourcesInLiterals_data();
    void sourcesNameResourcesInLiterals();
    void formsNameIconsAndPixmaps();
};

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
        << QStringLiteral("QPixmap(\":images/star.png\"); db(\":memory:\"); f(\"://x\");") << false
        << QStringList { QStringLiteral("qrc:/images/star.png@1:10") };
    QTest::newRow("a QML document given to a view is loaded")
        << QStringLiteral("QQuickView view(QUrl(\"qrc:/View.qml\"));") << false
        << QStringList { QStringLiteral("qrc:/View.qml@1:23 loaded") };
    QTest::newRow("Python quotes, comments and a load")
        << QStringLiteral("# engine.load(':/no.qml')\nicon = QIcon(':/a.png')\n"
                          "engine.load(QUrl(\"qrc:/main.qml\"))\ndoc = '''\n:/c.png'''\n")
        << true
        << QStringList { QStringLiteral("qrc:/a.png@2:15"),
               QStringLiteral("qrc:/main.qml@3:19 loaded") };
}

void SourceScanTest::sourcesNameResourcesInLiterals()
{
    QFETCH(QString, text);
    QFETCH(bool, python);
    QFETCH(QStringList, references);
    QCOMPARE(Describe(ScanSource(QStringLiteral("/src/a"), text, python)), references);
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

QTEST_GUILESS_MAIN(SourceScanTest)

#include "tst_sourcescan.moc"
