#ifndef TESSARY_TOOL_CLI_TARGETS_H
#define TESSARY_TOOL_CLI_TARGETS_H

// A report over several executables of a project: the union of their graphs, which every format
// shows, and what each one's bundle holds. Which files belong to which target is
// inputs/project.h's; checking each bundle, the driver's.

#include "inputs/project/project.h"
#include "model/graph.h"

#include <QStringList>
#include <QVector>

namespace Orvanta::Tessary::Tool {

/**
 * Adds @p one to @p all: its roots, the resources that it reached (the first bundle to reach a
 * path shows it), the references that it misses, its diagnostics, code files, refusals and
 * checks, each once.
 */
void AddToUnion(Graph& all, const Graph& one);

/**
 * Adds to @p all each of @p more that it does not hold yet: a file that two bundles share makes
 * its findings once. Each bundle's own findings name the disk file behind their resource, which
 * the union's graph may not tell.
 */
void AddFindings(QVector<Finding>& all, const QVector<Finding>& more);

/**
 * What the bundle of @p target holds and found: @p graph is its own, @p findings those of its own
 * beside what reading the project said, @p bundleFiles its ":/" names and @p orphans what none of
 * its roots reach.
 */
TargetSummary SummaryOf(const ProjectTarget& target, const Graph& graph,
    const QVector<Finding>& findings, const QStringList& bundleFiles, const QStringList& orphans);

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_CLI_TARGETS_H
