#ifndef TESSARY_TOOL_UTIL_CONFINEMENT_H
#define TESSARY_TOOL_UTIL_CONFINEMENT_H

// The folder that an input may read under when no --root is given, and the version control
// folders that are never read. Checking a path against it is each reader's own.

#include <QString>

namespace Orvanta::Tessary::Tool {

/** The folder that an input may read under by default, and why it was chosen. */
struct Confinement {
    enum class Reason {
        WorkTree, // the top of the version-controlled work tree that holds the input
        WorkingFolder, // the working folder, which holds the input
        OwnFolder, // the input's own folder
    };
    QString folder; // canonical
    Reason reason = Reason::OwnFolder;
};

/**
 * The default for an input in @p inputFolder: the top of the work tree that holds it (a ".git",
 * ".hg" or ".svn" there), else the working folder when that holds it, else @p inputFolder.
 */
Confinement DefaultConfinement(const QString& inputFolder);

/** How --verbose says why @p confinement was chosen. */
QString Described(const Confinement& confinement);

/**
 * The nearest folder that holds both @p root and @p path, each absolute and clean: the --root
 * under which @p path would be read. "/" when they share no other.
 */
QString FolderHolding(const QString& root, const QString& path);

/**
 * What a refusal of @p path, outside @p root, adds to say how to read it: "--root DIR would hold
 * it", with the folder that FolderHolding() gives.
 */
QString RootThatHolds(const QString& root, const QString& path);

/**
 * Whether @p canonical lies in the version control folder of @p root (its ".git", ".hg" or
 * ".svn"), which holds a checkout's settings and history and never a resource.
 */
bool InVersionControlFolder(const QString& canonical, const QString& root);

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_UTIL_CONFINEMENT_H
