#include "report.h"

#include "findings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <utility>

namespace Orvanta::Tessary::Tool {

namespace {

QJsonObject Site(const Resource& resource, const Edge& edge)
{
    QJsonObject site { { QStringLiteral("path"), resource.path },
        { QStringLiteral("line"), edge.line }, { QStringLiteral("column"), edge.column },
        { QStringLiteral("text"), edge.text } };
    if (!resource.file.isEmpty())
        site.insert(QStringLiteral("file"), resource.file);
    return site;
}

QJsonObject ReferenceJson(const Edge& edge)
{
    QJsonObject reference { { QStringLiteral("text"), edge.text },
        { QStringLiteral("kind"), edge.kind }, { QStringLiteral("line"), edge.line },
        { QStringLiteral("column"), edge.column }, { QStringLiteral("target"), edge.target },
        { QStringLiteral("status"), OutcomeName(edge.outcome) } };
    if (edge.outcome == Outcome::Computed)
        reference.insert(QStringLiteral("matches"), QJsonArray::fromStringList(edge.matches));
    return reference;
}

// The references of one outcome across the graph, each target once with every place it is made.
QJsonArray Findings(const Graph& graph, Outcome outcome, const QHash<QString, QString>& hints)
{
    QMap<QString, QJsonArray> sites;
    for (const Resource& resource : graph.resources) {
        for (const Edge& edge : resource.edges) {
            if (edge.outcome == outcome)
                sites[edge.target].append(Site(resource, edge));
        }
    }
    QJsonArray findings;
    for (auto it = sites.constBegin(); it != sites.constEnd(); ++it) {
        QJsonObject finding { { QStringLiteral("reference"), it.key() },
            { QStringLiteral("from"), it.value() } };
        if (outcome == Outcome::Missing)
            finding.insert(QStringLiteral("hint"), hints.value(it.key()));
        findings.append(finding);
    }
    return findings;
}

QJsonArray Computed(const Graph& graph)
{
    QJsonArray computed;
    for (const Resource& resource : graph.resources) {
        for (const Edge& edge : resource.edges) {
            if (edge.outcome != Outcome::Computed)
                continue;
            QJsonObject site = Site(resource, edge);
            site.insert(QStringLiteral("pattern"), edge.target);
            site.insert(QStringLiteral("matches"), QJsonArray::fromStringList(edge.matches));
            computed.append(site);
        }
    }
    return computed;
}

// The edges that lead to a resource, by its path: how each stored resource was reached.
QHash<QString, QStringList> KindsReaching(const Graph& graph)
{
    QHash<QString, QStringList> kinds;
    for (const Resource& resource : graph.resources) {
        for (const Edge& edge : resource.edges) {
            if (edge.outcome == Outcome::Found && !kinds[edge.target].contains(edge.kind))
                kinds[edge.target].append(edge.kind);
        }
    }
    for (const QString& root : graph.roots)
        kinds[root].prepend(QStringLiteral("root"));
    return kinds;
}

} // namespace

Counts Count(const Graph& graph)
{
    Counts counts;
    QSet<QString> unverified;
    QSet<QString> external;
    for (const Resource& resource : graph.resources) {
        for (const Edge& edge : resource.edges) {
            if (edge.outcome == Outcome::Unverified)
                unverified.insert(edge.target);
            else if (edge.outcome == Outcome::External)
                external.insert(edge.target);
            else if (edge.outcome == Outcome::Computed)
                ++counts.computed;
            else if (edge.outcome == Outcome::Invalid)
                ++counts.invalid;
        }
    }
    counts.missing = graph.missing.size();
    counts.unverified = unverified.size();
    counts.external = external.size();
    return counts;
}

void WriteDetailedList(const Graph& graph, QTextStream& out)
{
    const QHash<QString, QStringList> kinds = KindsReaching(graph);
    for (const Resource& resource : graph.resources)
        out << Printable(resource.path) << '\t' << kinds.value(resource.path).join(QLatin1Char(','))
            << '\n';
}

QJsonObject DetailedJsonDocument(
    const Graph& graph, const QStringList& orphans, bool withOrphans, qint64 milliseconds)
{
    QJsonArray roots;
    for (int i = 0; i < graph.roots.size(); ++i)
        roots.append(QJsonObject { { QStringLiteral("path"), graph.roots.at(i) },
            { QStringLiteral("loaded"), graph.rootLoaded.at(i) } });
    QJsonArray resources;
    for (const Resource& resource : graph.resources) {
        QJsonArray references;
        for (const Edge& edge : resource.edges)
            references.append(ReferenceJson(edge));
        QJsonObject entry { { QStringLiteral("path"), resource.path },
            { QStringLiteral("size"), resource.size },
            { QStringLiteral("searched"), resource.searched },
            { QStringLiteral("references"), references } };
        if (!resource.file.isEmpty())
            entry.insert(QStringLiteral("file"), resource.file);
        resources.append(WithStoredSize(resource, entry));
    }
    QHash<QString, QString> hints;
    for (const Diagnostic& diagnostic : graph.diagnostics)
        hints.insert(diagnostic.reference, diagnostic.hint);
    QJsonArray missing = Findings(graph, Outcome::Missing, hints);
    for (int i = 0; i < graph.roots.size(); ++i) {
        if (!graph.rootLoaded.at(i))
            missing.append(QJsonObject { { QStringLiteral("reference"), graph.roots.at(i) },
                { QStringLiteral("from"), QJsonArray() }, { QStringLiteral("hint"), QString() } });
    }
    const Counts counts = Count(graph);
    QJsonObject summary { { QStringLiteral("roots"), graph.roots.size() },
        { QStringLiteral("resources"), graph.resources.size() },
        { QStringLiteral("bytes"), graph.bytes },
        { QStringLiteral("bundledBytes"), graph.bundledBytes },
        { QStringLiteral("missing"), counts.missing },
        { QStringLiteral("invalid"), counts.invalid },
        { QStringLiteral("unverified"), counts.unverified },
        { QStringLiteral("computed"), counts.computed },
        { QStringLiteral("external"), counts.external },
        { QStringLiteral("milliseconds"), milliseconds } };
    QJsonObject document { { QStringLiteral("roots"), roots },
        { QStringLiteral("resources"), resources }, { QStringLiteral("missing"), missing },
        { QStringLiteral("invalid"), Findings(graph, Outcome::Invalid, hints) },
        { QStringLiteral("unverified"), Findings(graph, Outcome::Unverified, hints) },
        { QStringLiteral("computed"), Computed(graph) }, { QStringLiteral("summary"), summary },
        { QStringLiteral("findings"), FindingsJson(FindingsOf(graph)) } };
    if (withOrphans) {
        document.insert(QStringLiteral("orphans"), QJsonArray::fromStringList(orphans));
        summary.insert(QStringLiteral("orphans"), orphans.size());
        document.insert(QStringLiteral("summary"), summary);
    }
    return document;
}

void WriteDetailedDot(const Graph& graph, const QStringList& orphans, bool withOrphans,
    bool cluster, QTextStream& out)
{
    out << "digraph tessary {\n"
           "    rankdir=LR;\n"
           "    node [shape=box, fontname=\"monospace\"];\n";
    WriteDotNodes(graph, cluster, out);
    QHash<QString, int> absentIds;
    for (const Resource& resource : graph.resources) {
        for (const Edge& edge : resource.edges) {
            if ((edge.outcome != Outcome::Missing && edge.outcome != Outcome::Unverified
                    && edge.outcome != Outcome::Invalid)
                || absentIds.contains(edge.target))
                continue;
            const int id = absentIds.size();
            absentIds.insert(edge.target, id);
            const bool fault = edge.outcome != Outcome::Unverified;
            out << "    m" << id << " [label=" << DotString(edge.target)
                << (fault ? ", style=\"dashed,filled\", color=red, fillcolor=mistyrose, "
                            "fontcolor=red"
                          : ", style=dashed, color=orange")
                << "];\n";
        }
    }
    if (withOrphans) {
        for (int i = 0; i < orphans.size(); ++i)
            out << "    o" << i << " [label=" << DotString(orphans.at(i))
                << ", style=dotted, color=gray];\n";
    }
    for (int i = 0; i < graph.resources.size(); ++i) {
        QSet<QString> drawn;
        for (const Edge& edge : graph.resources.at(i).edges) {
            if (drawn.contains(edge.target))
                continue;
            drawn.insert(edge.target);
            const auto target = graph.indexOf.constFind(edge.target);
            if (edge.outcome == Outcome::Found && target != graph.indexOf.constEnd())
                out << "    r" << i << " -> r" << *target << " [label=" << DotString(edge.kind)
                    << "];\n";
            else if (absentIds.contains(edge.target))
                out << "    r" << i << " -> m" << absentIds.value(edge.target)
                    << " [label=" << DotString(edge.kind) << ", style=dashed, color="
                    << (edge.outcome == Outcome::Unverified ? "orange" : "red") << "];\n";
        }
    }
    out << "}\n";
}

} // namespace Orvanta::Tessary::Tool
