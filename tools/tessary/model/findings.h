#ifndef TESSARY_TOOL_FINDINGS_H
#define TESSARY_TOOL_FINDINGS_H

// The findings that a report, a baseline and a code-scanning service share: rules, fingerprints and
// their JSON. The checks that make findings are in checks/.

#include "model/graph.h"

#include <QJsonArray>

namespace Orvanta::Tessary::Tool {

/** How many references of each outcome a detailed graph holds, each target counted once. */
struct Counts {
    int missing = 0;
    int invalid = 0;
    int unverified = 0;
    int computed = 0;
    int external = 0;
};

/** The counts that the JSON report's summary and the run's last line give. */
Counts Count(const Graph& graph);

/** A kind of finding, as code-scanning services and baselines name it. */
struct Rule {
    const char* id;
    const char* level; // "error", "warning" or "note"
    const char* description;
};

/** Every kind of finding that the tool reports, in a fixed order. */
const QVector<Rule>& Rules();

/**
 * The fingerprint of a finding of @p ruleId in the resource @p path about @p target, written as
 * @p text. It leaves the line out, so that it stays the same when the line moves or the rest of
 * the file changes.
 */
QString FindingFingerprint(
    const QString& ruleId, const QString& path, const QString& target, const QString& text);

/**
 * @p path as findings name it across machines: a disk file relative to the working folder, so that
 * a checkout in another folder gives the same fingerprints; a resource's URL as it is.
 */
QString PortablePath(const QString& path);

/**
 * Every finding that the graph holds: each problem reference, in the order of the resources and
 * their text, then those of a project's code, the refused entries, and graph.checks.
 */
QVector<Finding> FindingsOf(const Graph& graph);

/** @p findings as a JSON array, each with its rule, level, message, place and fingerprint. */
QJsonArray FindingsJson(const QVector<Finding>& findings);

/**
 * Whether any of @p findings fails a check: an error, but a refused file, which is reported and
 * fails no check by itself.
 */
bool HasErrors(const QVector<Finding>& findings);

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_FINDINGS_H
