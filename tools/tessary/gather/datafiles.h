#ifndef TESSARY_TOOL_GATHER_DATAFILES_H
#define TESSARY_TOOL_GATHER_DATAFILES_H

// The bundled files that a bundle's own data files name, such as an emoticon pack's index or a
// theme's: used, though no code or QML names them. Which files are unused is unreached.h's.

#include "model/graph.h"

#include <QByteArray>
#include <QStringList>

#include <functional>

namespace Orvanta::Tessary::Tool {

/**
 * Adds to @p graph's possiblyUsed the bundled files, of @p bundleFiles (":/" names), that nothing
 * else uses and that a used .xml, .ini, .json or .theme file of the bundle names by its path from
 * its own folder (or without its extension, when that names one file alone), and adds a note at
 * each such data file to @p graph's checks that says which. A file so named that is a data file
 * itself names files in turn. Each data file is read once, through @p bytesOf (by qrc: URL); what
 * it names that is not there says nothing.
 */
void AddNamedByDataFiles(Graph& graph, const QStringList& bundleFiles,
    const std::function<QByteArray(const QString& url)>& bytesOf,
    const std::function<QString(const QString& url)>& fileOf);

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_GATHER_DATAFILES_H
