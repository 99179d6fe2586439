#ifndef TESSARY_TOOL_INPUTS_SEARCHPATHS_H
#define TESSARY_TOOL_INPUTS_SEARCHPATHS_H

// Qt's QDir search paths: after QDir::setSearchPaths("skin", {":/themes/Default"}), a name such as
// "skin:icons/mute.svg" is looked for in each folder of the prefix in turn, wherever a file name
// is taken (QFile, QIcon, a form's pixmap, a style sheet's url()). QDir keeps one table for the
// whole program, so what every source of a project adds is read together.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

namespace Orvanta::Tessary::Tool {

/**
 * The folders of each prefix, in the order that QDir searches them: "qrc:/" URLs ending in '/',
 * or an empty string for one that is not a resource folder (a disk folder, or one made at run
 * time), which no verdict may be drawn from.
 */
using SearchPaths = QHash<QString, QStringList>;

/** Adds @p folders, as the code writes them, to @p prefix's: @p unknown adds one that is not known.
 */
void AddSearchPaths(
    SearchPaths& paths, const QString& prefix, const QStringList& folders, bool unknown);

/** Adds every prefix of @p from to @p into, each folder once. */
void MergeSearchPaths(SearchPaths& into, const SearchPaths& from);

/** Whether @p text is written as "prefix:name", as QDir reads a search path; gives the parts. */
bool SplitSearched(const QString& text, QString& prefix, QString& name);

/**
 * The resources that @p text, written as "prefix:name", may name, in the order QDir tries them;
 * empty when the prefix is not one that @p paths knows, or when one of its folders lies outside
 * the bundles, where the file may be instead.
 */
QStringList SearchedResources(const SearchPaths& paths, const QString& text);

/**
 * What a style sheet's url() names when Qt reads it as a file name: the first of
 * SearchedResources() that @p holds, or the first of them when none does; a resource named without
 * its slash (":logo.png") as the resource it is. Empty for anything else.
 */
QString SheetResource(const SearchPaths& paths, const QString& value,
    const std::function<bool(const QString&)>& holds);

struct CodeReference;

/**
 * What the references through a search path that the bundle of @p bundleFiles (":/" names) holds
 * use of it, as wildcards: the first file of each one's url and alternatives that is there.
 */
QStringList SearchedInBundle(
    const QVector<CodeReference>& references, const QStringList& bundleFiles);

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_INPUTS_SEARCHPATHS_H
