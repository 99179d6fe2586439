#ifndef TESSARY_TOOL_BASELINE_H
#define TESSARY_TOOL_BASELINE_H

// Baselines: today's findings written down, and held against those of an earlier run. The findings
// themselves are model/findings.h's.

#include "checks/checksettings.h"
#include "model/graph.h"

#include <QJsonArray>
#include <QTextStream>

namespace Orvanta::Tessary::Tool {

/** How today's findings stand against a baseline's. */
struct BaselineComparison {
    QVector<Finding> fresh; // not in the baseline
    QVector<Finding> known; // in it
    QVector<Finding> fixed; // in it, and found no more
};

/** The findings that a baseline records: every one that is not a note. */
QVector<Finding> BaselineFindings(const QVector<Finding>& findings);

/** Writes @p findings to @p fileName as sorted JSON; false with @p error when it cannot. */
bool WriteBaseline(const QString& fileName, const QVector<Finding>& findings, QString& error);

/**
 * The findings of a "findings" array, as a baseline or a JSON report holds them; false with
 * @p error naming @p fileName when one has no fingerprint.
 */
bool FindingsFromJson(
    const QJsonArray& array, const QString& fileName, QVector<Finding>& findings, QString& error);

/** Reads a baseline that WriteBaseline() wrote; false with @p error when it cannot. */
bool ReadBaseline(const QString& fileName, QVector<Finding>& findings, QString& error);

/**
 * Today's @p findings against a baseline's, fingerprint by fingerprint: a fingerprint found three
 * times where the baseline holds it twice is one new finding.
 */
BaselineComparison CompareWithBaseline(
    const QVector<Finding>& findings, const QVector<Finding>& baseline);

/**
 * Writes and compares the baselines that @p options ask for, saying on @p err what is new, known
 * and fixed. @p failing says whether the findings fail a check; with a baseline, only new errors
 * do, and it is set accordingly. What it did goes to @p said, a line each for the diagnostics to
 * print; false, with the reason last there, when a file cannot be read or written.
 */
bool ApplyBaselines(const CheckSettings& options, const QVector<Finding>& findings, bool& failing,
    QStringList& said);

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_BASELINE_H
