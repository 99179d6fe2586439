#include "output/writers_p.h"

#include "util/text.h"

#include <QSet>

#include <utility>

namespace Orvanta::Tessary::Tool {

namespace {

// A resource's size, and what its bundle stores when that differs: "4.0 KiB, 312 B stored"
QString SizeText(const Resource& resource)
{
    if (resource.storedSize < 0 || resource.storedSize == resource.size)
        return HumanSize(resource.size);
    return QStringLiteral("%1, %2 stored")
        .arg(HumanSize(resource.size), HumanSize(resource.storedSize));
}

// Past this depth the tree stops indenting further and says the depth instead, so that the
// output of a long chain grows with its length, not with its square.
constexpr int maxIndentedDepth = 64;

// One line below a resource in the tree: what it refers to, and for a detailed graph how.
struct Child {
    QString target;
    QString status; // why there is no resource to descend into: "missing", "unverified"...
    QString kind; // empty in the quoted-URL graph
};

QVector<Child> ChildrenOf(const Graph& graph, const Resource& resource)
{
    QVector<Child> children;
    if (!graph.detailed) {
        for (const QString& reference : resource.references)
            children.append({ reference, QString(), QString() });
        return children;
    }
    QMap<QString, Child> byTarget;
    for (const Edge& edge : resource.edges) {
        if (edge.outcome == Outcome::External || byTarget.contains(edge.target))
            continue;
        Child child { edge.target, QString(), edge.kind };
        if (edge.outcome == Outcome::Computed)
            child.status = QStringLiteral("computed, %1 matching").arg(edge.matches.size());
        else if (edge.outcome != Outcome::Found)
            child.status = OutcomeName(edge.outcome);
        else if (edge.target.endsWith(QLatin1Char('/')))
            child.status = QStringLiteral("folder");
        byTarget.insert(edge.target, child);
    }
    for (const Child& child : std::as_const(byTarget))
        children.append(child);
    return children;
}

// Writes the rest of a node's line and answers the resource to descend into: none when the path is
// missing, or when it was shown already, which is what ends cycles.
const Resource* WriteNode(
    const Graph& graph, const Child& child, QSet<QString>& shown, QTextStream& out)
{
    const QString& path = child.target;
    const QString kind = child.kind.isEmpty() ? QString() : QStringLiteral(" [%1]").arg(child.kind);
    const Resource* resource = child.status.isEmpty() ? graph.Find(path) : nullptr;
    if (!resource) {
        out << Printable(path) << " ["
            << (child.status.isEmpty() ? QStringLiteral("missing") : child.status) << ']' << kind
            << '\n';
        return nullptr;
    }
    if (shown.contains(path)) {
        out << Printable(path) << " [shown above]" << kind << '\n';
        return nullptr;
    }
    out << Printable(path) << " (" << SizeText(*resource) << ')' << kind << '\n';
    shown.insert(path);
    return resource;
}

struct Frame {
    QVector<Child> children;
    int next;
    int depth;
    QString prefix;
};

void WriteSubtree(const Graph& graph, const Resource& root, QSet<QString>& shown, QTextStream& out)
{
    QVector<Frame> stack { { ChildrenOf(graph, root), 0, 0, QString() } };
    while (!stack.isEmpty()) {
        Frame& frame = stack.last();
        if (frame.next == frame.children.size()) {
            stack.removeLast();
            continue;
        }
        const Child child = frame.children.at(frame.next++);
        const bool last = frame.next == frame.children.size();
        const int depth = frame.depth + 1;
        const QString framePrefix = frame.prefix;
        out << framePrefix << (last ? QStringLiteral("└── ") : QStringLiteral("├── "));
        if (depth > maxIndentedDepth)
            out << "[depth " << depth << "] ";
        const Resource* resource = WriteNode(graph, child, shown, out);
        if (!resource)
            continue;
        const QString prefix = depth > maxIndentedDepth
            ? framePrefix
            : framePrefix + (last ? QStringLiteral("    ") : QStringLiteral("│   "));
        stack.append({ ChildrenOf(graph, *resource), 0, depth, prefix });
    }
}

} // namespace

QStringList WriteTree(
    const ReportContent& content, const OutputSettings& settings, QTextStream& out)
{
    const Graph& graph = content.graph;
    QSet<QString> shown;
    for (const QString& root : graph.roots) {
        if (const Resource* resource = WriteNode(graph, { root, QString(), QString() }, shown, out))
            WriteSubtree(graph, *resource, shown, out);
    }
    if (settings.orphans) {
        out << "\nUnused (" << content.orphans.size() << "):\n";
        for (const QString& orphan : content.orphans)
            out << "  " << Printable(orphan) << '\n';
    }
    return {};
}

} // namespace Orvanta::Tessary::Tool
