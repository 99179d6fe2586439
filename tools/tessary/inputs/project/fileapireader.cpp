/*
 * Gets the targets and tests of a CMake build by running cmake and ctest as child processes and
 * reading the File API reply from disk. Configure() makes a build: it puts the query in place,
 * then runs cmake, which answers it while generating. ReadBuild() takes a folder that is already
 * configured, has ParseReply() read the reply and ListTests() ask ctest, and hands both to
 * ExtractModel(). Child processes go through RunProgram(), which bounds their time and the output
 * kept. What stops an operation comes back as error text; smaller gaps become notes, and the read
 * goes on.
 */
#include "inputs/project/fileapireader.h"

#include "inputs/project/fileapidataextractor.h"
#include "util/verifiedfile.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>

namespace Orvanta::Tessary::Tool::FileApi {

namespace {

// Bounds on what is held in memory. A cache is searched in its first 4 MiB only, while program
// output past its bound is still read but dropped, so the program can run to its end.
constexpr qint64 maxCacheBytes = 4 << 20;
constexpr qint64 maxErrorBytes = 1 << 20;
constexpr qint64 maxListingBytes = 64 << 20;
// Counts the heading too: FirstCMakeError() returns at most 60 lines.
constexpr int maxErrorLines = 60;

// Lists the tests as ctest reads them, but writes the program that each names as CMake wrote it,
// whether or not it is built: ctest's own listing leaves the command out of a test whose program
// it cannot find. Each test is written as two length-prefixed byte strings, so that no name can
// end its record early.
const char testListScript[] = R"cmake(cmake_minimum_required(VERSION 3.19)
function(add_test name)
  if(ARGC GREATER 1)
    string(LENGTH "${name}" nameLength)
    string(LENGTH "${ARGV1}" programLength)
    file(APPEND "${TESSARY_OUT}" "${nameLength}:${name}${programLength}:${ARGV1}")
  endif()
endfunction()
function(subdirs)
  foreach(dir IN LISTS ARGV)
    if(NOT IS_ABSOLUTE "${dir}")
      set(dir "${CMAKE_CURRENT_LIST_DIR}/${dir}")
    endif()
    get_filename_component(dir "${dir}" REALPATH)
    get_property(visited GLOBAL PROPERTY tessary_visited)
    if(NOT dir IN_LIST visited AND EXISTS "${dir}/CTestTestfile.cmake")
      set_property(GLOBAL APPEND PROPERTY tessary_visited "${dir}")
      include("${dir}/CTestTestfile.cmake")
    endif()
  endforeach()
endfunction()
function(add_subdirectory dir)
  subdirs("${dir}")
endfunction()
function(set_tests_properties)
endfunction()
function(set_directory_properties)
endfunction()
file(WRITE "${TESSARY_OUT}" "")
subdirs("${TESSARY_BUILD}")
)cmake";

// How a child process ended. Callers test started, then timedOut, then exitCode, since the later
// fields mean nothing when an earlier test fails; out and err may be cut at their limits.
struct Run {
    bool started = false;
    bool timedOut = false;
    // Stays -1 when the program did not start, ran out of time or crashed, so a test for 0 rejects
    // all three.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    QString startError;
};

// Empties the channel even when the limit is reached, so that unread output does not pile up in
// the QProcess buffer. With a limit of 10 and 8 bytes already held, a read of 5 bytes adds 2 and
// drops 3.
void Drain(QProcess& process, QProcess::ProcessChannel channel, QByteArray& into, qint64 limit)
{
    process.setReadChannel(channel);
    const QByteArray bytes = process.readAll();
    if (into.size() < limit)
        into += bytes.left(int(limit - into.size()));
}

// Runs @p program with @p arguments, no shell between, keeping at most @p outLimit bytes of its
// output and maxErrorBytes of its errors, and kills it after @p timeoutMs.
Run RunProgram(const QString& program, const QStringList& arguments, const QString& workingDir,
    int timeoutMs, qint64 outLimit)
{
    Run run;
    QProcess process;
    process.setWorkingDirectory(workingDir);
    // A limit of 0 means that the caller does not want the output: it goes to the null device and
    // never reaches this process.
    if (outLimit == 0)
        process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForStarted(timeoutMs)) {
        run.startError = process.errorString();
        return run;
    }
    run.started = true;
    QElapsedTimer clock;
    // Started only once the program runs, so the wait for its start is not counted against
    // timeoutMs here.
    clock.start();
    while (process.state() != QProcess::NotRunning) {
        // Waits in slices of 100 ms so that both channels are emptied and the deadline is checked
        // while the program still runs. One long wait would let the buffers grow without a bound.
        process.waitForFinished(100);
        Drain(process, QProcess::StandardOutput, run.out, outLimit);
        Drain(process, QProcess::StandardError, run.err, maxErrorBytes);
        // The state is asked again after the wait, so a program that ended in the last slice
        // counts as finished even if the deadline has just passed.
        if (process.state() != QProcess::NotRunning && clock.elapsed() > timeoutMs) {
            run.timedOut = true;
            process.kill();
            // Gives the killed process up to 5 s to go away before the QProcess is destroyed. What
            // was read until then stays in the result.
            process.waitForFinished(5000);
            return run;
        }
    }
    // The loop body does not run at all if the process is already over, so its output is collected
    // once more here.
    Drain(process, QProcess::StandardOutput, run.out, outLimit);
    Drain(process, QProcess::StandardError, run.err, maxErrorBytes);
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
}

// Shortens error output to its first line that is not blank, trimmed; empty when there is none.
QString FirstLineOf(const QByteArray& bytes)
{
    const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (!line.trimmed().isEmpty())
            return line.trimmed();
    }
    return QString();
}

// Quotes a path for a POSIX shell, in a command shown to the user. Plain paths stay as they are
// for legibility; an empty one does not match the pattern and becomes ''.
QString ShellQuoted(const QString& path)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./+=:,@%-]+$"));
    if (plain.match(path).hasMatch())
        return path;
    QString quoted = path;
    // Nothing can be escaped inside single quotes, so each quote closes the string, adds an
    // escaped quote and opens it again: it's becomes 'it'\''s'.
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// The source folder that the build's cache names, the build's own text: only a plain absolute
// path is shown, since the user is asked to run it.
QString CachedSourceOf(const QString& buildDir)
{
    QFile cache(buildDir + QStringLiteral("/CMakeCache.txt"));
    // The isFile() test comes before open(), which could block on something such as a named pipe.
    if (!QFileInfo(cache.fileName()).isFile() || !cache.open(QIODevice::ReadOnly))
        return QString();
    const QString text = QString::fromUtf8(cache.read(maxCacheBytes));
    // With MultilineOption, ^ and $ match at each line, so the entry is found anywhere in the text
    // and the capture ends with its line.
    static const QRegularExpression home(QStringLiteral("^CMAKE_HOME_DIRECTORY:INTERNAL=(.*)$"),
        QRegularExpression::MultilineOption);
    // Without a match the capture is empty. That passes the printable test, as all_of holds for no
    // characters, but an empty path is not absolute, so the result is still empty.
    const QString source = home.match(text).captured(1).trimmed();
    const bool printable
        = std::all_of(source.cbegin(), source.cend(), [](QChar c) { return c.isPrint(); });
    return printable && QDir::isAbsolutePath(source) ? QDir::cleanPath(source) : QString();
}

// Parses what testListScript wrote: "LENGTH:NAME" then "LENGTH:PROGRAM", over and over.
QVector<TestCommand> WrittenTests(const QByteArray& bytes, const QString& buildDir)
{
    QVector<TestCommand> tests;
    int at = 0;
    // Reads one field at the cursor and moves past it. For "4:unit9:/b/unit_t" the first call
    // yields "unit" and sets at to 6, the second yields "/b/unit_t" and sets it to 17, the end. On
    // failure the cursor stays where it was.
    const auto next = [&](QByteArray& field) {
        const int colon = bytes.indexOf(':', at);
        if (colon < 0)
            return false;
        bool ok = false;
        // The length counts bytes, as CMake's string(LENGTH) does, so fields are cut from the raw
        // bytes and decoded from UTF-8 only afterwards.
        const int length = bytes.mid(at, colon - at).toInt(&ok);
        if (!ok || length < 0 || length > bytes.size() - colon - 1)
            return false;
        field = bytes.mid(colon + 1, length);
        at = colon + 1 + length;
        return true;
    };
    QByteArray name;
    QByteArray program;
    // A test is added only when both of its fields were read; a record that is cut short or
    // malformed ends the loop and keeps the tests before it.
    while (at < bytes.size() && next(name) && next(program)) {
        TestCommand test;
        test.name = QString::fromUtf8(name);
        const QString path = QString::fromUtf8(program);
        // An absolute program path is kept, a relative one is taken from the build folder.
        test.program = QDir::cleanPath(QDir(buildDir).absoluteFilePath(path));
        tests.append(test);
    }
    return tests;
}

// The programs of the tests that ctest left without one, from the build's CTestTestfile.cmake.
void FillUnbuiltPrograms(const QString& buildDir, const QString& configuration, int timeoutMs,
    QVector<TestCommand>& tests, QString& error)
{
    const QString cmake = QStandardPaths::findExecutable(QStringLiteral("cmake"));
    // Holds the script and its result, and is removed with them on return, so nothing is left in
    // the build folder.
    QTemporaryDir scratch;
    if (cmake.isEmpty() || !scratch.isValid()) {
        error = cmake.isEmpty() ? QStringLiteral("cmake is not on PATH")
                                : QStringLiteral("no temporary folder for the test list");
        return;
    }
    const QString script = scratch.filePath(QStringLiteral("tests.cmake"));
    const QString out = scratch.filePath(QStringLiteral("tests.txt"));
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly) || file.write(testListScript) < 0) {
        error = file.errorString();
        return;
    }
    // Closing flushes the script to disk, which must happen before cmake reads it.
    file.close();
    QStringList arguments { QStringLiteral("-DTESSARY_BUILD=") + buildDir,
        QStringLiteral("-DTESSARY_OUT=") + out };
    // The test files of a generator with several configurations choose each test's command by this
    // variable, which ctest would set from -C.
    if (!configuration.isEmpty())
        arguments.append(QStringLiteral("-DCTEST_CONFIGURATION_TYPE=") + configuration);
    // Must come after the -D definitions: cmake passes only those that precede -P to the script.
    arguments << QStringLiteral("-P") << script;
    // The output limit is 0 because the script answers through the file, not through standard
    // output.
    const Run run = RunProgram(cmake, arguments, buildDir, timeoutMs, 0);
    QFile written(out);
    if (!run.started || run.timedOut || run.exitCode != 0 || !written.open(QIODevice::ReadOnly)) {
        error = run.timedOut ? QStringLiteral("cmake did not read the tests in time")
                             : QStringLiteral("cmake could not read the tests: %1")
                                   .arg(run.started ? FirstLineOf(run.err) : run.startError);
        return;
    }
    const QVector<TestCommand> named = WrittenTests(written.read(maxListingBytes), buildDir);
    // Only tests without a program are filled in; what ctest itself reported is kept. Names are
    // the link between the two lists, and a test that the script did not write stays empty.
    for (TestCommand& test : tests) {
        if (!test.program.isEmpty())
            continue;
        const auto found = std::find_if(named.cbegin(), named.cend(),
            [&](const TestCommand& other) { return other.name == test.name; });
        if (found != named.cend())
            test.program = found->program;
    }
}

} // namespace

// The path of the query in the tool's own client folder. The file name is the request itself: it
// asks for version 2 of the codemodel.
QString QueryFile(const QString& buildDir)
{
    return QDir::cleanPath(buildDir) + QStringLiteral("/.cmake/api/v1/query/") + ClientName()
        + QStringLiteral("/codemodel-v2");
}

QString ReplyFolderOf(const QString& buildDir)
{
    return QDir::cleanPath(buildDir) + QStringLiteral("/.cmake/api/v1/reply");
}

// Must run before cmake generates, since that is when queries are answered. The build folder has
// to exist already; only the folders below it are made. A query that is already there is left
// untouched.
bool WriteQuery(const QString& buildDir, QString& error)
{
    if (!QFileInfo(buildDir).isDir()) {
        error = QStringLiteral("no build folder '%1'").arg(buildDir);
        return false;
    }
    const QString query = QueryFile(buildDir);
    if (QFileInfo(query).isFile())
        return true;
    if (!QDir().mkpath(QFileInfo(query).path())) {
        error = QStringLiteral("cannot make the folder of '%1'").arg(query);
        return false;
    }
    QString reason;
    // The content is empty because CMake goes by the file's name.
    if (!WriteVerifiedFile(query, QByteArray(), reason)) {
        error = QStringLiteral("cannot write '%1': %2").arg(query, reason);
        return false;
    }
    return true;
}

// Makes the command that messages offer for refreshing a reply, such as cmake -S /src/app -B
// '/tmp/my build'. The build path is absolute, so it works from any current folder. Without a
// usable source path it names the build folder alone, and cmake takes the source from the cache.
QString RerunCommand(const QString& buildDir)
{
    const QString build = ShellQuoted(QDir::cleanPath(QFileInfo(buildDir).absoluteFilePath()));
    const QString source = CachedSourceOf(buildDir);
    if (source.isEmpty())
        return QStringLiteral("cmake ") + build;
    // Both values go into one arg() call, so a "%2" inside the source path is not taken for a
    // placeholder, as it would be with chained calls.
    return QStringLiteral("cmake -S %1 -B %2").arg(ShellQuoted(source), build);
}

// The model is reset first, so after a failure it is empty rather than left from an earlier read.
// Only a missing build or an unreadable reply fails the call; a stale reply or unknown tests add a
// note and still give Ready.
ReplyState ReadBuild(const QString& buildDir, BuildModel& model, QStringList& notes, QString& error,
    const ReadOptions& options)
{
    model = BuildModel();
    // Resolves symbolic links and gives an empty string for a path that does not exist. The steps
    // below use this form, while most messages show the path that the caller gave.
    const QString build = QFileInfo(buildDir).canonicalFilePath();
    if (build.isEmpty() || !QFileInfo(build).isDir()) {
        error = QStringLiteral("cannot read build folder '%1'").arg(buildDir);
        return ReplyState::NotABuild;
    }
    const QFileInfo cache(build + QStringLiteral("/CMakeCache.txt"));
    if (!cache.isFile()) {
        error = QStringLiteral("no CMakeCache.txt in '%1': not a configured CMake build")
                    .arg(buildDir);
        return ReplyState::NotABuild;
    }
    Codemodel codemodel;
    QString reason;
    if (ParseReply(ReplyFolderOf(build), codemodel, notes, reason) != ReplyStatus::Read) {
        error = QStringLiteral("the build in '%1' has no CMake File API reply that can be read "
                               "(%2): re-run cmake on the build folder: %3")
                    .arg(buildDir, reason, RerunCommand(build));
        return ReplyState::NoReply;
    }
    // A failed configure leaves the reply of the one before it, and the cache too: a script of
    // the project changed since the reply was written is what tells.
    const QDateTime written = QFileInfo(codemodel.index).lastModified();
    for (const Directory& directory : std::as_const(codemodel.directories)) {
        // A relative folder is taken from the source root, an absolute one is kept.
        const QString script = QDir(codemodel.sourceRoot).absoluteFilePath(directory.source)
            + QStringLiteral("/CMakeLists.txt");
        if (QFileInfo(script).lastModified() > written) {
            notes.append(QStringLiteral("%1 changed after CMake last wrote the build's File API "
                                        "reply, which may be stale: re-run cmake on the build "
                                        "folder: %2")
                             .arg(QDir::cleanPath(script), RerunCommand(build)));
            // One changed script is enough to call for a new run, so there is a single note
            // however many changed.
            break;
        }
    }
    QVector<TestCommand> tests;
    if (options.listTests) {
        QString testError;
        if (!ListTests(build, codemodel.configuration, options.timeoutMs, tests, testError, &notes))
            notes.append(QStringLiteral("the build's tests are not known: %1").arg(testError));
    }
    // Runs last because it needs both the codemodel and the tests; the list is empty when listing
    // was not asked for.
    ExtractModel(codemodel, build, tests, model, notes);
    return ReplyState::Ready;
}

// Asks ctest first and turns to the cmake script only for tests that came without a program. Each
// of the two runs gets the whole timeoutMs, so the call can take about twice as long. The notes
// pointer may be null.
bool ListTests(const QString& buildDir, const QString& configuration, int timeoutMs,
    QVector<TestCommand>& tests, QString& error, QStringList* notes)
{
    tests.clear();
    // A build without this file has no tests set up, which counts as an empty list and not as an
    // error.
    if (!QFileInfo(buildDir + QStringLiteral("/CTestTestfile.cmake")).isFile())
        return true;
    const QString ctest = QStandardPaths::findExecutable(QStringLiteral("ctest"));
    if (ctest.isEmpty()) {
        error = QStringLiteral("ctest is not on PATH");
        return false;
    }
    QStringList arguments { QStringLiteral("--show-only=json-v1") };
    if (!configuration.isEmpty())
        arguments << QStringLiteral("-C") << configuration;
    const Run run = RunProgram(ctest, arguments, buildDir, timeoutMs, maxListingBytes);
    if (!run.started || run.timedOut || run.exitCode != 0) {
        error = !run.started ? QStringLiteral("ctest did not start: %1").arg(run.startError)
            : run.timedOut
            ? QStringLiteral("ctest did not list the tests in %1 s").arg(timeoutMs / 1000.0)
            : QStringLiteral("ctest failed: %1").arg(FirstLineOf(run.err));
        return false;
    }
    if (!ParseTestListing(run.out, buildDir, tests, error))
        return false;
    const bool unbuilt = std::any_of(tests.cbegin(), tests.cend(),
        [](const TestCommand& test) { return test.program.isEmpty(); });
    if (unbuilt) {
        QString fillError;
        FillUnbuiltPrograms(buildDir, configuration, timeoutMs, tests, fillError);
        // The test names are still of use without their programs, so this failure becomes a note
        // and the call succeeds.
        if (!fillError.isEmpty() && notes)
            notes->append(QStringLiteral("the programs of the tests that are not built yet are "
                                         "not known: %1")
                              .arg(fillError));
    }
    return true;
}

// Checks the source before making any folder, so a wrong source path leaves nothing behind. The
// build folder is filled in on every return, and ok is set only in the last branch, after cmake
// has succeeded and a reply index is there.
ConfigureResult Configure(const QString& sourceDir, const QString& scratchDir, int timeoutMs,
    const QStringList& arguments)
{
    ConfigureResult result;
    result.buildDir = QDir::cleanPath(QFileInfo(scratchDir).absoluteFilePath());
    const QString source = QDir::cleanPath(QFileInfo(sourceDir).absoluteFilePath());
    if (!QFileInfo(source + QStringLiteral("/CMakeLists.txt")).isFile()) {
        result.firstError = QStringLiteral("no CMakeLists.txt in '%1'").arg(sourceDir);
        return result;
    }
    const QString cmake = QStandardPaths::findExecutable(QStringLiteral("cmake"));
    if (cmake.isEmpty()) {
        result.firstError = QStringLiteral("cmake is not on PATH");
        return result;
    }
    if (!QDir().mkpath(result.buildDir)) {
        result.firstError = QStringLiteral("cannot make the folder '%1'").arg(result.buildDir);
        return result;
    }
    // Comes after mkpath(), because WriteQuery() refuses a folder that does not exist, and before
    // cmake, which would otherwise have no query to answer.
    if (!WriteQuery(result.buildDir, result.firstError))
        return result;
    const Run run = RunProgram(cmake,
        QStringList { QStringLiteral("-S"), source, QStringLiteral("-B"), result.buildDir }
            + arguments,
        result.buildDir, timeoutMs, 0);
    const QString errors = QString::fromUtf8(run.err);
    if (!run.started) {
        result.firstError = QStringLiteral("cmake did not start: %1").arg(run.startError);
    } else if (run.timedOut) {
        result.firstError = QStringLiteral("cmake did not finish in %1 s").arg(timeoutMs / 1000.0);
    } else if (run.exitCode != 0) {
        // Prefers CMake's own error block; the first line of the error output stands in when there
        // is none, as after a crash, where the exit code shown is -1.
        result.firstError = FirstCMakeError(errors);
        if (result.firstError.isEmpty())
            result.firstError = QStringLiteral("cmake failed (exit code %1): %2")
                                    .arg(run.exitCode)
                                    .arg(FirstLineOf(run.err));
    } else if (QDir(ReplyFolderOf(result.buildDir))
                   .entryList({ QStringLiteral("index-*.json") }, QDir::Files)
                   .isEmpty()) {
        result.firstError = QStringLiteral("cmake wrote no File API reply; it needs CMake 3.14");
    } else {
        result.ok = true;
    }
    return result;
}

QString FirstCMakeError(const QString& output)
{
    const QStringList lines = output.split(QLatin1Char('\n'));
    int first = 0;
    while (first < lines.size() && !lines.at(first).startsWith(QLatin1String("CMake Error")))
        ++first;
    if (first == lines.size())
        return QString();
    // The message and its call stack are indented under the heading, the stack after a
    // heading of its own; the first other line begins what CMake says next.
    int end = first + 1;
    while (end < lines.size() && end - first < maxErrorLines) {
        const QString& line = lines.at(end);
        // The blank test comes first, as at(0) needs a character. Blank lines do not end the
        // block, since CMake puts them inside messages; a second "CMake Error" heading does.
        if (!line.trimmed().isEmpty() && !line.at(0).isSpace()
            && !line.startsWith(QLatin1String("Call Stack")))
            break;
        ++end;
    }
    // Drops the blank lines at the end but never the heading, as end stays above first.
    while (end > first + 1 && lines.at(end - 1).trimmed().isEmpty())
        --end;
    return lines.mid(first, end - first).join(QLatin1Char('\n'));
}

} // namespace Orvanta::Tessary::Tool::FileApi
