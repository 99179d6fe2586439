#ifndef TESSARY_TOOL_QRCREADER_H
#define TESSARY_TOOL_QRCREADER_H

// A .qrc file read as rcc reads it, with the notes worth saying about it. Which .qrc files a
// project has is inputs/project.h's.

#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QVector>

namespace Orvanta::Tessary::Tool {

/** One file that a .qrc names, as the resource it becomes. */
struct QrcEntry {
    enum class State {
        Present, ///< a regular file inside the project root
        Absent, ///< not on disk: rcc would stop here
        NotBuilt, ///< not on disk yet, but a build step makes it (a .qm, or a FILE.in beside it)
        Outside, ///< outside the project root once links are resolved; never looked into
        NotRegular, ///< a FIFO, a socket or a device; never opened
    };

    /** The resource, "qrc:/prefix/alias-or-path", exactly as rcc names it. */
    QString url;
    /** The disk file behind it, absolute and clean. */
    QString file;
    /** The lang attribute of its qresource; null when there is none. */
    QString lang;
    /** Where the path in its <file> element begins (both 1-based). */
    int line = 0;
    int column = 0;
    State state = State::Present;
};

/** Something worth saying about a .qrc, located as a compiler locates it. */
struct QrcNote {
    QString file;
    int line = 0;
    int column = 0;
    QString severity; ///< "error", "warning" or "note"
    QString message;
    QString rule = {}; ///< the finding it makes, as model/findings.h names rules; empty: "input"
    QString subject = {}; ///< what --ignore matches: the file a line names; empty: the .qrc
};

/** What a .qrc gave, and what it said along the way. */
struct QrcContents {
    /** In the order of the .qrc; a folder's files in the order that rcc adds them. */
    QVector<QrcEntry> entries;
    QVector<QrcNote> notes;
};

struct QrcOptions {
    /** Files outside it are refused; the folder of the .qrc when empty. */
    QString confinementFolder;
    /** More folders whose files are let in, such as a build's source folder for its .qrc files. */
    QStringList alsoInside;
    bool allowOutside = false;
    /** Folders that the build fetches before it builds, absolute: a file listed in one that is
     * not there yet is not fetched, which is no error. */
    QStringList fetched = {};
    /** Folders that the build writes, absolute, such as the build folder of a project that has
     * none yet, and files that a step of it writes: a file listed in one, or one of those, that is
     * not there is made by the build, which is no error. */
    QStringList made = {};
};

/** The folder of @p fetched that @p path lies in, or an empty string. */
QString FetchedFolderOf(const QString& path, const QStringList& fetched);

/**
 * Reads @p qrcFile as rcc reads it, without opening any file that it names. False only when the
 * file cannot be read or is not a .qrc that rcc would parse, with @p error located as
 * "app.qrc:3:7: ..." and @p contents empty; every other problem is a note, and the rest is still
 * read.
 */
bool ReadQrc(
    const QString& qrcFile, const QrcOptions& options, QrcContents& contents, QString& error);

/**
 * The same for a .qrc read from @p device, such as standard input, named @p name in what it says,
 * whose paths are relative to @p folder.
 */
bool ReadQrc(const QString& name, const QString& folder, QIODevice& device,
    const QrcOptions& options, QrcContents& contents, QString& error);

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_QRCREADER_H
