#ifndef TESSARY_TOOL_GATHER_QUOTEDURLS_H
#define TESSARY_TOOL_GATHER_QUOTEDURLS_H

// The graph of the library's own gather, which knows only quoted URLs. The QML-aware gather is
// gather/qmlwalk.h.

#include "model/graph.h"

#include <tessary/interfaces.h>

namespace Orvanta::Tessary::Tool {

/**
 * Builds the graph of what @p storage holds after a gather of @p roots. Each searched resource is
 * decoded and searched once, the same way the recursive loader does it.
 */
Graph BuildGraph(const QStringList& roots, const QVector<bool>& rootLoaded, const IStorage& storage,
    const IFinder& finder, const ScanFilter& scanFilter, int maxDiagnostics);

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_GATHER_QUOTEDURLS_H
