#ifndef TESSARY_TOOL_DIFF_H
#define TESSARY_TOOL_DIFF_H

// The diff subcommand's command line. What it compares, and how it writes that, is
// output/comparison.h's.

#include <QStringList>
#include <QTextStream>

namespace Orvanta::Tessary::Tool {

/**
 * "tessary diff OLD.json NEW.json": compares two JSON reports, resources added and removed, size
 * changes largest first, the totals, and findings new and fixed, as text or with --format json.
 * @p arguments start with the program name, then "diff". Answers the exit status.
 */
int RunDiff(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_DIFF_H
