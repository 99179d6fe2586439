#ifndef TESSARY_TOOL_CHECKS_CHECKSETTINGS_H
#define TESSARY_TOOL_CHECKS_CHECKSETTINGS_H

// What the checks after a gather are asked for: budgets, baselines and the findings to leave out.
// Where the values come from, the command line or a config, is the driver's business.

#include "checks/ignore.h"

#include <QString>
#include <QVector>

namespace Orvanta::Tessary::Tool {

/** A cap on single files: every bundled file whose path matches glob (all when empty). */
struct FileBudget {
    qint64 bytes = 0;
    QString glob;
};

struct CheckSettings {
    QString baselineFile; // --check fails only on findings that this file does not hold
    QString writeBaselineFile; // today's findings are recorded here
    qint64 maxBytes = 0; // the closure's cap; 0 for none
    qint64 maxBundleBytes = 0; // the cap on everything bundled; 0 for none
    QVector<FileBudget> fileBudgets;
    QVector<IgnoreRule> ignores;
};

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_CHECKS_CHECKSETTINGS_H
