#ifndef TESSARY_TOOL_FINDINGS_H
#define TESSARY_TOOL_FINDINGS_H

#include "graph.h"

#include <QJsonArray>

namespace Orvanta::Tessary::Tool {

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
 * their text, then graph.checks.
 */
QVector<Finding> FindingsOf(const Graph& graph);

/** @p findings as a JSON array, each with its rule, level, message, place and fingerprint. */
QJsonArray FindingsJson(const QVector<Finding>& findings);

/**
 * The finding for an input file that lies outside the project root and was refused: @p url, listed
 * at @p line and @p column of @p where (a .qrc file), or a folder's link @p where itself. Its one
 * related place is what was refused.
 */
Finding OutsideFinding(const QString& where, int line, int column, const QString& url);

/** Whether any of @p findings is an error. */
bool HasErrors(const QVector<Finding>& findings);

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_FINDINGS_H
