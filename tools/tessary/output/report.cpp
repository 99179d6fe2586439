/*
 * Writes a resource graph as an indented tree, as lists of paths, as JSON or as a DOT drawing. The
 * tree handles both kinds of graph through ChildrenOf and shares one set of shown paths across all
 * roots, so a resource is expanded once. The other forms, apart from the zero-ended list, hand a
 * detailed graph to a writer of its own. In the drawing, nodes are named by index and the edges
 * repeat those names, so both must number the resources and the missing references alike.
 */
#include "output/report.h"

#include "model/findings.h"
#include "util/text.h"

#include <QSet>

#include <utility>

namespace Orvanta::Tessary::Tool {

namespace {

// Past this depth the tree stops indenting further and says the depth instead, so that the
// output of a long chain grows with its length, not with its square.
constexpr int maxIndentedDepth = 64;

// One line below a resource in the tree: what it refers to, and for a detailed graph how.
struct Child {
    QString target;
    QString status; // why there is no resource to descend into: "missing", "unverified"...
    QString kind; // empty in the quoted-URL graph
};

// For a quoted-URL graph the children are the references in their stored order. For a detailed
// one, several edges to the same target become one child, sorted by target, so a path used in two
// ways takes one line.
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
        // External targets have no place in the tree. The first edge to a target settles its kind
        // and status; later ones are passed over.
        if (edge.outcome == Outcome::External || byTarget.contains(edge.target))
            continue;
        // An empty status tells WriteNode to look the target up in the graph. A found target
        // ending in a slash is a folder and gets a status, since otherwise the lookup would decide
        // how it is shown. A computed path with three matches reads "computed, 3 matching".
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
    // A child with a status is not looked up, so it ends its branch here. One without a status
    // that the graph cannot find is printed as missing.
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
    // Marked before its children are visited, which is what stops a cycle: with a referring to b
    // and b back to a, the lines are a, b, and then a with "[shown above]".
    shown.insert(path);
    return resource;
}

// A resource whose children are being written. Frames on an explicit stack take the place of
// recursion, so a long chain of references does not use up the call stack.
struct Frame {
    QVector<Child> children;
    // Index of the child to write next; equal to the number of children when the frame is done.
    int next;
    // Depth of the frame's own resource, 0 for a root; its children are one deeper.
    int depth;
    // What stands before the branch mark on each child's line.
    QString prefix;
};

// Walks depth first: a child that can be expanded is pushed and finished before its next sibling
// is taken. The root's own line must have been written already, as WriteTree does through
// WriteNode.
void WriteSubtree(const Graph& graph, const Resource& root, QSet<QString>& shown, QTextStream& out)
{
    QVector<Frame> stack { { ChildrenOf(graph, root), 0, 0, QString() } };
    while (!stack.isEmpty()) {
        Frame& frame = stack.last();
        if (frame.next == frame.children.size()) {
            stack.removeLast();
            continue;
        }
        // Copied out, like the prefix below, because the append at the end of the loop can move
        // the stack's storage and leave frame dangling. The index moves on now, so the parent
        // resumes at the next sibling once this child's frame is removed.
        const Child child = frame.children.at(frame.next++);
        // Compared after the index moved: with three children, taking the one at index 2 makes
        // next 3, which marks it as the last.
        const bool last = frame.next == frame.children.size();
        const int depth = frame.depth + 1;
        const QString framePrefix = frame.prefix;
        out << framePrefix << (last ? QStringLiteral("└── ") : QStringLiteral("├── "));
        if (depth > maxIndentedDepth)
            out << "[depth " << depth << "] ";
        const Resource* resource = WriteNode(graph, child, shown, out);
        if (!resource)
            continue;
        // Each level adds four columns, a bar if siblings are still to come and blanks if not. A
        // resource at depth 64 still gets its own prefix, 256 columns wide; its children at depth
        // 65 are written after it, and everything deeper reuses that same prefix with its depth in
        // the text.
        const QString prefix = depth > maxIndentedDepth
            ? framePrefix
            : framePrefix + (last ? QStringLiteral("    ") : QStringLiteral("│   "));
        stack.append({ ChildrenOf(graph, *resource), 0, depth, prefix });
    }
}

} // namespace

void WriteStoredSize(JsonWriter& writer, const Resource& resource)
{
    // Zero counts as a known size; a negative one leaves the member out.
    if (resource.storedSize >= 0)
        writer.Key(QStringLiteral("storedSize")).Integer(resource.storedSize);
}

void WriteRoots(JsonWriter& writer, const Graph& graph)
{
    writer.BeginArray();
    // The flag for a root is found by its index, so both lists have to be in the same order and of
    // the same length.
    for (int i = 0; i < graph.roots.size(); ++i) {
        writer.BeginObject();
        writer.Key(QStringLiteral("loaded")).Bool(graph.rootLoaded.at(i));
        writer.Key(QStringLiteral("path")).String(graph.roots.at(i));
        writer.EndObject();
    }
    writer.EndArray();
}

// Quotes a text for use as a DOT string. A quote or backslash gets a backslash before it, and a
// newline becomes \n, which DOT draws as a line break. Other control characters and the two
// Unicode line separators are spelled out in hex after an escaped backslash: the character 0x1b
// comes out as \\x1b and is drawn as \x1b.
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

// Gives a single size when the stored one is unknown or equal to it, and both when they differ.
QString SizeText(const Resource& resource)
{
    if (resource.storedSize < 0 || resource.storedSize == resource.size)
        return HumanSize(resource.size);
    return QStringLiteral("%1, %2 stored")
        .arg(HumanSize(resource.size), HumanSize(resource.storedSize));
}

void WriteTree(const Graph& graph, const QStringList& orphans, bool withOrphans, QTextStream& out)
{
    // Shared by all roots, so a root that an earlier root's tree already showed gets one line with
    // "[shown above]" and is not expanded again.
    QSet<QString> shown;
    for (const QString& root : graph.roots) {
        // The root is passed as a child without status or kind, so WriteNode looks it up and
        // prints a root that the graph lacks as missing.
        if (const Resource* resource = WriteNode(graph, { root, QString(), QString() }, shown, out))
            WriteSubtree(graph, *resource, shown, out);
    }
    if (withOrphans) {
        // Written even when the list is empty, as "Unused (0):", to show that it was asked for.
        out << "\nUnused (" << orphans.size() << "):\n";
        for (const QString& orphan : orphans)
            out << "  " << Printable(orphan) << '\n';
    }
}

void WriteList(const Graph& graph, QTextStream& out)
{
    if (graph.detailed)
        return WriteDetailedList(graph, out);
    for (const Resource& resource : graph.resources)
        out << Printable(resource.path) << '\n';
}

void WriteNullList(const Graph& graph, QTextStream& out)
{
    // Nothing needs escaping: a zero byte cannot be part of a path that was read or stored.
    for (const Resource& resource : graph.resources)
        out << resource.path << QChar(u'\0');
}

// The caller's members are merged into the same sorted object as the report's. The functions
// capture the parameters by reference, which holds as WriteObject runs them before this returns.
void WriteJsonDocument(const Graph& graph, const QStringList& orphans, bool withOrphans,
    qint64 milliseconds, JsonWriter& writer, JsonMembers members)
{
    if (graph.detailed)
        return WriteDetailedJsonDocument(
            graph, orphans, withOrphans, milliseconds, writer, std::move(members));
    members.insert(QStringLiteral("roots"), [&](JsonWriter& w) { WriteRoots(w, graph); });
    members.insert(QStringLiteral("resources"), [&](JsonWriter& w) {
        w.BeginArray();
        for (const Resource& resource : graph.resources) {
            w.BeginObject();
            w.Key(QStringLiteral("path")).String(resource.path);
            w.Key(QStringLiteral("references")).Strings(resource.references);
            w.Key(QStringLiteral("searched")).Bool(resource.searched);
            w.Key(QStringLiteral("size")).Integer(resource.size);
            WriteStoredSize(w, resource);
            w.EndObject();
        }
        w.EndArray();
    });
    members.insert(QStringLiteral("missing"), [&](JsonWriter& w) {
        w.BeginArray();
        for (auto it = graph.missing.constBegin(); it != graph.missing.constEnd(); ++it) {
            w.BeginObject();
            w.Key(QStringLiteral("from")).Strings(it.value());
            w.Key(QStringLiteral("reference")).String(it.key());
            w.EndObject();
        }
        w.EndArray();
    });
    members.insert(QStringLiteral("summary"), [&](JsonWriter& w) {
        w.BeginObject();
        w.Key(QStringLiteral("bundledBytes")).Integer(graph.bundledBytes);
        w.Key(QStringLiteral("bytes")).Integer(graph.bytes);
        w.Key(QStringLiteral("milliseconds")).Integer(milliseconds);
        // Counts distinct references, not the places that make them: one missing path quoted by
        // three resources adds 1.
        w.Key(QStringLiteral("missing")).Integer(graph.missing.size());
        w.Key(QStringLiteral("resources")).Integer(graph.resources.size());
        w.Key(QStringLiteral("roots")).Integer(graph.roots.size());
        w.EndObject();
    });
    members.insert(QStringLiteral("findings"),
        [&](JsonWriter& w) { w.Value(FindingsJson(FindingsOf(graph))); });
    if (withOrphans)
        members.insert(QStringLiteral("orphans"), [&](JsonWriter& w) { w.Strings(orphans); });
    WriteObject(writer, members);
}

void WriteJson(const Graph& graph, const QStringList& orphans, bool withOrphans,
    qint64 milliseconds, QTextStream& out)
{
    JsonWriter writer(out, JsonWriter::Layout::Indented);
    WriteJsonDocument(graph, orphans, withOrphans, milliseconds, writer);
    // Passes on what the writer still holds; without it the end of the document would stay in its
    // buffer.
    writer.Finish();
}

void WriteDotNodes(const Graph& graph, bool cluster, QTextStream& out)
{
    const QSet<QString> roots(graph.roots.cbegin(), graph.roots.cend());
    QMap<QString, QStringList> folders;
    // The index gives the node its name, r0, r1 and so on, and WriteDot's edges use the same
    // numbers.
    for (int i = 0; i < graph.resources.size(); ++i) {
        const Resource& resource = graph.resources.at(i);
        // All three texts go into one arg call, so a percent sign and digit in a path are not
        // taken for a placeholder. The newline between path and size is turned into a DOT line
        // break by DotString.
        const QString line
            = QStringLiteral("r%1 [label=%2%3];")
                  .arg(QString::number(i),
                      DotString(resource.path + QLatin1Char('\n') + HumanSize(resource.size)),
                      roots.contains(resource.path) ? QStringLiteral(", style=bold") : QString());
        // The folder is the path up to and including its last slash: "a/b/c.png" falls under
        // "a/b/". Without a slash, lastIndexOf gives -1, the length becomes 0 and the resource
        // joins the group with the empty name.
        folders[resource.path.left(resource.path.lastIndexOf(QLatin1Char('/')) + 1)].append(line);
    }
    int clusterId = 0;
    for (auto it = folders.constBegin(); it != folders.constEnd(); ++it) {
        // DOT layouts draw a box around a subgraph whose name begins with "cluster". Without
        // clusters the nodes still come out folder by folder.
        if (cluster)
            out << "    subgraph cluster_" << clusterId++
                << " {\n        label=" << DotString(it.key()) << ";\n";
        for (const QString& line : it.value())
            out << (cluster ? "        " : "    ") << line << '\n';
        if (cluster)
            out << "    }\n";
    }
}

void WriteDot(const Graph& graph, const QStringList& orphans, bool withOrphans, bool cluster,
    QTextStream& out)
{
    if (graph.detailed)
        return WriteDetailedDot(graph, orphans, withOrphans, cluster, out);
    out << "digraph tessary {\n"
           "    rankdir=LR;\n"
           "    node [shape=box, fontname=\"monospace\"];\n";
    WriteDotNodes(graph, cluster, out);
    QHash<QString, int> missingIds;
    for (auto it = graph.missing.constBegin(); it != graph.missing.constEnd(); ++it) {
        // Taken before the insertion, so the ids run from 0. The letters m, o and r keep the three
        // kinds of node from sharing a name.
        const int id = missingIds.size();
        missingIds.insert(it.key(), id);
        out << "    m" << id << " [label=" << DotString(it.key())
            << ", style=\"dashed,filled\", color=red, fillcolor=mistyrose, fontcolor=red];\n";
    }
    // Orphans are drawn as nodes on their own, with no edges.
    if (withOrphans) {
        for (int i = 0; i < orphans.size(); ++i)
            out << "    o" << i << " [label=" << DotString(orphans.at(i))
                << ", style=dotted, color=gray];\n";
    }
    for (int i = 0; i < graph.resources.size(); ++i) {
        for (const QString& reference : graph.resources.at(i).references) {
            // A reference that the graph holds becomes a plain edge to its resource. Any other
            // must be a key of graph.missing, since value() gives 0 for an unknown one and the
            // edge would lead to m0.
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

} // namespace Orvanta::Tessary::Tool
