#ifndef TESSARY_TOOL_FILEAPIPARSER_H
#define TESSARY_TOOL_FILEAPIPARSER_H

// The reply that CMake's File API writes into a configured build (its index, the codemodel-v2
// object and a file for each target) and the test listing of "ctest --show-only=json-v1", as
// plain structs. Both are written by whatever ran in that build folder, so neither is trusted:
// every file read lies inside the reply folder, every size is bounded, and what does not fit
// is skipped with a note rather than believed. What the structs mean for the project is
// inputs/project/fileapidataextractor.h's.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

namespace Orvanta::Tessary::Tool::FileApi {

/** One call on the stack that made something, as the reply's backtrace graph gives it. */
struct Frame {
    QString file; ///< as written: relative to the top source folder, or absolute
    int line = 0; ///< 0 where the frame is a whole file
    QString command; ///< empty where the frame is a whole file
};

/** A source of a target. */
struct Source {
    QString path; ///< as written: relative to the top source folder, or absolute
    bool generated = false; ///< "isGenerated": written by the build
    QString group; ///< the name of its source group, such as "CMake Rules"
};

/** One piece of a target's link command line. */
struct LinkFragment {
    QString fragment;
    QString role; ///< "flags", "libraries", "libraryPath" or "frameworkPath"
};

/** One target of the codemodel, from its own target-*.json file. */
struct Target {
    QString id; ///< unique in the reply, as the dependencies name it
    QString name;
    QString type; ///< "EXECUTABLE", "STATIC_LIBRARY"... as written
    /** Made by CMake itself, not by the project: the _autogen targets, ZERO_CHECK... */
    bool generatorProvided = false;
    int directory = -1; ///< the index of its folder in Codemodel::directories
    QString sourceFolder; ///< its "paths.source", as written; empty when absent
    QStringList artifacts; ///< as written: relative to the top build folder, or absolute
    QVector<Source> sources;
    QStringList dependencies; ///< the ids of the targets that it depends on directly
    /** Whether it has a link step of its own (executables, shared and module libraries). */
    bool linked = false;
    QVector<LinkFragment> link;
    /** Where the project made it, innermost call first; empty when the reply gives no trace. */
    QVector<Frame> madeAt;
};

/** One folder of the build, as add_subdirectory() makes them. */
struct Directory {
    QString source; ///< as written: relative to the top source folder, or absolute
    QString build; ///< as written: relative to the top build folder, or absolute
    int parent = -1;
};

/** The codemodel of one configuration of the build. */
struct Codemodel {
    QString index; ///< the index file that was read, absolute
    QString sourceRoot; ///< the top source folder, absolute and clean
    QString buildRoot; ///< the top build folder that CMake wrote, absolute and clean
    QString generator; ///< "Unix Makefiles", "Ninja Multi-Config"...; empty when not said
    QString configuration; ///< its name, empty for a generator of one configuration
    /** The names of all configurations that the reply holds, for a generator of several. */
    QStringList configurations;
    QVector<Directory> directories;
    QVector<Target> targets; ///< in the codemodel's order
};

/** How far the reply of a build could be read. */
enum class ReplyStatus {
    Read, ///< the codemodel was read; notes say what of it was skipped
    Missing, ///< no index file, or no codemodel-v2 answer in it: CMake has not answered yet
    Broken, ///< an index or a codemodel that cannot be used; error says why
};

/** The client name that the tool's queries and replies are filed under. */
QString ClientName();

/**
 * Reads the reply in @p replyDir, the .cmake/api/v1/reply folder of a build: the newest
 * index-*.json, the codemodel-v2 object that it names (the tool's own answer first, then the
 * shared one, then any other client's), and each target's file. A target whose file cannot be
 * used is left out with a note in @p notes; what stops the whole read is in @p error.
 */
ReplyStatus ParseReply(
    const QString& replyDir, Codemodel& codemodel, QStringList& notes, QString& error);

/** A test that ctest lists, and the program that it runs. */
struct TestCommand {
    QString name;
    /** The program, absolute and clean; empty where ctest could not find it (not built). */
    QString program;
};

/**
 * Reads what "ctest --show-only=json-v1" printed for the build in @p buildDir: each test and the
 * first word of its command, made absolute against the test's working folder. False with
 * @p error when @p json is not such a listing.
 */
bool ParseTestListing(
    const QByteArray& json, const QString& buildDir, QVector<TestCommand>& tests, QString& error);

} // namespace Orvanta::Tessary::Tool::FileApi

#endif // TESSARY_TOOL_FILEAPIPARSER_H
