#ifndef TESSARY_TOOL_INPUTS_SOURCESCAN_H
#define TESSARY_TOOL_INPUTS_SOURCESCAN_H

// The resources that C++, Python and Designer sources name in their text. Which sources a project
// has, and how big a one is still read, is inputs/project.h's.

#include "inputs/preprocessor.h"
#include "inputs/searchpaths.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

namespace Orvanta::Tessary::Tool {

/** A resource that a project's C++, Python or Designer source names directly. */
struct CodeReference {
    QString url; ///< the resource, as a canonical "qrc:/" URL
    QString text; ///< as the source writes it
    QString kind; ///< "code" for a C++ or Python literal, "ui" for a Designer form
    QString file; ///< the source file, absolute
    int line = 0;
    int column = 0;
    bool loaded = false; ///< handed to a QML engine or view as the document to load
    /** Made in an #if branch that is off for the build read, so that only another platform or
     * configuration may compile it. */
    bool conditional = false;
    QString off {}; ///< why, as its finding says it: "off on linux", "off: SHOW_SPLASH is defined"
    /** Where QDir's search path looks for it after url, in order, when no bundle holds url. */
    QStringList alternatives;
};

/** Two string literals of one call that may name a QML module and one of its types. */
struct TypeName {
    QString uri;
    QString type;
};

/** What a source names besides whole resources. */
struct SourceUses {
    /** Wildcards over resource URLs: the types of loadFromModule(), and names completed at run
     * time (":/img/" + name, ":/side%1.png"). */
    QStringList usedGlobs;
    /** ("Org.Example", "Main") pairs, such as an application's own helper around
     * loadFromModule() takes; only the project's modules can tell which name a type. */
    QVector<TypeName> typeNames;
    /** The resource folders that code adds to a QML engine's import path, as "qrc:/" URLs. */
    QStringList importPaths;
    /** The folders under which code registers bundles of its own at run time, as "qrc:/" URLs
     * ending in '/': QResource::registerResource(path, "/usertheme"). */
    QStringList registeredPrefixes;
    /** The folders that the application's own web server serves request paths from, as "qrc:/"
     * URLs ending in '/': QFile(":/www" + request.path()), or the folder of a route's file. One
     * that takes any path is also among usedGlobs, whole. */
    QStringList servedFolders;
    /** What QDir::setSearchPaths() and addSearchPath() give each prefix. */
    SearchPaths searchPaths;
    /** Names written as "prefix:name", as QDir's search paths take them, with no url yet: what
     * they name is known once every source's search paths are (ResolveSearched()). */
    QVector<CodeReference> searched;
};

/** Scans C++ or Python source text, from @p file, for the resources that it names. */
QVector<CodeReference> ScanSource(const QString& file, const QString& text, bool python);

/**
 * The same, adding to @p usedGlobs what the text names only in part: the types of
 * loadFromModule(), and names completed at run time (":/img/" + name, ":/side%1.png").
 */
QVector<CodeReference> ScanSource(
    const QString& file, const QString& text, bool python, QStringList& usedGlobs);

/** A macro that makes a resource name of its argument: "qrc:///" #NAME ".qml". */
struct NamingMacro {
    QString name;
    int parameter = 0; ///< which argument it stringifies
    QString prefix;
    QString suffix;
    bool loads = false; ///< its body hands the name to a QML engine or view
};

/** The macros of C++ text that make resource names of an argument, for ScanSource(). */
QVector<NamingMacro> NamingMacrosOf(const QString& text);

/** What a scan knows of the project beyond the text. */
struct ScanContext {
    int qtMajor = 0; ///< the Qt that #if branches are decided for; 0 for the tool's own
    QVector<NamingMacro> macros; ///< of every source of the project, for their uses here
    Platform platform = Platform::Linux; ///< whose macros, Q_OS_WIN and _WIN32..., #if reads
    QVector<BuildDefinition> defined; ///< what the build defines for the source scanned
    /** Where the headers that a source includes by a quoted name are read; none when null. */
    std::shared_ptr<ProjectHeaders> headers;
    /** The names that a #define of the project's headers gives one literal, each but those that
     * two headers define otherwise, for the sources that include them. */
    QHash<QString, QStringList> defines;
};

/**
 * The same, adding to @p uses all that the text names besides whole resources. #if branches are
 * decided for @p context's Qt, platform and macros: what a branch for another Qt, or #if 0, names
 * is left out; what a branch that is off for this build names is conditional.
 * A use of one of its macros names what the macro makes of its argument.
 */
QVector<CodeReference> ScanSource(const QString& file, const QString& text, bool python,
    SourceUses& uses, const ScanContext& context = ScanContext());

/** Scans a Designer form, from @p file, for the icons and pixmaps that it takes from resources. */
QVector<CodeReference> ScanForm(const QString& file, const QByteArray& xml);

/** The same, adding to @p uses the names that the form writes through a search path. */
QVector<CodeReference> ScanForm(const QString& file, const QByteArray& xml, SourceUses& uses);

/**
 * The references of @p searched whose prefix @p paths knows, each to the first resource that
 * the search path may give, with the others as its alternatives. One whose prefix is not known,
 * or is searched on disk too, names nothing that a bundle must hold.
 */
QVector<CodeReference> ResolveSearched(
    const SearchPaths& paths, const QVector<CodeReference>& searched);

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_INPUTS_SOURCESCAN_H
