#ifndef TESSARY_TOOL_BUDGETS_H
#define TESSARY_TOOL_BUDGETS_H

// The size budgets: what the roots reach, everything bundled, and single files. The sizes are
// checks/bundledbytes.h's.

#include "checks/bundledbytes.h"
#include "checks/checksettings.h"
#include "model/graph.h"

namespace Orvanta::Tessary::Tool {

/**
 * Sets graph.bundledBytes, and adds a finding to graph.checks for each budget that @p options set
 * and the graph or the bundled files go past; a total's names its largest contributors.
 */
void CheckBudgets(const CheckSettings& options, Graph& graph, const QVector<BundledFile>& bundled);

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_BUDGETS_H
