#ifndef TESSARY_TOOL_FILEAPIREADER_H
#define TESSARY_TOOL_FILEAPIREADER_H

// A configured CMake build read as an IDE reads it, through CMake's File API: the query that
// asks CMake for its codemodel, the reply that it writes when it next configures the build,
// ctest's list of the build's tests, and a configure of a project into a scratch folder for a
// project that has no build yet.
//
// The query is a client-stateless one, an empty file named codemodel-v2 in the tool's own
// client folder (.cmake/api/v1/query/client-tessary/): no other client removes or rewrites it,
// as they may the shared query folder, and there is no JSON to write. Every later configure of
// the build answers it, whoever runs cmake; a reply made for another client, an IDE's, is read
// too when the tool's own is missing.

#include "inputs/project/buildmodel.h"
#include "inputs/project/fileapiparser.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace Orvanta::Tessary::Tool::FileApi {

/** The tool's query file in @p buildDir, whether it is there or not. */
QString QueryFile(const QString& buildDir);

/** The File API reply folder of @p buildDir. */
QString ReplyFolderOf(const QString& buildDir);

/**
 * Puts the tool's query into @p buildDir, an existing folder, for cmake to answer when it next
 * configures it. False with @p error when the folder or the query file cannot be made.
 */
bool WriteQuery(const QString& buildDir, QString& error);

/**
 * The command that re-configures @p buildDir, so that CMake answers the query: "cmake -S SOURCE
 * -B BUILD" with the source folder that the build's CMakeCache.txt names, or "cmake BUILD"
 * where it names none, each path quoted as a POSIX shell would need it.
 */
QString RerunCommand(const QString& buildDir);

enum class ReplyState {
    Ready, ///< the model was read
    NoReply, ///< a configured build with no usable reply yet: error says what to run
    NotABuild, ///< no folder, or no CMakeCache.txt in it
};

struct ReadOptions {
    /** Whether the build's tests are listed with ctest, to mark the targets that they run. */
    bool listTests = true;
    /** How long each of ctest and cmake may take to list the tests. */
    int timeoutMs = 60000;
};

/**
 * Reads the targets of the configured build in @p buildDir into @p model. Notes on what was
 * left out or may be stale go to @p notes; @p error says why the state is not Ready. ctest and
 * cmake are run from PATH, never from where the build says, which is the build's own text.
 */
ReplyState ReadBuild(const QString& buildDir, BuildModel& model, QStringList& notes, QString& error,
    const ReadOptions& options = ReadOptions());

/**
 * Lists the tests of @p buildDir, each with the program that it runs: ctest's own listing,
 * for @p configuration where the generator has several, and, for the tests whose program is not
 * built yet and so not in that listing, the program that the build's CTestTestfile.cmake names.
 * False with @p error when ctest cannot be run or its answer read; why the programs of unbuilt
 * tests could not be read goes to @p notes, when given.
 */
bool ListTests(const QString& buildDir, const QString& configuration, int timeoutMs,
    QVector<TestCommand>& tests, QString& error, QStringList* notes = nullptr);

struct ConfigureResult {
    bool ok = false;
    QString buildDir; ///< the scratch folder, absolute and clean
    /** Why the configure failed: CMake's first error, as it printed it, or what else stopped it. */
    QString firstError;
};

/**
 * Configures the project in @p sourceDir into @p scratchDir, which it makes when missing, with
 * the tool's query in place, as "cmake -S SOURCE -B SCRATCH" and the @p arguments given,
 * stopping cmake after @p timeoutMs. A configure runs the project's CMake code, as building it
 * would; only a project whose build the user would run is configured so.
 */
ConfigureResult Configure(const QString& sourceDir, const QString& scratchDir, int timeoutMs,
    const QStringList& arguments = QStringList());

/**
 * The first error block in what CMake printed: its "CMake Error at FILE:LINE (COMMAND):" line
 * (or "CMake Error: ...", "CMake Error in ..."), the indented message under it and its call
 * stack. Empty when there is none.
 */
QString FirstCMakeError(const QString& output);

} // namespace Orvanta::Tessary::Tool::FileApi

#endif // TESSARY_TOOL_FILEAPIREADER_H
