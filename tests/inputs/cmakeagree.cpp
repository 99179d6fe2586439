// Holds what the tool makes of a CMake project without a build against what CMake's own File API
// says once the project is configured: for each executable that is not a test, the disk files
// that its bundle holds either way, and how many of CMake's the evaluator has too.
//     cmake-agree [--gate PERCENT] [--missed] [--verbose] [--timeout SECONDS] FOLDER...
// Exits 1 when the share of CMake's files that the evaluator lists is below PERCENT, 3 when no
// project could be configured, 2 on a wrong command line.
//
// Nothing of a project runs but its configure, which cmake itself does: the File API reply is
// read as text, and so are the CTestTestfile.cmake files that say which programs are tests,
// since having ctest list them would run whatever scripts the build includes in them.

#include "cli/projects.h"
#include "inputs/project/fileapidataextractor.h"
#include "inputs/project/fileapireader.h"
#include "inputs/project/project.h"
#include "inputs/qrcreader.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

using namespace Orvanta::Tessary::Tool;

namespace {

using FileSet = QSet<QString>;

QString Canonical(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : canonical;
}

bool IsUnder(const QString& path, const QString& folder)
{
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

// The disk files that the .qrc names and that are there, wherever they lie: which of them the
// project may read is not what is measured.
void AddQrcFiles(const QString& qrc, FileSet& files)
{
    QrcOptions options;
    options.allowOutside = true;
    QrcContents contents;
    QString error;
    if (!ReadQrc(qrc, options, contents, error))
        return;
    for (const QrcEntry& entry : std::as_const(contents.entries)) {
        if (QFileInfo(entry.file).isFile())
            files.insert(Canonical(entry.file));
    }
}

// The programs that the build's tests run, from the add_test() lines that CMake wrote:
// add_test(NAME "PROGRAM" ...), the name bare, quoted or in a bracket argument.
QSet<QString> TestPrograms(const QString& buildDir)
{
    static const QRegularExpression addTest(
        QStringLiteral(
            R"re(^\s*add_test\(\s*(?:\[(=*)\[.*?\]\1\]|"(?:[^"\\]|\\.)*"|[^\s()"]+)\s+"((?:[^"\\]|\\.)*)")re"),
        QRegularExpression::MultilineOption);
    QSet<QString> programs;
    QDirIterator it(buildDir, { QStringLiteral("CTestTestfile.cmake") }, QDir::Files,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // add_test() without NAME writes the program as given, which ctest runs from the folder.
        const QDir folder = QFileInfo(file.fileName()).dir();
        const QString text = QString::fromUtf8(file.readAll());
        for (auto match = addTest.globalMatch(text); match.hasNext();) {
            QString program = match.next().captured(2);
            program.replace(QLatin1String("\\\""), QLatin1String("\""));
            programs.insert(QDir::cleanPath(folder.absoluteFilePath(program)));
        }
    }
    return programs;
}

// The .qrc that each rcc command of the build reads, by the source that it writes: the File API
// gives a target's generated qrc_NAME.cpp but not the custom command's inputs, and Qt's
// qt_add_resources(VARIABLE ...) writes its output beside the build folder's other files, where
// its name alone does not say which .qrc it came from. The Makefile generator's rules do, as
// "OUTPUT: INPUT" lines with the output relative to the top of the build.
QHash<QString, QString> RccInputs(const QString& buildDir)
{
    static const QRegularExpression rule(
        QStringLiteral(R"re(^(\S*qrc_[^/:\s]*\.cpp): (\S+\.qrc)$)re"),
        QRegularExpression::MultilineOption);
    QHash<QString, QString> inputs;
    QDirIterator it(
        buildDir, { QStringLiteral("build.make") }, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (auto match = rule.globalMatch(text); match.hasNext();) {
            const QRegularExpressionMatch found = match.next();
            inputs.insert(QDir::cleanPath(QDir(buildDir).absoluteFilePath(found.captured(1))),
                QDir::cleanPath(QDir(buildDir).absoluteFilePath(found.captured(2))));
        }
    }
    return inputs;
}

struct Answer {
    bool ok = false;
    QString error;
    QMap<QString, FileSet> bundles; ///< by executable, tests left out
    QMap<QString, QStringList> qrcFiles; ///< the .qrc files of each bundle, for --verbose
    QString buildDir; ///< CMake's: files under it are the build's own
};

Answer EvaluatorAnswer(const QString& folder)
{
    Answer answer;
    ProjectFindings findings;
    if (!DiscoverProject(folder, findings, answer.error, false, folder)) {
        answer.error = QStringLiteral("the evaluator could not read it: ") + answer.error;
        return answer;
    }
    if (!findings.buildDirs.isEmpty() || !findings.replies.isEmpty()) {
        answer.error = QStringLiteral("a configured build lies in or beside it (%1): remove it, "
                                      "this measures the reading without one")
                           .arg(findings.buildDirs.join(QStringLiteral(", ")));
        return answer;
    }
    for (const int index : Executables(findings)) {
        // A .pro file beside the CMakeLists.txt, as Qt's examples have, makes targets of its own.
        const ProjectTarget& target = findings.targets.at(index);
        if (target.test || target.script.endsWith(QLatin1String(".pro")))
            continue;
        const ProjectFindings own = FindingsOfTarget(findings, index);
        FileSet files;
        for (const QString& qrc : own.qrcFiles + own.generatedQrcFiles)
            AddQrcFiles(qrc, files);
        answer.qrcFiles[target.name] += own.qrcFiles + own.generatedQrcFiles;
        for (const ListedResource& listed : std::as_const(own.listed)) {
            if (listed.generated.isEmpty() && listed.entry.state == QrcEntry::State::Present)
                files.insert(Canonical(listed.entry.file));
        }
        answer.bundles[target.name] += files;
    }
    answer.ok = true;
    return answer;
}

Answer CMakeAnswer(const QString& folder, const QString& scratch, int timeoutMs)
{
    Answer answer;
    const FileApi::ConfigureResult configured = FileApi::Configure(folder, scratch, timeoutMs);
    if (!configured.ok) {
        answer.error = QStringLiteral("cmake could not configure it: ")
            + configured.firstError.section(QStringLiteral("\n\n"), 0, 0).simplified();
        return answer;
    }
    answer.buildDir = Canonical(configured.buildDir);
    BuildModel model;
    QStringList notes;
    FileApi::ReadOptions options;
    options.listTests = false;
    if (FileApi::ReadBuild(configured.buildDir, model, notes, answer.error, options)
        != FileApi::ReplyState::Ready)
        return answer;
    const QHash<QString, QString> rccInputs = RccInputs(configured.buildDir);
    for (BuildTarget& target : model.targets) {
        for (const QString& source : std::as_const(target.sources)) {
            const QString qrc = rccInputs.value(QDir::cleanPath(source));
            if (!qrc.isEmpty() && !target.qrcFiles.contains(qrc))
                target.qrcFiles.append(qrc);
        }
    }
    const QSet<QString> testPrograms = TestPrograms(configured.buildDir);
    QSet<QString> tests;
    for (const BuildTarget& target : std::as_const(model.targets)) {
        for (const QString& artifact : target.artifacts) {
            if (testPrograms.contains(QDir::cleanPath(artifact)))
                tests.insert(target.name);
        }
    }
    for (const ExecutableBundle& bundle : ExecutableBundles(model)) {
        if (tests.contains(bundle.executable))
            continue;
        FileSet files;
        for (const QString& qrc : bundle.listed + bundle.generated)
            AddQrcFiles(qrc, files);
        answer.qrcFiles[bundle.executable] += bundle.listed + bundle.generated;
        answer.bundles[bundle.executable] += files;
    }
    answer.ok = true;
    return answer;
}

QString Share(qsizetype part, qsizetype whole)
{
    return whole == 0
        ? QStringLiteral("-")
        : QString::number(100.0 * double(part) / double(whole), 'f', 1) + QLatin1Char('%');
}

QStringList Sorted(const FileSet& files, const QString& folder)
{
    QStringList sorted;
    for (const QString& file : files)
        sorted.append(IsUnder(file, folder) ? QDir(folder).relativeFilePath(file) : file);
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments().mid(1);
    QTextStream out(stdout);
    double gate = -1;
    bool missed = false;
    bool verbose = false;
    int timeoutMs = 5 * 60 * 1000;
    QStringList folders;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        bool number = true;
        if (argument == QLatin1String("--gate") && i + 1 < arguments.size())
            gate = arguments.at(++i).toDouble(&number);
        else if (argument == QLatin1String("--timeout") && i + 1 < arguments.size())
            timeoutMs = arguments.at(++i).toInt(&number) * 1000;
        else if (argument == QLatin1String("--missed"))
            missed = true;
        else if (argument == QLatin1String("--verbose"))
            missed = verbose = true;
        else if (argument.startsWith(QLatin1Char('-')))
            number = false;
        else
            folders.append(argument);
        if (!number) {
            std::fprintf(stderr,
                "usage: cmake-agree [--gate PERCENT] [--missed] [--verbose] [--timeout SECONDS] "
                "FOLDER...\n");
            return 2;
        }
    }

    qsizetype listedTotal = 0;
    qsizetype agreeingTotal = 0;
    qsizetype extraTotal = 0;
    int executables = 0;
    int measured = 0;
    for (const QString& given : std::as_const(folders)) {
        const QString folder = Canonical(given);
        out << "project " << folder << '\n';
        out.flush();
        const Answer evaluator = EvaluatorAnswer(folder);
        QTemporaryDir scratch;
        const Answer cmake = evaluator.ok
            ? CMakeAnswer(folder, scratch.path() + QStringLiteral("/build"), timeoutMs)
            : Answer();
        if (!evaluator.ok || !cmake.ok) {
            out << "    not measured: " << (evaluator.ok ? cmake.error : evaluator.error) << '\n';
            continue;
        }
        ++measured;
        QSet<QString> names;
        for (auto it = cmake.bundles.cbegin(); it != cmake.bundles.cend(); ++it)
            names.insert(it.key());
        for (auto it = evaluator.bundles.cbegin(); it != evaluator.bundles.cend(); ++it)
            names.insert(it.key());
        QStringList sortedNames(names.cbegin(), names.cend());
        std::sort(sortedNames.begin(), sortedNames.end());
        for (const QString& name : std::as_const(sortedNames)) {
            // What the build writes into its own folder is not the project's to list.
            FileSet theirs;
            qsizetype made = 0;
            for (const QString& file : cmake.bundles.value(name)) {
                if (IsUnder(file, cmake.buildDir))
                    ++made;
                else
                    theirs.insert(file);
            }
            const FileSet mine = evaluator.bundles.value(name);
            if (theirs.isEmpty() && mine.isEmpty() && made == 0)
                continue;
            const FileSet agreeing = FileSet(theirs).intersect(mine);
            const FileSet extra = FileSet(mine).subtract(theirs);
            QString line = QStringLiteral("    %1: CMake lists %2, the evaluator %3 of them (%4)")
                               .arg(name)
                               .arg(theirs.size())
                               .arg(agreeing.size())
                               .arg(Share(agreeing.size(), theirs.size()));
            if (!extra.isEmpty())
                line += QStringLiteral(", and %1 more").arg(extra.size());
            if (made > 0)
                line += QStringLiteral("; %1 made by the build, not counted").arg(made);
            if (!cmake.bundles.contains(name))
                line += QStringLiteral("; no such executable for CMake");
            else if (!evaluator.bundles.contains(name))
                line += QStringLiteral("; no such executable for the evaluator");
            out << line << '\n';
            if (missed) {
                for (const QString& file : Sorted(FileSet(theirs).subtract(mine), folder))
                    out << "        missed " << file << '\n';
                for (const QString& file : Sorted(extra, folder))
                    out << "        more   " << file << '\n';
            }
            if (verbose) {
                out << "        CMake's .qrc files: "
                    << cmake.qrcFiles.value(name).join(QLatin1Char(' ')) << '\n';
                out << "        the evaluator's: "
                    << evaluator.qrcFiles.value(name).join(QLatin1Char(' ')) << '\n';
            }
            ++executables;
            listedTotal += theirs.size();
            agreeingTotal += agreeing.size();
            extraTotal += extra.size();
        }
        out.flush();
    }
    const QString share = Share(agreeingTotal, listedTotal);
    out << "total: the evaluator lists " << agreeingTotal << " of the " << listedTotal
        << " resource files that CMake lists (" << share << ") for " << executables
        << " executables of " << measured << " projects, and " << extraTotal
        << " that CMake does not; " << (folders.size() - measured) << " not measured\n";
    out.flush();
    if (measured == 0)
        return 3;
    if (gate >= 0 && listedTotal > 0 && 100.0 * double(agreeingTotal) < gate * double(listedTotal))
        return 1;
    return 0;
}
