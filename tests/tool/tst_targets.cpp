#include "toolrun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString projects = QStringLiteral(PROJECTS_DIR);

Result Run(const QStringList& arguments)
{
    return RunTessary(arguments, projects);
}

QStringList Strings(const QJsonValue& value)
{
    QStringList strings;
    for (const QJsonValue& item : value.toArray())
        strings.append(item.toString());
    return strings;
}

} // namespace

class TargetsToolTest : public QObject {
    Q_OBJECT

private slots:
    void eachExecutableIsCheckedAsItsOwnBundle_data();
    void eachExecutableIsCheckedAsItsOwnBundle();
    void targetPicksOneBundle_data();
    void targetPicksOneBundle();
    void unknownTargetIsRefusedWithTheKnownOnes_data();
    void unknownTargetIsRefusedWithTheKnownOnes();
    void pathGivenTwiceIsSaidOfItsOwnBundleOnly();
    void oneExecutableHasNoTargetsInItsReport();
    void executableThatBundlesNothingMakesNoTarget();
};

void TargetsToolTest::eachExecutableIsCheckedAsItsOwnBundle_data()
{
    QTest::addColumn<QString>("project");
    // Per target: "name resources orphans missing errors".
    QTest::addColumn<QStringList>("targets");
    QTest::addColumn<QStringList>("orphans");
    QTest::addColumn<QStringList>("errors");

    QTest::newRow("two qmake applications in one folder")
        << QStringLiteral("twoapps")
        << QStringList { QStringLiteral("alpha 2 1 0 0"), QStringLiteral("beta 2 0 1 1") }
        << QStringList { QStringLiteral("qrc:/spare.png") }
        << QStringList { QStringLiteral(
               "twoapps/beta/main.qml:5:22: error: missing 'qrc:/gone.png' (url)") };
    QTest::newRow("two CMake executables linking one library")
        << QStringLiteral("cmaketwo")
        << QStringList { QStringLiteral("viewer 4 1 0 0"), QStringLiteral("editor 2 2 1 1") }
        << QStringList { QStringLiteral("qrc:/extra.png") }
        << QStringList { QStringLiteral(
               "cmaketwo/editor/main.qml:5:22: error: missing 'qrc:/viewer-only.png' (url)") };
}

void TargetsToolTest::eachExecutableIsCheckedAsItsOwnBundle()
{
    QFETCH(QString, project);
    QFETCH(QStringList, targets);
    QFETCH(QStringList, orphans);
    QFETCH(QStringList, errors);
    const Result result = Run({ QStringLiteral("--project"), project, QStringLiteral("--check"),
        QStringLiteral("--orphans"), QStringLiteral("--format"), QStringLiteral("json") });
    QCOMPARE(result.status, 1);
    const QJsonObject report = QJsonDocument::fromJson(result.out.toUtf8()).object();
    QStringList found;
    for (const QJsonValue& value : report.value(QStringLiteral("targets")).toArray()) {
        const QJsonObject target = value.toObject();
        found.append(QStringLiteral("%1 %2 %3 %4 %5")
                         .arg(target.value(QStringLiteral("name")).toString())
                         .arg(target.value(QStringLiteral("resources")).toInt())
                         .arg(target.value(QStringLiteral("orphans")).toInt())
                         .arg(target.value(QStringLiteral("missingReferences")).toInt())
                         .arg(target.value(QStringLiteral("errors")).toInt()));
        QVERIFY(target.value(QStringLiteral("build")).toString().startsWith(project + '/'));
        QVERIFY(target.value(QStringLiteral("bundledBytes")).toDouble() > 0);
    }
    QCOMPARE(found, targets);
    // Unused only when no target uses it; each application's own main.qml and logo.png is no
    // duplicate of the other's.
    QCOMPARE(Strings(report.value(QStringLiteral("orphans"))), orphans);
    QCOMPARE(OutputLines(result.err).filter(QLatin1String(": error:")), errors);
    QVERIFY2(!result.err.contains(QLatin1String("given 2 times")), qPrintable(result.err));
    QCOMPARE(report.value(QStringLiteral("summary")).toObject().value(QStringLiteral("errors")),
        QJsonValue(errors.size()));
    // stderr sums each bundle up before the union.
    QCOMPARE(
        OutputLines(result.err).filter(QLatin1String("tessary: target ")).size(), targets.size());
}

void TargetsToolTest::targetPicksOneBundle_data()
{
    QTest::addColumn<QString>("project");
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("reached");

    QTest::newRow("the qmake application that misses nothing")
        << QStringLiteral("twoapps") << QStringLiteral("alpha") << 0
        << QStringList { QStringLiteral("qrc:/logo.png"), QStringLiteral("qrc:/main.qml") };
    QTest::newRow("a CMake executable with what its library bundles")
        << QStringLiteral("cmaketwo") << QStringLiteral("viewer") << 0
        << QStringList { QStringLiteral("qrc:/loose/note.txt"), QStringLiteral("qrc:/main.qml"),
               QStringLiteral("qrc:/shared/Frame.qml"), QStringLiteral("qrc:/shared/logo.png") };
    QTest::newRow("the other CMake executable, which misses a file of the first")
        << QStringLiteral("cmaketwo") << QStringLiteral("editor") << 1
        << QStringList { QStringLiteral("qrc:/main.qml"), QStringLiteral("qrc:/shared/Frame.qml") };
}

void TargetsToolTest::targetPicksOneBundle()
{
    QFETCH(QString, project);
    QFETCH(QString, target);
    QFETCH(int, status);
    QFETCH(QStringList, reached);
    const Result result = Run({ QStringLiteral("--project"), project, QStringLiteral("--target"),
        target, QStringLiteral("--check"), QStringLiteral("--format"), QStringLiteral("list") });
    QCOMPARE(result.status, status);
    QCOMPARE(ReachedResources(result.out), reached);
    // One bundle reads as a project of one executable does.
    QVERIFY2(!result.err.contains(QLatin1String("tessary: target ")), qPrintable(result.err));
    const Result json = Run({ QStringLiteral("--project"), project, QStringLiteral("--target"),
        target, QStringLiteral("--format"), QStringLiteral("json") });
    QVERIFY(
        !QJsonDocument::fromJson(json.out.toUtf8()).object().contains(QStringLiteral("targets")));
}

void TargetsToolTest::unknownTargetIsRefusedWithTheKnownOnes_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");

    QTest::newRow("a name that none of several has")
        << QStringList { QStringLiteral("--project"), QStringLiteral("cmaketwo"),
               QStringLiteral("--target"), QStringLiteral("common") }
        << QStringLiteral("tessary: no target 'common'; the project makes viewer, editor");
    QTest::newRow("a name that the one executable does not have")
        << QStringList { QStringLiteral("--project"), QStringLiteral("qmakeapp"),
               QStringLiteral("--target"), QStringLiteral("other") }
        << QStringLiteral("tessary: no target 'other'; the project makes app");
    QTest::newRow("a project of .qrc files alone")
        << QStringList { QStringLiteral("--project"), QStringLiteral("qrconly"),
               QStringLiteral("--target"), QStringLiteral("app") }
        << QStringLiteral("tessary: no target 'app': the project makes no executable");
    QTest::newRow("without a project") << QStringList {
        QStringLiteral("--target"), QStringLiteral("app"), QStringLiteral("qrc:/main.qml")
    } << QStringLiteral("tessary: --target goes with --project only");
    QTest::newRow("extracting several bundles at once")
        << QStringList { QStringLiteral("--project"), QStringLiteral("twoapps"),
               QStringLiteral("--extract"), QStringLiteral("/nonexistent/never-written") }
        << QStringLiteral(
               "tessary: --extract takes one bundle; pick one with --target (alpha, beta)");
}

void TargetsToolTest::unknownTargetIsRefusedWithTheKnownOnes()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    const Result result = Run(arguments);
    QCOMPARE(result.status, 2);
    QVERIFY2(OutputLines(result.err).contains(error), qPrintable(result.err));
    QCOMPARE(result.out, QString());
}

void TargetsToolTest::pathGivenTwiceIsSaidOfItsOwnBundleOnly()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const auto qrc = [](const char* file) {
        return QByteArray("<RCC><qresource prefix=\"/\"><file alias=\"x.png\">") + file
            + "</file></qresource></RCC>\n";
    };
    for (const auto& [path, bytes] : std::initializer_list<std::pair<const char*, QByteArray>> {
             { "alpha.pro", "SOURCES = alpha.cpp\nRESOURCES = a.qrc more.qrc\n" },
             { "beta.pro", "SOURCES = beta.cpp\nRESOURCES = b.qrc\n" },
             { "alpha.cpp", "QIcon icon(\":/x.png\");\n" },
             { "beta.cpp", "QIcon icon(\":/x.png\");\n" }, { "a.qrc", qrc("a.png") },
             { "more.qrc", qrc("more.png") }, { "b.qrc", qrc("b.png") }, { "a.png", "a" },
             { "more.png", "more" }, { "b.png", "bee" } })
        QVERIFY(WriteFile(dir.filePath(QString::fromLatin1(path)), bytes));
    const Result result = RunTessary({ QStringLiteral("--project"), dir.path() }, dir.path());
    QCOMPARE(result.status, 0);
    // alpha gives :/x.png twice; that beta gives it too is no duplicate.
    QStringList twice = OutputLines(result.err).filter(QLatin1String("given 2 times"));
    QCOMPARE(twice.size(), 1);
    QVERIFY2(twice.constFirst().startsWith(QLatin1String("a.qrc:")), qPrintable(result.err));
    QVERIFY2(OutputLines(result.err)
                 .contains(QLatin1String("more.qrc:1:48: note: qrc:/x.png is given "
                                         "here too")),
        qPrintable(result.err));
}

void TargetsToolTest::oneExecutableHasNoTargetsInItsReport()
{
    const Result result = Run({ QStringLiteral("--project"), QStringLiteral("qmakeapp"),
        QStringLiteral("--format"), QStringLiteral("json") });
    QCOMPARE(result.status, 0);
    const QJsonObject report = QJsonDocument::fromJson(result.out.toUtf8()).object();
    QVERIFY(report.contains(QStringLiteral("summary")));
    QVERIFY(!report.contains(QStringLiteral("targets")));
    QVERIFY(!result.err.contains(QLatin1String("tessary: target ")));
    // And naming it changes nothing.
    const Result named
        = Run({ QStringLiteral("--project"), QStringLiteral("qmakeapp"), QStringLiteral("--target"),
            QStringLiteral("app"), QStringLiteral("--format"), QStringLiteral("list") });
    const Result unnamed = Run({ QStringLiteral("--project"), QStringLiteral("qmakeapp"),
        QStringLiteral("--format"), QStringLiteral("list") });
    QCOMPARE(named.status, unnamed.status);
    QCOMPARE(named.out, unnamed.out);
}

void TargetsToolTest::executableThatBundlesNothingMakesNoTarget()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const auto write = [&dir](const QString& name, const QByteArray& text) {
        return WriteFile(dir.filePath(name), text);
    };
    QVERIFY(write(QStringLiteral("CMakeLists.txt"),
        "project(clock)\nadd_subdirectory(app)\nadd_subdirectory(daemon)\n"));
    QVERIFY(write(QStringLiteral("app/CMakeLists.txt"),
        "add_executable(clock main.cpp)\n"
        "qt_add_resources(clock \"ui\" PREFIX \"/\" FILES main.qml)\n"));
    QVERIFY(write(QStringLiteral("app/main.cpp"), "QUrl u(\"qrc:/main.qml\");\n"));
    QVERIFY(write(QStringLiteral("app/main.qml"), "Item {}\n"));
    QVERIFY(write(QStringLiteral("daemon/CMakeLists.txt"), "add_executable(clockd main.cpp)\n"));
    QVERIFY(write(QStringLiteral("daemon/main.cpp"), "int main() { return 0; }\n"));

    const Result result = RunTessary({ QStringLiteral("--project"), QStringLiteral("."),
                                         QStringLiteral("--format"), QStringLiteral("json") },
        dir.path());
    QCOMPARE(result.status, 0);
    const QJsonObject report = QJsonDocument::fromJson(result.out.toUtf8()).object();
    QCOMPARE(report[QStringLiteral("summary")][QStringLiteral("resources")].toInt(), 1);
    QVERIFY(!report.contains(QStringLiteral("targets")));
    QVERIFY2(!result.err.contains(QLatin1String("tessary: target ")), qPrintable(result.err));
}

QTEST_GUILESS_MAIN(TargetsToolTest)
#include "tst_targets.moc"
