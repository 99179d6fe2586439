#include "output/writers_p.h"

#include "util/text.h"

#include <QSet>

namespace Orvanta::Tessary::Tool {

namespace {

// @p text as a quoted Graphviz string.
QString DotString(const QString& text)
{
    QString quoted;
    quoted.reserve(text.size() + 2);
    quoted += QLatin1Char('"');
    for (const QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        if (c == QLatin1Char('\n'))
            quoted += QStringLiteral("\\n");
        else if (c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() < 0xa0)
            || c.unicode() == 0x2028 || c.unicode() == 0x2029)
            quoted += QStringLiteral("\\\\x") + QString::number(c.unicode(), 16);
        else
            quoted += c;
    }
    quoted += QLatin1Char('"');
    return quoted;
}

// A node for each resource, grouped in a subgraph per folder when @p cluster is set.
void WriteDotNodes(const Graph& graph, bool cluster, QTextStream& out)
{
    const QSet<QString> roots(graph.roots.cbegin(), graph.roots.cend());
    QMap<QString, QStringList> folders;
    for (int i = 0; i < graph.resources.size(); ++i) {
        const Resource& resource = graph.resources.at(i);
        const QString line
            = QStringLiteral("r%1 [label=%2%3];")
                  .arg(QString::number(i),
                      DotString(resource.path + QLatin1Char('\n') + HumanSize(resource.size)),
                      roots.contains(resource.path) ? QStringLiteral(", style=bold") : QString());
        folders[resource.path.left(resource.path.lastIndexOf(QLatin1Char('/')) + 1)].append(line);
    }
    int clusterId = 0;
    for (auto it = folders.constBegin(); it != folders.constEnd(); ++it) {
        if (cluster)
            out << "    subgraph cluster_" << clusterId++
                << " {\n        label=" << DotString(it.key()) << ";\n";
        for (const QString& line : it.value())
            out << (cluster ? "        " : "    ") << line << '\n';
        if (cluster)
            out << "    }\n";
    }
}

// The graph of quoted URLs, whose edges are plain references.
void WriteQuotedDot(const Graph& graph, const QStringList& orphans, bool withOrphans, bool cluster,
    QTextStream& out)
{
    out << "digraph tessary {\n"
           "    rankdir=LR;\n"
           "    node [shape=box, fontname=\"monospace\"];\n";
    WriteDotNodes(graph, cluster, out);
    QHash<QString, int> missingIds;
    for (auto it = graph.missing.constBegin(); it != graph.missing.constEnd(); ++it) {
        const int id = missingIds.size();
        missingIds.insert(it.key(), id);
        out << "    m" << id << " [label=" << DotString(it.key())
            << ", style=\"dashed,filled\", color=red, fillcolor=mistyrose, fontcolor=red];\n";
    }
    if (withOrphans) {
        for (int i = 0; i < orphans.size(); ++i)
            out << "    o" << i << " [label=" << DotString(orphans.at(i))
                << ", style=dotted, color=gray];\n";
    }
    for (int i = 0; i < graph.resources.size(); ++i) {
        for (const QString& reference : graph.resources.at(i).references) {
            const auto target = graph.indexOf.constFind(reference);
            if (target != graph.indexOf.constEnd())
                out << "    r" << i << " -> r" << *target << ";\n";
            else
                out << "    r" << i << " -> m" << missingIds.value(reference)
                    << " [style=dashed, color=red];\n";
        }
    }
    out << "}\n";
}

// A detailed graph, whose edges carry their kinds, and whose absent targets their outcomes.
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

} // namespace

QStringList WriteDot(const ReportContent& content, const OutputSettings& settings, QTextStream& out)
{
    if (content.graph.detailed)
        WriteDetailedDot(content.graph, content.orphans, settings.orphans, settings.cluster, out);
    else
        WriteQuotedDot(content.graph, content.orphans, settings.orphans, settings.cluster, out);
    return {};
}

} // namespace Orvanta::Tessary::Tool
