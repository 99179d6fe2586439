#ifndef TESSARY_TOOL_FINDINGS_H
#define TESSARY_TOOL_FINDINGS_H

// The one list of findings that every output reads: the rules and their severities, the findings
// of a graph and of its inputs, their fingerprints, how their places are written, and their JSON.
// The checks that make findings are in checks/; the writers that show them, in output/ and
// cli/diagnostics.h.

#include "model/graph.h"

#include <QJsonArray>

namespace Orvanta::Tessary::Tool {

/** How many references of each outcome a detailed graph holds. */
struct Counts {
    int missing = 0; // the distinct files that are missing, roots that cannot be loaded included
    int missingReferences = 0; // the references to them, each place counted
    int invalid = 0;
    int unverified = 0;
    int computed = 0;
    int external = 0;
};

/** The counts that the JSON report's summary and the run's last line give. */
Counts Count(const Graph& graph);

/** How many findings of each severity a list holds. */
struct Tally {
    int errors = 0;
    int warnings = 0;
    int notes = 0;
};

Tally TallyOf(const QVector<Finding>& findings);

/** A kind of finding, as code-scanning services and baselines name it. */
struct Rule {
    const char* id;
    const char* level; // "error", "warning" or "note": the severity of its findings
    const char* description;
};

/**
 * Every kind of finding that the tool reports, in a fixed order, with its severity. The few
 * whose findings differ in severity say so in their description.
 */
const QVector<Rule>& Rules();

/**
 * Whether a missing reference to @p target whose hint is @p hint is a finding of "case": the hint
 * names a bundled resource that differs from it only in letter case.
 */
bool IsCaseSlip(const QString& target, const QString& hint);

/** The names of Rules(), in their order. */
const QStringList& RuleIds();

/** The severity that Rules() gives @p ruleId; "warning" for a rule it does not know. */
QString LevelOf(const QString& ruleId);

/**
 * The fingerprint of a finding of @p ruleId in the resource @p path about @p target, written as
 * @p text. It leaves the line out, so that it stays the same when the line moves or the rest of
 * the file changes.
 */
QString FindingFingerprint(
    const QString& ruleId, const QString& path, const QString& target, const QString& text);

/**
 * @p path as fingerprints name it across machines: a disk file relative to the working folder, so
 * that a checkout in another folder gives the same fingerprints; a resource's URL as it is.
 */
QString PortablePath(const QString& path);

/**
 * @p path as every output shows it: a disk file relative to the working folder when it lies under
 * it and absolute otherwise, never with "..", and a resource's URL as it is.
 */
QString ShownPath(const QString& path);

/**
 * A finding that reading an input made, at @p file (shown as ShownPath() shows it) and the place
 * in it; @p rule decides the fingerprint, @p level its severity.
 */
Finding InputFinding(const QString& file, int line, int column, const QString& level,
    const QString& rule, const QString& message);

/**
 * Every finding of a run, in the order that every output gives them: the inputs', the roots that
 * could not be loaded, each problem reference in the order of the resources and their text, then
 * those of a project's code, the refused entries, and graph.checks.
 */
QVector<Finding> FindingsOf(const Graph& graph);

/**
 * What FindingsOf() gives of the inputs alone: what they said as they were read, each refused
 * entry among them. With several bundles, the union's; each bundle's own findings are then
 * OwnFindingsOf() its graph.
 */
QVector<Finding> InputFindingsOf(const Graph& graph);

/** What FindingsOf() gives beside InputFindingsOf(): the roots, the references and graph.checks. */
QVector<Finding> OwnFindingsOf(const Graph& graph);

/**
 * --strict: every warning, and every file not built yet, fails a check as an error does.
 */
void LiftToErrors(QVector<Finding>& findings);

/** @p findings as a JSON array, each with its rule, level, message, place and fingerprint. */
QJsonArray FindingsJson(const QVector<Finding>& findings);

/** Whether any of @p findings is an error, which fails a check. */
bool HasErrors(const QVector<Finding>& findings);

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_FINDINGS_H
