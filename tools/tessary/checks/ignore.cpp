#include "checks/ignore.h"

#include "model/findings.h"
#include "util/glob.h"

#include <algorithm>

namespace Orvanta::Tessary::Tool {

namespace {

QString KindOf(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Missing:
        return QStringLiteral("missing");
    case Outcome::Invalid:
        return QStringLiteral("invalid");
    case Outcome::Unverified:
        return QStringLiteral("unverified");
    case Outcome::Computed:
        return QStringLiteral("computed");
    case Outcome::NotBuilt:
        return QStringLiteral("not-built");
    default:
        return QString();
    }
}

// A missing reference whose hint differs from it only in case is a finding of "case", and is
// still missing, so that either kind leaves it out.
bool IgnoredMissing(const QVector<IgnoreRule>& rules, const QString& target, const QString& hint)
{
    return Ignored(rules, QStringLiteral("missing"), target)
        || (IsCaseSlip(target, hint) && Ignored(rules, QStringLiteral("case"), target));
}

bool IgnoredEdge(const QVector<IgnoreRule>& rules, const Edge& edge, const QString& hint)
{
    if (edge.outcome == Outcome::Missing)
        return IgnoredMissing(rules, edge.target, hint);
    const QString kind = KindOf(edge.outcome);
    return !kind.isEmpty() && Ignored(rules, kind, edge.target);
}

} // namespace

bool ParseIgnoreRule(const QString& text, IgnoreRule& rule, QString& error)
{
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    rule = { text.left(colon), colon < 0 ? QString() : text.mid(colon + 1) };
    if (colon < 0 || !RuleIds().contains(rule.kind) || rule.glob.isEmpty()) {
        error = QStringLiteral("invalid ignore rule '%1'; give KIND:GLOB, with KIND one of %2")
                    .arg(text, RuleIds().join(QStringLiteral(", ")));
        return false;
    }
    const QRegExp wildcard = Wildcard(rule.glob);
    if (!wildcard.isValid()) {
        error = QStringLiteral("invalid ignore wildcard '%1': %2")
                    .arg(rule.glob, wildcard.errorString());
        return false;
    }
    return true;
}

bool Ignored(const QVector<IgnoreRule>& rules, const QString& kind, const QString& target)
{
    return std::any_of(rules.cbegin(), rules.cend(), [&](const IgnoreRule& rule) {
        return rule.kind == kind && Wildcard(rule.glob).exactMatch(target);
    });
}

void ApplyIgnores(const QVector<IgnoreRule>& rules, Graph& graph)
{
    if (rules.isEmpty())
        return;
    QHash<QString, QString> hints;
    for (const Diagnostic& diagnostic : std::as_const(graph.diagnostics))
        hints.insert(diagnostic.reference, diagnostic.hint);
    // The project's code and forms make references too, which the same rules leave out.
    for (Resource& source : graph.sources) {
        for (Edge& edge : source.edges) {
            if (IgnoredEdge(rules, edge, hints.value(edge.target)))
                edge.outcome = Outcome::Ignored;
        }
    }
    for (Resource& resource : graph.resources) {
        for (Edge& edge : resource.edges) {
            if (IgnoredEdge(rules, edge, hints.value(edge.target)))
                edge.outcome = Outcome::Ignored;
        }
        // The quoted-URL gather knows its missing references only as targets that are not there.
        if (!graph.detailed)
            resource.references.erase(
                std::remove_if(resource.references.begin(), resource.references.end(),
                    [&](const QString& reference) {
                        return !graph.Find(reference)
                            && IgnoredMissing(rules, reference, hints.value(reference));
                    }),
                resource.references.end());
    }
    for (auto it = graph.missing.begin(); it != graph.missing.end();) {
        if (IgnoredMissing(rules, it.key(), hints.value(it.key()))
            || Ignored(rules, QStringLiteral("invalid"), it.key()))
            it = graph.missing.erase(it);
        else
            ++it;
    }
    graph.refused.erase(std::remove_if(graph.refused.begin(), graph.refused.end(),
                            [&](const Refusal& refusal) {
                                return Ignored(rules, QStringLiteral("outside"), refusal.entry);
                            }),
        graph.refused.end());
    graph.diagnostics.erase(
        std::remove_if(graph.diagnostics.begin(), graph.diagnostics.end(),
            [&](const Diagnostic& diagnostic) {
                return diagnostic.invalid
                    ? Ignored(rules, QStringLiteral("invalid"), diagnostic.reference)
                    : IgnoredMissing(rules, diagnostic.reference, diagnostic.hint);
            }),
        graph.diagnostics.end());
}

} // namespace Orvanta::Tessary::Tool
