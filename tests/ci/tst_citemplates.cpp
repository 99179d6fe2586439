#include "../tool/toolrun.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString source = QStringLiteral(SOURCE_DIR);

// Debian's own Python and its YAML parser, which CI installs.
bool CanReadYaml()
{
    QProcess probe;
    probe.start(QStringLiteral("/usr/bin/python3"),
        { QStringLiteral("-c"), QStringLiteral("import yaml") });
    return probe.waitForFinished(60000) && probe.exitStatus() == QProcess::NormalExit
        && probe.exitCode() == 0;
}

// The YAML file @p path as JSON; an error names what the parser said.
QJsonValue YamlOf(const QString& path, QString& error)
{
    QProcess parse;
    parse.start(QStringLiteral("/usr/bin/python3"),
        { QStringLiteral("-c"),
            QStringLiteral(
                "import json, sys, yaml\nprint(json.dumps(yaml.safe_load(open(sys.argv[1]))))"),
            path });
    if (!parse.waitForFinished(60000) || parse.exitCode() != 0) {
        error = QString::fromUtf8(parse.readAllStandardError());
        return QJsonValue();
    }
    const QJsonDocument document = QJsonDocument::fromJson(parse.readAllStandardOutput());
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

bool Run(const QString& program, const QStringList& arguments, const QString& folder,
    const QProcessEnvironment& environment, QString& output, int& status)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit)
        return false;
    output = QString::fromUtf8(process.readAll());
    status = process.exitCode();
    return true;
}

// A copy of the qmake fixture project, which has broken references: a checkout to check.
bool CopyProject(const QString& to)
{
    const QString from = source + QStringLiteral("/tests/tool/projects/qmakeapp");
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + file.mid(from.size());
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (!QFile::copy(file, target))
            return false;
    }
    return true;
}

// A program on PATH that only records how it was called, in place of one that installs or
// builds.
bool Stub(const QString& folder, const QString& name, const QString& log)
{
    const QString path = folder + QLatin1Char('/') + name;
    if (!WriteFile(
            path, QStringLiteral("#!/bin/sh\necho \"%1 $*\" >> '%2'\n").arg(name, log).toUtf8()))
        return false;
    return QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
}

} // namespace

// The CI templates: they parse, the composite action's own commands do what it says on a project,
// the problem matcher reads exactly the tool's located diagnostics, and the pre-commit hook runs.
class CiTemplatesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void everyYamlFileParses_data();
    void everyYamlFileParses();
    void actionStepsCheckAProject();
    void matcherReadsTheToolsDiagnosticsAndNothingElse();
    void preCommitHookChecksTheProject();
};

void CiTemplatesTest::initTestCase()
{
    if (!CanReadYaml())
        QSKIP("python3-yaml is not installed");
}

void CiTemplatesTest::everyYamlFileParses_data()
{
    QTest::addColumn<QString>("file");
    QStringList files { QStringLiteral("action.yml"), QStringLiteral(".pre-commit-hooks.yaml") };
    QDirIterator it(source + QStringLiteral("/ci"),
        { QStringLiteral("*.yml"), QStringLiteral("*.yaml") }, QDir::Files,
        QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next().mid(source.size() + 1));
    QVERIFY(files.size() >= 4);
    for (const QString& file : files)
        QTest::newRow(qPrintable(file)) << file;
}

void CiTemplatesTest::everyYamlFileParses()
{
    QFETCH(QString, file);
    QString error;
    const QJsonValue parsed = YamlOf(source + QLatin1Char('/') + file, error);
    QVERIFY2(parsed.isObject() || parsed.isArray(), qPrintable(error));
}

void CiTemplatesTest::actionStepsCheckAProject()
{
    QString error;
    const QJsonObject action = YamlOf(source + QStringLiteral("/action.yml"), error).toObject();
    QVERIFY2(!action.isEmpty(), qPrintable(error));
    QCOMPARE(action.value(QStringLiteral("runs"))[QStringLiteral("using")].toString(),
        QStringLiteral("composite"));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString checkout = dir.filePath(QStringLiteral("checkout"));
    const QString temp = dir.filePath(QStringLiteral("runner-temp"));
    const QString stubs = dir.filePath(QStringLiteral("stubs"));
    const QString log = dir.filePath(QStringLiteral("stubs.log"));
    QVERIFY(CopyProject(checkout));
    QVERIFY(QDir().mkpath(stubs));
    for (const char* name : { "apt-get", "sudo", "cmake" })
        QVERIFY(Stub(stubs, QLatin1String(name), log));
    // The build that the cache restores: the tool of this build.
    QVERIFY(QDir().mkpath(temp + QStringLiteral("/tessary-build/tools/tessary")));
    QVERIFY(QFile::link(QStringLiteral(TESSARY_TOOL),
        temp + QStringLiteral("/tessary-build/tools/tessary/tessary")));

    QHash<QString, QString> values;
    const QJsonObject inputs = action.value(QStringLiteral("inputs")).toObject();
    for (auto it = inputs.constBegin(); it != inputs.constEnd(); ++it)
        values.insert(
            QStringLiteral("inputs.") + it.key(), it.value()[QStringLiteral("default")].toString());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"),
        stubs + QLatin1Char(':') + environment.value(QStringLiteral("PATH")));
    environment.insert(QStringLiteral("GITHUB_ACTION_PATH"), source);
    environment.insert(QStringLiteral("RUNNER_TEMP"), temp);
    environment.insert(QStringLiteral("RUNNER_OS"), QStringLiteral("Linux"));
    static const QRegularExpression expression(QStringLiteral("\\$\\{\\{\\s*(.*?)\\s*\\}\\}"));
    const auto substituted = [&](QString text) {
        for (auto match = expression.match(text); match.hasMatch(); match = expression.match(text))
            text.replace(
                match.capturedStart(), match.capturedLength(), values.value(match.captured(1)));
        return text;
    };
    QString said;
    int last = -1;
    for (const QJsonValue& step :
        action.value(QStringLiteral("runs"))[QStringLiteral("steps")].toArray()) {
        const QString script = step[QStringLiteral("run")].toString();
        if (script.isEmpty())
            continue; // a `uses:` step is the runner's
        // What a workflow hands in reaches a script as data, never as its text.
        QVERIFY2(!script.contains(QLatin1String("${{")), qPrintable(script));
        QProcessEnvironment stepEnvironment = environment;
        const QJsonObject env = step[QStringLiteral("env")].toObject();
        for (auto it = env.constBegin(); it != env.constEnd(); ++it)
            stepEnvironment.insert(it.key(), substituted(it.value().toString()));
        const QString output = dir.filePath(QStringLiteral("output"));
        const QString exported = dir.filePath(QStringLiteral("env"));
        QFile::remove(output);
        stepEnvironment.insert(QStringLiteral("GITHUB_OUTPUT"), output);
        stepEnvironment.insert(QStringLiteral("GITHUB_ENV"), exported);
        QString text;
        QVERIFY(Run(QStringLiteral("/bin/bash"),
            { QStringLiteral("--noprofile"), QStringLiteral("--norc"), QStringLiteral("-eo"),
                QStringLiteral("pipefail"), QStringLiteral("-c"), script },
            checkout, stepEnvironment, text, last));
        said += text;
        QFile outputs(output);
        if (outputs.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : outputs.readAll().split('\n')) {
                const int equals = line.indexOf('=');
                if (equals > 0)
                    values.insert(QStringLiteral("steps.%1.outputs.%2")
                                      .arg(step[QStringLiteral("id")].toString(),
                                          QString::fromUtf8(line.left(equals))),
                        QString::fromUtf8(line.mid(equals + 1)));
            }
        }
        QFile exports(exported);
        if (exports.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : exports.readAll().split('\n')) {
                const int equals = line.indexOf('=');
                if (equals > 0)
                    environment.insert(QString::fromUtf8(line.left(equals)),
                        QString::fromUtf8(line.mid(equals + 1)));
            }
        }
        if (step[QStringLiteral("id")].toString() != QLatin1String("check")
            && !script.startsWith(QLatin1String("exit")))
            QVERIFY2(last == 0, qPrintable(said));
    }
    // The fixture has broken references: the check says so, and the last step fails the job.
    QCOMPARE(values.value(QStringLiteral("steps.check.outputs.status")), QStringLiteral("1"));
    QCOMPARE(last, 1);
    QVERIFY2(said.contains(QStringLiteral("::add-matcher::") + source
                 + QStringLiteral("/ci/github/tessary-matcher.json")),
        qPrintable(said));
    QVERIFY(QFileInfo::exists(source + QStringLiteral("/ci/github/tessary-matcher.json")));
    QVERIFY2(
        said.contains(QStringLiteral("src/main.cpp:10:38: error: missing 'qrc:/images/gone.png'")),
        qPrintable(said));
    QFile sarif(checkout + QStringLiteral("/tessary.sarif"));
    QVERIFY(sarif.open(QIODevice::ReadOnly));
    const QJsonArray results = QJsonDocument::fromJson(sarif.readAll())
                                   .object()
                                   .value(QStringLiteral("runs"))[0][QStringLiteral("results")]
                                   .toArray();
    QVERIFY(results.size() >= 2);
    QFile calls(log);
    QVERIFY(calls.open(QIODevice::ReadOnly));
    const QString called = QString::fromUtf8(calls.readAll());
    QVERIFY2(called.contains(QStringLiteral("cmake -S ") + source + QStringLiteral(" -B ") + temp
                 + QStringLiteral("/tessary-build")),
        qPrintable(called));
    QVERIFY2(called.contains(QStringLiteral("--target tessary-tool")), qPrintable(called));
}

void CiTemplatesTest::matcherReadsTheToolsDiagnosticsAndNothingElse()
{
    QFile file(source + QStringLiteral("/ci/github/tessary-matcher.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonArray matchers = QJsonDocument::fromJson(file.readAll())
                                    .object()[QStringLiteral("problemMatcher")]
                                    .toArray();
    QCOMPARE(matchers.size(), 2);
    // A sample log: a build's lines, then the tool's on fixtures that give every kind of line.
    QString sample = QStringLiteral("[ 50%] Building CXX object tools/tessary/main.cpp.o\n"
                                    "-- Configuring done (0.4s)\n"
                                    "Error: Process completed with exit code 1.\n");
    const QString tools = source + QStringLiteral("/tests/tool");
    for (const QStringList& arguments :
        { QStringList { QStringLiteral("--qrc"), QStringLiteral("qmlapp.qrc"),
              QStringLiteral("qrc:/main.qml") },
            QStringList { QStringLiteral("--verbose"), QStringLiteral("--project"),
                QStringLiteral("projects/qmakeapp") },
            QStringList { QStringLiteral("--qrc"), QStringLiteral("dupes/app.qrc"),
                QStringLiteral("--qrc"), QStringLiteral("dupes/images.qrc"),
                QStringLiteral("qrc:/main.qml") },
            QStringList { QStringLiteral("--qrc"), QStringLiteral("budget.qrc"),
                QStringLiteral("--max-bytes"), QStringLiteral("10"),
                QStringLiteral("qrc:/main.qml") } })
        sample += RunTessary(arguments, tools).err;
    // What the tool locates, as it writes it: its own words decide what must match.
    static const QRegularExpression located(
        QStringLiteral("^\\S.*:\\d+:\\d+: (error|warning|note): "));
    int matched = 0;
    for (const QString& line : sample.split(QLatin1Char('\n'))) {
        QString severity;
        QString place;
        for (const QJsonValue& matcher : matchers) {
            const QJsonObject pattern = matcher[QStringLiteral("pattern")][0].toObject();
            const QRegularExpressionMatch match
                = QRegularExpression(pattern.value(QStringLiteral("regexp")).toString())
                      .match(line);
            if (!match.hasMatch())
                continue;
            QVERIFY2(severity.isEmpty(), qPrintable(line)); // one matcher a line
            const int severityGroup = pattern.value(QStringLiteral("severity")).toInt();
            severity = severityGroup > 0 ? match.captured(severityGroup)
                                         : matcher[QStringLiteral("severity")].toString();
            place = QStringLiteral("%1:%2:%3: ")
                        .arg(match.captured(pattern.value(QStringLiteral("file")).toInt()),
                            match.captured(pattern.value(QStringLiteral("line")).toInt()),
                            match.captured(pattern.value(QStringLiteral("column")).toInt()));
        }
        const QRegularExpressionMatch own = located.match(line);
        QVERIFY2(own.hasMatch() == !severity.isEmpty(), qPrintable(line));
        if (!own.hasMatch())
            continue;
        ++matched;
        QCOMPARE(severity,
            own.captured(1) == QLatin1String("note") ? QStringLiteral("notice") : own.captured(1));
        QVERIFY2(line.startsWith(place), qPrintable(line + QLatin1Char('|') + place));
    }
    QVERIFY2(matched >= 12, qPrintable(sample));
    QVERIFY(sample.contains(QLatin1String("tessary: error: ")));
    QVERIFY(sample.contains(QLatin1String("qrc:/main.qml:3"))
        || sample.contains(QLatin1String("qmlapp/")));
}

void CiTemplatesTest::preCommitHookChecksTheProject()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pre-commit")).isEmpty())
        QSKIP("pre-commit is not installed (Debian package pre-commit)");
    if (QStandardPaths::findExecutable(QStringLiteral("git")).isEmpty())
        QSKIP("git is not installed");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString checkout = dir.filePath(QStringLiteral("checkout"));
    QVERIFY(CopyProject(checkout));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"),
        QFileInfo(QStringLiteral(TESSARY_TOOL)).absolutePath() + QLatin1Char(':')
            + environment.value(QStringLiteral("PATH")));
    environment.insert(QStringLiteral("PRE_COMMIT_HOME"), dir.filePath(QStringLiteral("cache")));
    environment.insert(
        QStringLiteral("GIT_CONFIG_GLOBAL"), dir.filePath(QStringLiteral("gitconfig")));
    environment.insert(QStringLiteral("GIT_AUTHOR_NAME"), QStringLiteral("test"));
    environment.insert(QStringLiteral("GIT_AUTHOR_EMAIL"), QStringLiteral("test@example.org"));
    environment.insert(QStringLiteral("GIT_COMMITTER_NAME"), QStringLiteral("test"));
    environment.insert(QStringLiteral("GIT_COMMITTER_EMAIL"), QStringLiteral("test@example.org"));
    // try-repo takes this repository as it stands, its uncommitted changes included.
    QString text;
    int status = -1;
    if (!Run(QStringLiteral("git"), { QStringLiteral("-C"), source, QStringLiteral("rev-parse") },
            source, environment, text, status)
        || status != 0)
        QSKIP("the source is not a git checkout");
    for (const char* command : { "init -q", "add ." }) {
        QVERIFY(Run(QStringLiteral("git"), QString::fromLatin1(command).split(QLatin1Char(' ')),
            checkout, environment, text, status));
        QVERIFY2(status == 0, qPrintable(text));
    }
    QVERIFY(Run(QStringLiteral("pre-commit"),
        { QStringLiteral("try-repo"), source, QStringLiteral("tessary"),
            QStringLiteral("--all-files") },
        checkout, environment, text, status));
    // The fixture's broken references fail the hook, with the tool's diagnostics.
    QCOMPARE(status, 1);
    QVERIFY2(text.contains(QStringLiteral("src/main.cpp:10:38: error: missing")), qPrintable(text));
}

QTEST_GUILESS_MAIN(CiTemplatesTest)

#include "tst_citemplates.moc"
