#ifndef TESSARY_TOOL_IGNORE_H
#define TESSARY_TOOL_IGNORE_H

// The rules that leave findings out, by kind and wildcard. The wildcards' rules are util/glob.h's.

#include "model/graph.h"

namespace Orvanta::Tessary::Tool {

/** Findings of one kind to leave out, by what they are about: a wildcard of paths or URLs. */
struct IgnoreRule {
    QString kind; // a rule's name, as model/findings.h's Rules() gives them
    QString glob;
};

/** Reads "KIND:GLOB"; false with @p error when the kind is unknown or the wildcard invalid. */
bool ParseIgnoreRule(const QString& text, IgnoreRule& rule, QString& error);

/** Whether a finding of @p kind about @p target is to be left out. */
bool Ignored(const QVector<IgnoreRule>& rules, const QString& kind, const QString& target);

/**
 * Leaves out of the graph the reference findings that @p rules name: their edges become Ignored,
 * and they are no longer missing or diagnosed.
 */
void ApplyIgnores(const QVector<IgnoreRule>& rules, Graph& graph);

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_IGNORE_H
