#ifndef TESSARY_TOOL_GATHER_UNREACHED_H
#define TESSARY_TOOL_GATHER_UNREACHED_H

// What a gather left alone: the bundled files that no root reaches, and the bytes of those it did
// not load. The gathers themselves are qmlwalk.h's and the library's.

#include "inputs/diskresources.h"
#include "model/graph.h"

#include <QHash>
#include <QStringList>

namespace Orvanta::Tessary::Tool {

/** The qrc: URLs of @p bundleFiles (":/" names) that @p graph neither reaches nor may compute. */
QStringList Orphans(const Graph& graph, const QStringList& bundleFiles);

/**
 * The bytes of each of @p bundleFiles that the gather did not load, such as an orphan or a file
 * that a computed path may name, by qrc: URL: from its disk file in @p disk, or else from its
 * bundle.
 */
QHash<QString, qint64> UnloadedSizes(
    const DiskResources& disk, const Graph& graph, const QStringList& bundleFiles);

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_GATHER_UNREACHED_H
