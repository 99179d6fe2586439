#include "cmakeoracle.h"
#include "inputs/project/cmakescript.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>
#include <vector>

using namespace Orvanta::Tessary::Tool;
using CMakeOracle::Environment;
using CMakeOracle::Files;

namespace {

// Fixed, so that a generated script that fails is the same one on every machine and run.
constexpr quint32 Seed = 20270103;
constexpr int GeneratedCount = 1000;
// Enough of the disagreeing scripts in full to see what they share, not all of them.
constexpr int Shown = 5;

// The working folder and the environment that cmake had, for the evaluator, which runs in this
// process: cmake -P takes its current source folder from the working folder.
class Surroundings {
public:
    Surroundings(const QString& folder, const Environment& environment)
        : previous(QDir::currentPath())
        , environment(environment)
    {
        QDir::setCurrent(folder);
        for (auto it = environment.cbegin(); it != environment.cend(); ++it)
            qputenv(it.key().toLocal8Bit().constData(), it.value().toLocal8Bit());
    }
    ~Surroundings()
    {
        for (auto it = environment.cbegin(); it != environment.cend(); ++it)
            qunsetenv(it.key().toLocal8Bit().constData());
        QDir::setCurrent(previous);
    }
    Surroundings(const Surroundings&) = delete;
    Surroundings& operator=(const Surroundings&) = delete;

private:
    QString previous;
    Environment environment;
};

CMake::ScriptRun Evaluate(const QString& folder, const Files& files, const Environment& environment)
{
    const Surroundings surroundings(folder, environment);
    return CMake::RunScript(folder + QLatin1Char('/') + files.first().first);
}

// cmake prints the paths it was given as it resolved them, so the folder must have no links.
QString Root(const QTemporaryDir& dir)
{
    return QFileInfo(dir.path()).canonicalFilePath();
}

} // namespace

class CMakeScriptTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void agreesOnTable_data();
    void agreesOnTable();
    void agreesOnGeneratedScripts();

private:
    QString cmake;
};

void CMakeScriptTest::initTestCase()
{
    cmake = CMakeOracle::Program();
    if (cmake.isEmpty())
        QSKIP("no cmake on PATH to say what the scripts print");
}

void CMakeScriptTest::agreesOnTable_data()
{
    QTest::addColumn<Files>("files");
    QTest::addColumn<Environment>("environment");
    const QVector<CMakeOracle::TableScript> rows = CMakeOracle::LanguageScripts()
        + CMakeOracle::ScopeScripts() + CMakeOracle::CommandScripts();
    for (const CMakeOracle::TableScript& row : rows)
        QTest::newRow(row.tag.toUtf8().constData()) << row.files << row.environment;
}

void CMakeScriptTest::agreesOnTable()
{
    QFETCH(Files, files);
    QFETCH(Environment, environment);
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString root = Root(temp);
    QVERIFY(CMakeOracle::Write(root, files));

    QProcess process;
    CMakeOracle::Start(
        process, cmake, root, root + QLatin1Char('/') + files.first().first, environment);
    const CMakeOracle::Printed printed = CMakeOracle::Collect(process);
    QVERIFY2(printed.finished, "cmake -P did not finish");
    // A warning would stand among the messages as lines that the evaluator never prints: the
    // row is at fault, not the evaluator.
    QVERIFY2(printed.failed || printed.diagnostic.isEmpty(),
        qPrintable(
            QStringLiteral("cmake -P warned:\n") + printed.diagnostic.join(QLatin1Char('\n'))));

    const CMake::ScriptRun run = Evaluate(root, files, environment);
    const QStringList lines = CMakeOracle::Lines(run.messages);
    if (lines != printed.lines)
        qInfo().noquote() << CMakeOracle::Describe(files, printed.lines, lines);
    QCOMPARE(lines, printed.lines);
    if (printed.failed) {
        QVERIFY2(!run.error.isEmpty(),
            qPrintable(QStringLiteral("cmake -P stopped, the evaluator ran on:\n")
                + printed.diagnostic.join(QLatin1Char('\n'))));
    } else {
        QVERIFY2(run.error.isEmpty(),
            qPrintable(QStringLiteral("the evaluator stopped, cmake -P ran on: ") + run.error));
    }
}

void CMakeScriptTest::agreesOnGeneratedScripts()
{
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString root = Root(temp);
    // One cmake per script, several at once; the evaluator runs them one after another, since
    // it changes the working folder of this process.
    const int parallel = qBound(2, QThread::idealThreadCount(), 16);
    int rejected = 0;
    int disagreements = 0;
    for (int first = 0; first < GeneratedCount; first += parallel) {
        const int end = qMin(GeneratedCount, first + parallel);
        std::vector<std::unique_ptr<QProcess>> processes;
        QVector<Files> scripts;
        for (int index = first; index < end; ++index) {
            const QString folder = root + QLatin1Char('/') + QString::number(index);
            scripts.append(CMakeOracle::GeneratedScript(Seed, index));
            QVERIFY(CMakeOracle::Write(folder, scripts.last()));
            processes.push_back(std::make_unique<QProcess>());
            CMakeOracle::Start(*processes.back(), cmake, folder,
                folder + QLatin1Char('/') + scripts.last().first().first);
        }
        for (int index = first; index < end; ++index) {
            const Files& files = scripts.at(index - first);
            const QString folder = root + QLatin1Char('/') + QString::number(index);
            const CMakeOracle::Printed printed = CMakeOracle::Collect(*processes.at(index - first));
            const QString where = QStringLiteral("seed %1, script %2").arg(Seed).arg(index);
            // The generator means to write only what cmake runs cleanly and soon.
            if (!printed.finished || printed.failed || !printed.diagnostic.isEmpty()) {
                if (rejected++ < Shown) {
                    qInfo().noquote() << where
                                      << QStringLiteral("is not clean under cmake -P\n")
                            + CMakeOracle::Describe(files, printed.lines + printed.diagnostic, {});
                }
                continue;
            }
            const CMake::ScriptRun run = Evaluate(folder, files, {});
            const QStringList lines = CMakeOracle::Lines(run.messages);
            if (lines == printed.lines && run.error.isEmpty())
                continue;
            if (disagreements++ < Shown) {
                const QString stopped = run.error.isEmpty()
                    ? QString()
                    : QStringLiteral(", the evaluator stopped: ") + run.error;
                qInfo().noquote() << where + stopped + QLatin1Char('\n')
                        + CMakeOracle::Describe(files, printed.lines, lines);
            }
        }
    }
    QVERIFY2(rejected == 0,
        qPrintable(
            QStringLiteral("%1 generated scripts (seed %2) do not run cleanly under cmake -P")
                .arg(rejected)
                .arg(Seed)));
    QVERIFY2(disagreements == 0,
        qPrintable(
            QStringLiteral("%1 of %2 generated scripts (seed %3) print otherwise than cmake -P")
                .arg(disagreements)
                .arg(GeneratedCount)
                .arg(Seed)));
}

QTEST_GUILESS_MAIN(CMakeScriptTest)
#include "tst_cmakescript.moc"
