/*
 * Checks which QML test files QuickTestFiles reports for a Quick Test main, given the main's path
 * and text, its build scripts and a project root. Each data row supplies one build script, one
 * main and the expected files relative to the test folder. The test function then writes both into
 * a fresh temporary tree, beside the same set of QML files for each row, and compares the returned
 * list with absolute paths.
 */
#include "inputs/project/quicktests.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Orvanta::Tessary::Tool;

namespace {

// Creates the parent folders first, since QFile does not make them. A failed open or a short write
// gives false, and the file is closed on return, so its bytes are flushed before the code under
// test runs.
bool Write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// A Qt Quick Test's main runs the tst_*.qml files of the folder that its build names, or of its
// own folder.
class QuickTestsTest : public QObject {
    Q_OBJECT

private slots:
    void testFilesComeFromTheFolderTheBuildNames_data();
    void testFilesComeFromTheFolderTheBuildNames();
};

void QuickTestsTest::testFilesComeFromTheFolderTheBuildNames_data()
{
    QTest::addColumn<QString>("script"); // the build script beside the test's main
    QTest::addColumn<QByteArray>("scriptText");
    QTest::addColumn<QByteArray>("main");
    QTest::addColumn<QStringList>("files");
    const QByteArray main = "#include <QtQuickTest>\nQUICK_TEST_MAIN(example)\n";
    QTest::newRow("CMake names a folder under its own")
        << QStringLiteral("CMakeLists.txt")
        << QByteArray(
               "add_definitions(-DQUICK_TEST_SOURCE_DIR=\"${CMAKE_CURRENT_SOURCE_DIR}/qml\")\n")
        << main
        << QStringList { QStringLiteral("qml/deep/tst_deep.qml"), QStringLiteral("qml/tst_a.qml") };
    // After C++ unescaping the script holds \\\"$$PWD/qml\\\", that is, three backslashes before
    // each quote.
    QTest::newRow("qmake names a folder under its own")
        << QStringLiteral("tests.pro")
        << QByteArray("DEFINES += QUICK_TEST_SOURCE_DIR=\\\\\\\"$$PWD/qml\\\\\\\"\n") << main
        << QStringList { QStringLiteral("qml/deep/tst_deep.qml"), QStringLiteral("qml/tst_a.qml") };
    // The script lies in root/tests and the match is expected in root/tests/qml/deep;
    // root/qml/deep is never created.
    QTest::newRow("CMake names a folder under the project's")
        << QStringLiteral("CMakeLists.txt")
        << QByteArray(
               "add_definitions(-DQUICK_TEST_SOURCE_DIR=\"${PROJECT_SOURCE_DIR}/qml/deep\")\n")
        << main << QStringList { QStringLiteral("qml/deep/tst_deep.qml") };
    QTest::newRow("no folder named: the test's own")
        << QStringLiteral("CMakeLists.txt") << QByteArray("add_executable(t main.cpp)\n") << main
        << QStringList { QStringLiteral("qml/deep/tst_deep.qml"), QStringLiteral("qml/tst_a.qml"),
               QStringLiteral("tst_top.qml") };
    QTest::newRow("a main with a setup object")
        << QStringLiteral("CMakeLists.txt")
        << QByteArray("target_compile_definitions(t PRIVATE "
                      "QUICK_TEST_SOURCE_DIR=\"${CMAKE_CURRENT_SOURCE_DIR}/qml/deep\")\n")
        << QByteArray("QUICK_TEST_MAIN_WITH_SETUP(example, Setup)\n")
        << QStringList { QStringLiteral("qml/deep/tst_deep.qml") };
    // The macro appears only within a comment, so the list must be empty although the folder holds
    // tst_*.qml files.
    QTest::newRow("no Quick Test main")
        << QStringLiteral("CMakeLists.txt") << QByteArray("add_executable(t main.cpp)\n")
        << QByteArray("// QUICK_TEST_MAIN(example) is for QML tests\nQTEST_MAIN(T)\n")
        << QStringList();
}

void QuickTestsTest::testFilesComeFromTheFolderTheBuildNames()
{
    QFETCH(QString, script);
    QFETCH(QByteArray, scriptText);
    QFETCH(QByteArray, main);
    QFETCH(QStringList, files);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Paths are compared as strings, so symbolic links in the temporary path are resolved up
    // front.
    const QString root = QFileInfo(dir.path()).canonicalFilePath();
    const QString folder = root + QStringLiteral("/tests");
    QVERIFY(Write(folder + QLatin1Char('/') + script, scriptText));
    QVERIFY(Write(folder + QStringLiteral("/main.cpp"), main));
    // Two files must never be listed: helper.qml lacks the tst_ prefix and tst_notes.txt lacks the
    // .qml suffix.
    for (const char* name : { "tst_top.qml", "qml/tst_a.qml", "qml/helper.qml",
             "qml/deep/tst_deep.qml", "qml/tst_notes.txt" })
        QVERIFY(
            Write(folder + QLatin1Char('/') + QLatin1String(name), "import QtQuick\nItem {}\n"));
    // QCOMPARE on lists also checks order, so rows must list files in the order returned, such as
    // qml/deep/tst_deep.qml before qml/tst_a.qml.
    QStringList expected;
    for (const QString& file : std::as_const(files))
        expected.append(folder + QLatin1Char('/') + file);
    QCOMPARE(QuickTestFiles(folder + QStringLiteral("/main.cpp"), QString::fromUtf8(main),
                 { folder + QLatin1Char('/') + script }, root),
        expected);
    // Nothing outside the project root is read.
    QCOMPARE(QuickTestFiles(folder + QStringLiteral("/main.cpp"), QString::fromUtf8(main),
                 { folder + QLatin1Char('/') + script }, root + QStringLiteral("/elsewhere")),
        QStringList());
}

QTEST_GUILESS_MAIN(QuickTestsTest)

#include "tst_quicktests.moc"
