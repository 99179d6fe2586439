#include "checks/ignore.h"

#include "util/glob.h"

#include <algorithm>

namespace Orvanta::Tessary::Tool {

namespace {

const QStringList& Kinds()
{
    static const QStringList kinds { QStringLiteral("missing"), QStringLiteral("invalid"),
        QStringLiteral("unverified"), QStringLiteral("duplicate-path"),
        QStringLiteral("duplicate-bytes"), QStringLiteral("budget"), QStringLiteral("outside") };
    return kinds;
}

QString KindOf(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Missing:
        return QStringLiteral("missing");
    case Outcome::Invalid:
        return QStringLiteral("invalid");
    case Outcome::Unverified:
        return QStringLiteral("unverified");
    default:
        return QString();
    }
}

} // namespace

bool ParseIgnoreRule(const QString& text, IgnoreRule& rule, QString& error)
{
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    rule = { text.left(colon), colon < 0 ? QString() : text.mid(colon + 1) };
    if (colon < 0 || !Kinds().contains(rule.kind) || rule.glob.isEmpty()) {
        error = QStringLiteral("invalid ignore rule '%1'; give KIND:GLOB, with KIND one of %2")
                    .arg(text, Kinds().join(QStringLiteral(", ")));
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
    for (Resource& resource : graph.resources) {
        for (Edge& edge : resource.edges) {
            const QString kind = KindOf(edge.outcome);
            if (!kind.isEmpty() && Ignored(rules, kind, edge.target))
                edge.outcome = Outcome::Ignored;
        }
        // The quoted-URL gather knows its missing references only as targets that are not there.
        if (!graph.detailed)
            resource.references.erase(
                std::remove_if(resource.references.begin(), resource.references.end(),
                    [&](const QString& reference) {
                        return !graph.Find(reference)
                            && Ignored(rules, QStringLiteral("missing"), reference);
                    }),
                resource.references.end());
    }
    for (auto it = graph.missing.begin(); it != graph.missing.end();) {
        if (Ignored(rules, QStringLiteral("missing"), it.key())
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
                return Ignored(rules,
                    diagnostic.invalid ? QStringLiteral("invalid") : QStringLiteral("missing"),
                    diagnostic.reference);
            }),
        graph.diagnostics.end());
}

} // namespace Orvanta::Tessary::Tool
