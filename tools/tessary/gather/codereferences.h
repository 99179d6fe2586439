#ifndef TESSARY_TOOL_GATHER_CODEREFERENCES_H
#define TESSARY_TOOL_GATHER_CODEREFERENCES_H

// What a project's own code names, joined to the graph of a gather. Finding that code and reading
// it is inputs/project.h's and inputs/sourcescan.h's.

#include "inputs/project/project.h"
#include "model/graph.h"

namespace Orvanta::Tessary::Tool {

/**
 * Adds the project's source files to @p graph, with an edge for every resource that they name:
 * found when it is one of @p bundleFiles (":/" names) or a folder of them, not built when it is
 * in @p notBuilt, external when it is Qt's own or under one of @p externals, and otherwise
 * missing, with a diagnostic at its line.
 */
void AddCodeReferences(Graph& graph, const ProjectFindings& findings,
    const QStringList& bundleFiles, const QStringList& notBuilt, const QStringList& externals,
    int maxDiagnostics);

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_GATHER_CODEREFERENCES_H
