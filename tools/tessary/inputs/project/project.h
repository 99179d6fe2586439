#ifndef TESSARY_TOOL_PROJECT_PROJECT_H
#define TESSARY_TOOL_PROJECT_PROJECT_H

// Project discovery: what a qmake or CMake project and its configured builds bundle. Reading the
// code for the resources it names is inputs/sourcescan.h's.

#include "inputs/project/buildmodel.h"
#include "inputs/qrcreader.h"
#include "inputs/sourcescan.h"

#include <QHash>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>

#include <memory>

namespace Orvanta::Tessary::Tool {

/** A file that a build script lists as a resource, as rcc would build it. */
struct ListedResource {
    QrcEntry entry;
    QString script; ///< the CMakeLists.txt that lists it
    /** What the build would write for it, such as the qmldir of a KDE module; served as it
     * stands, with no disk file behind it. Empty for a file on disk. */
    QByteArray generated;
};

/** A QML module that a CMakeLists.txt makes with qt_add_qml_module or ecm_add_qml_module. */
struct QmlModule {
    QString uri;
    QString url; ///< the folder of its resources, as a "qrc:/" URL ending with '/'
    QStringList types; ///< the QML types that its listings name, by type name
};

/**
 * An executable or a library that a .pro file or a CMakeLists.txt makes, with what its build
 * attaches to it. What it links comes with it only where cli/projects.h makes its bundle.
 */
struct ProjectTarget {
    QString name;
    QString script; ///< the .pro or CMakeLists.txt that makes it, absolute
    bool executable = false;
    QStringList qrcFiles; ///< absolute, as in ProjectFindings::qrcFiles
    QStringList generatedQrcFiles; ///< of a configured build's, those of its folder
    QVector<qsizetype> listed; ///< indices into ProjectFindings::listed
    QStringList codeFiles; ///< of ProjectFindings::codeFiles, those that belong to it
    QStringList links; ///< the names of the targets that it links, as the build writes them
    bool test = false; ///< a test executable, which checks its own code against its bundle
    /** Why its code's references are not judged: its bundle is not known without the build, or
     * no bundle of its was found. Empty when they are. */
    QString unjudged;
    /** Made under a condition that could not be decided for the platform read for. */
    bool conditional = false;
};

/** How a project's build is read. */
struct BuildReading {
    BuildProfile profile;
    /** Check the code of the libraries that a test links against the test's bundle too. */
    bool tests = false;
    /** Bundles are given besides the project (--qrc, --rcc, --dir), so that a target with none
     * of its own may still be judged against them. */
    bool bundlesGiven = false;
    /** Configure the project with CMake into a folder of the tool's own, and read that build. */
    bool configure = false;
};

/** A configured build's targets as CMake itself gives them, through its File API. */
struct BuildReply {
    QString buildDir; ///< the build's top folder, canonical
    BuildModel model;
};

/** What a project's sources and build say about its resources. */
struct ProjectFindings {
    QStringList scripts; ///< the .pro, .pri and CMakeLists.txt files read
    QStringList qrcFiles; ///< the .qrc files that the scripts name, absolute
    QVector<ListedResource> listed; ///< files listed in CMake without a .qrc of their own
    QStringList buildDirs; ///< configured CMake builds whose generated .qrc files are read
    QStringList generatedQrcFiles; ///< the .qrc files that those builds generated
    QStringList insideRoots; ///< the folders that every input of the project may read under
    QStringList codeFiles; ///< the C++, Python and .ui files read for references, absolute
    QVector<CodeReference> references; ///< in the order of the files, then of their text
    /** What code uses but names only in part, as wildcards over resource URLs: the types of
     * loadFromModule(), and names completed at run time (":/img/" + name, ":/side%1.png"). */
    QStringList usedGlobs;
    QVector<QmlModule> modules;
    QVector<TypeName> typeNames; ///< pairs of literals that may name a module's type, from code
    QStringList importPaths; ///< resource folders that code adds to a QML engine's import path
    /** Resource folders that the application's own web server serves, as "qrc:/" URLs ending in
     * '/'; code also names each in usedGlobs, which its bundled pages replace. */
    QStringList servedFolders;
    SearchPaths searchPaths; ///< what code gives QDir's search paths, program-wide as QDir's are
    QStringList externals; ///< resources that the bundle names but the build keeps beside it
    /** Folders that the build fetches before it builds, absolute: git submodules that are not
     * checked out, FetchContent's and ExternalProject's sources, folders that .gitignore names. */
    QStringList fetched;
    /** Files that a step of the build writes, such as add_custom_command()'s OUTPUT, absolute. */
    QStringList made;
    QVector<QrcNote> notes; ///< what is worth saying, located in the file it is about
    QVector<ProjectTarget> targets; ///< in the order of the build files
    /** QML files on disk that the code runs, such as a Qt Quick Test's tst_*.qml files: roots of
     * the target whose code it is. */
    QStringList diskRoots;
    /** diskRoots again, by the code file that runs them. */
    QHash<QString, QStringList> diskRootsByFile;
    /** usedGlobs again, by the code file whose text asks for them. */
    QHash<QString, QStringList> globsByFile;
    /** What each C++ or Python file was scanned with, by its path as codeFiles names it, so that
     * an editor's text of it is scanned as the file was. */
    QHash<QString, ScanContext> scanContexts;
    /** servedFolders again, by the code file that serves them. */
    QHash<QString, QStringList> servedByFile;
    /** The project root of the first project, as its messages name it: the folder that its
     * inputs may read under, canonical. */
    QString confinement;
    /** What the project's files name outside the folders they may read, and that was not read
     * for it, each once: canonical. */
    QStringList outsideUnread;
    /** The folder that the project's inputs may read under when no --root is given, and why it
     * was chosen, as --verbose says it; empty when --root is given. */
    QString defaultRoot;
    QString defaultRootReason;
    /** Whether a test's own bundle judges the code of the libraries that it links. */
    bool testsCheckLibraries = false;
    bool bundlesGiven = false;
    /** The builds whose File API reply was read, each read once. */
    QVector<BuildReply> replies;
    /** Builds that the tool configured itself for --configure, kept until the run ends. */
    QVector<std::shared_ptr<QTemporaryDir>> scratchBuilds;
};

/**
 * Finds the resources of the qmake or CMake project in @p folder: the .qrc files that its .pro and
 * .pri files list in RESOURCES (through include() and $$PWD), the .qrc files and file listings of
 * its CMakeLists.txt files (qt_add_resources, qt_add_qml_module), and the resources that its C++,
 * Python and .ui sources name. A configured CMake build inside or beside the folder is used too,
 * and a note says when there is none and @p buildGiven does not say that one is given. Nothing
 * outside @p folder (or @p containment, when given) is read. What the scripts write into the build
 * folder is looked for in the first of @p givenBuilds, or else of the builds found. False with
 * @p error only when @p folder cannot be read.
 */
bool DiscoverProject(const QString& folder, ProjectFindings& findings, QString& error,
    bool buildGiven = false, const QString& containment = QString(),
    const QStringList& givenBuilds = QStringList(), const BuildReading& reading = BuildReading());

/**
 * The target at @p index of @p findings, then the libraries that it links and that they link in
 * turn: the targets whose resources its bundle holds. A name that no target has is a library of
 * the system, such as Qt6::Quick.
 */
QVector<int> LinkedTargets(const ProjectFindings& findings, int index);

/** The platform that the tool runs on, which a build is read for unless it is told otherwise. */
Platform HostPlatform();
/** The platform that @p name ("linux", "windows", "macos", "android", "ios") names; false when it
 * names none. */
bool PlatformNamed(const QString& name, Platform& platform);

/**
 * Adds the .qrc files that the configured CMake build in @p buildDir generated, and the build's
 * source folder to the folders that may be read. @p buildDir may name one generated .qrc of the
 * build instead. False with @p error when @p buildDir is neither a folder nor a .qrc.
 */
bool DiscoverBuild(const QString& buildDir, ProjectFindings& findings, QString& error);

/**
 * The targets of the configured build whose top folder is @p buildTop, as CMake's File API gives
 * them: the tool's query is put in the build, and the reply read once. Null when the build has no
 * reply yet, with a note that says how to make one.
 */
const BuildModel* BuildModelOf(const QString& buildTop, ProjectFindings& findings);

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_PROJECT_PROJECT_H
