#ifndef TESSARY_TOOL_INPUTS_SERVEDFOLDERS_H
#define TESSARY_TOOL_INPUTS_SERVEDFOLDERS_H

// The resource folders that an application's own web server hands out, as its C++ writes them:
// QFile(":/www" + request.path()), a folder kept in a name that a file serving HTTP joins the
// request's path onto, or the folder of the files that its routes pair with URL paths. Scanning
// the source is inputs/sourcescan.h's; what the bundle's pages under such a folder reach is
// gather/servedpages.h's and the walk's.

#include <QString>
#include <QStringView>

namespace Orvanta::Tessary::Tool {

/** The folder that a ":/" or "qrc:/" literal names, as a "qrc:/" URL ending in '/'; empty for a
 * file (its last segment has a suffix), for a pattern and for the top of the resources. */
QString ResourceFolderUrl(const QString& literal);

/**
 * Whether the folder literal @p literal, which @p following joins a part made at run time onto,
 * is where a server looks up the paths it is asked for: ":/www" + path, whose part brings its own
 * slash, or "qrc:/web/" + request.url().path(), whose part is a URL's path.
 */
bool ServedByJoin(const QString& literal, QStringView following);

/**
 * The name that a statement keeps a folder literal in, as "const QString root = \":/www\"" or
 * "static const QString folder{u\":/www\"_qs}"; empty when it keeps none. @p statement is the text
 * of the statement before the literal.
 */
QString KeptFolderName(const QString& statement, const QString& literal);

/** What the text does with a name that holds a folder, after it is given it. */
enum class FolderUse {
    None, ///< nothing more
    Named, ///< hands it on, as Path(WWW_FOLDER) or QDir(root)
    JoinedToPath, ///< joins a path onto it, as root + request.path()
};

/** How @p text uses @p name, which holds the folder literal @p literal, from @p from on. */
FolderUse UseOfFolderName(
    const QString& text, const QString& name, qsizetype from, const QString& literal);

/** Whether a literal may name a folder of a URL's path or below a served folder: "/public". */
bool IsUrlFolder(const QString& literal);

/** Whether a literal is a URL's path, as a route names it: "/", "/about", "/css/site.css". */
bool IsUrlPath(const QString& literal);

/**
 * The folder that a route serves its file from, as a "qrc:/" URL ending in '/': the part of the
 * file's name before the path, as "/css/site.css" is ":/www/css/site.css", or else a page's own
 * folder, as the page of "/about" is ":/www/about.html". Empty for any other pair.
 */
QString RouteRoot(const QString& path, const QString& literal);

/** Whether C++ text answers HTTP requests itself: a server class of Qt's, or headers it writes. */
bool ServesHttp(const QString& text);

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_INPUTS_SERVEDFOLDERS_H
