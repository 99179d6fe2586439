#include "output/writers_p.h"

#include "util/text.h"

namespace Orvanta::Tessary::Tool {

namespace {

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

void WriteDetailedList(const Graph& graph, QTextStream& out)
{
    const QHash<QString, QStringList> kinds = KindsReaching(graph);
    for (const Resource& resource : graph.resources)
        out << Printable(resource.path) << '\t' << kinds.value(resource.path).join(QLatin1Char(','))
            << '\n';
}

// The stored paths as they are, each ended by a zero byte, for xargs -0.
void WriteNullList(const Graph& graph, QTextStream& out)
{
    // Nothing needs escaping: a zero byte cannot be part of a path that was read or stored.
    for (const Resource& resource : graph.resources)
        out << resource.path << QChar(u'\0');
}

} // namespace

QStringList WriteList(
    const ReportContent& content, const OutputSettings& settings, QTextStream& out)
{
    const Graph& graph = content.graph;
    if (settings.null) {
        WriteNullList(graph, out);
    } else if (graph.detailed) {
        WriteDetailedList(graph, out);
    } else {
        for (const Resource& resource : graph.resources)
            out << Printable(resource.path) << '\n';
    }
    QStringList unused;
    for (const QString& orphan : content.orphans)
        unused.append(QStringLiteral("unused resource '%1'").arg(Printable(orphan)));
    return unused;
}

} // namespace Orvanta::Tessary::Tool
