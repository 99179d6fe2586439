/*
 * Explains why a resource is in the closure by searching the graph breadth first from the loaded
 * roots and printing the path found, as a tree or as JSON. Why records for each path the step that
 * first led to it, then follows those steps back from the wanted resource to a root. Paths come in
 * several spellings, so they are compared through KeyOf. AnswerWhy ties the search to the chosen
 * writer and turns the result into an exit status.
 */
#include "cli/why.h"

#include "util/text.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQueue>

#include <utility>

namespace Orvanta::Tessary::Tool {

namespace {

// A path as the graph names bundled resources: ":/a" and "/a" are "qrc:/a".
QString AsResourceUrl(const QString& path)
{
    if (path.startsWith(QLatin1String(":/")))
        return QStringLiteral("qrc") + path;
    // A path with a leading slash may also name a file on disk. One that exists there is kept as
    // it is, so the result depends on the file system as well as on the text.
    if (path.startsWith(QLatin1Char('/')) && !QFileInfo::exists(path))
        return QStringLiteral("qrc:") + path;
    return path;
}

// Both sides of a comparison must go through this key, so that ":/a.png" from the bundle's list
// meets "qrc:/a.png" from the graph.
QString KeyOf(const QString& path)
{
    return AsResourceUrl(path);
}

// The references of one resource that lead to another one, in the order of its text.
QVector<WhyStep> StepsFrom(const Graph& graph, const Resource& resource)
{
    QVector<WhyStep> steps;
    if (!graph.detailed) {
        for (const QString& reference : resource.references) {
            if (graph.Find(reference))
                steps.append(
                    { reference, resource.path, QStringLiteral("qrc-url"), reference, 0, 0 });
        }
        return steps;
    }
    for (const Edge& edge : resource.edges) {
        // Edges of other outcomes lead nowhere. The matches of a computed edge are not looked up
        // here; Why passes over those that the graph does not hold when it takes them from the
        // queue.
        if (edge.outcome == Outcome::Found && graph.Find(edge.target)) {
            steps.append(
                { edge.target, resource.path, edge.kind, edge.text, edge.line, edge.column });
        } else if (edge.outcome == Outcome::Computed) {
            // A path made at run time reaches each bundled resource that its pattern matches.
            for (const QString& match : edge.matches)
                steps.append({ match, resource.path, QStringLiteral("computed"), edge.text,
                    edge.line, edge.column });
        }
    }
    return steps;
}

QString Location(const Graph& graph, const WhyStep& step)
{
    const Resource* from = graph.Find(step.from);
    // The disk file is preferred, relative to the working folder; a resource without one is shown
    // by its bundled path.
    const QString file
        = from && !from->file.isEmpty() ? QDir::current().relativeFilePath(from->file) : step.from;
    if (step.line <= 0)
        return Printable(file);
    return QStringLiteral("%1:%2:%3").arg(Printable(file)).arg(step.line).arg(step.column);
}

QString SizeOf(const Graph& graph, const QString& path)
{
    const Resource* resource = graph.Find(path);
    return resource ? QStringLiteral(" (%1)").arg(HumanSize(resource->size)) : QString();
}

} // namespace

WhyAnswer Why(const Graph& graph, const QString& resource, const QStringList& bundleFiles)
{
    WhyAnswer answer;
    const QString wanted = KeyOf(resource);
    answer.resource = wanted;
    // A resource that no root reaches may be absent from the graph, so the bundle's own list is
    // asked as well. This is what tells an orphan from a path that is not bundled.
    answer.bundled = graph.Find(resource) || graph.Find(wanted)
        || std::any_of(bundleFiles.cbegin(), bundleFiles.cend(),
            [&](const QString& file) { return KeyOf(file) == wanted; });
    // The keys of missing are spelled as they were referred to, so more than one entry can mean
    // the wanted path; their referrers are joined.
    for (auto it = graph.missing.constBegin(); it != graph.missing.constEnd(); ++it) {
        if (KeyOf(it.key()) == wanted)
            answer.referredBy += it.value();
    }

    // Serves both as the set of visited paths and as the links back to the roots, so a path is
    // entered before it is queued.
    QHash<QString, WhyStep> reachedBy;
    QQueue<QString> queue;
    for (int i = 0; i < graph.roots.size(); ++i) {
        const QString& root = graph.roots.at(i);
        // A root that failed to load starts no chain, and a root listed twice is queued once.
        if (!graph.rootLoaded.value(i, true) || reachedBy.contains(KeyOf(root)))
            continue;
        // The empty from marks the start of a chain; the walk back below stops on it.
        reachedBy.insert(KeyOf(root), { root, QString(), QStringLiteral("root"), root, 0, 0 });
        queue.enqueue(root);
    }
    // The queue hands out paths in order of distance from the roots, so the first step to reach a
    // path lies on a shortest chain. The search ends once the wanted path is entered, and at once
    // when it is a root itself.
    while (!queue.isEmpty() && !reachedBy.contains(wanted)) {
        const Resource* current = graph.Find(queue.dequeue());
        if (!current)
            continue;
        for (const WhyStep& step : StepsFrom(graph, *current)) {
            const QString key = KeyOf(step.path);
            // Keeping the first step also stops cycles: two files that refer to each other are
            // each queued once.
            if (reachedBy.contains(key))
                continue;
            reachedBy.insert(key, step);
            queue.enqueue(step.path);
        }
    }
    if (!reachedBy.contains(wanted))
        return answer;
    answer.reached = true;
    // Follows from backwards and prepends each step. If root a refers to b and b to c, asking for
    // c visits c, b, a and leaves the chain as a, b, c.
    for (QString key = wanted;;) {
        const WhyStep step = reachedBy.value(key);
        answer.chain.prepend(step);
        if (step.from.isEmpty())
            break;
        key = KeyOf(step.from);
    }
    return answer;
}

void WriteWhy(const Graph& graph, const WhyAnswer& answer, QTextStream& out)
{
    if (!answer.reached) {
        out << Printable(answer.resource) << " is not reached from any root: ";
        if (answer.bundled)
            out << "it is an orphan, bundled but unused\n";
        else
            out << "it is not bundled\n";
        for (const QString& from : answer.referredBy)
            out << "  referred to by " << Printable(from) << ", where it is missing\n";
        return;
    }
    QString prefix;
    for (int i = 0; i < answer.chain.size(); ++i) {
        const WhyStep& step = answer.chain.at(i);
        if (i == 0) {
            out << Printable(step.path) << SizeOf(graph, step.path) << " [root]\n";
            continue;
        }
        out << prefix << QStringLiteral("└── ") << Printable(step.path) << SizeOf(graph, step.path)
            << " [" << step.kind << "] from " << Location(graph, step);
        // The written text is shown only where it differs from the path it led to, as a relative
        // or computed reference does.
        if (step.text != step.path)
            out << " \"" << Printable(step.text) << '"';
        out << '\n';
        prefix += QStringLiteral("    ");
    }
}

void WriteWhyJson(const Graph& graph, const WhyAnswer& answer, QTextStream& out)
{
    QJsonArray chain;
    for (const WhyStep& step : answer.chain) {
        QJsonObject entry { { QStringLiteral("path"), step.path },
            { QStringLiteral("kind"), step.kind } };
        if (const Resource* resource = graph.Find(step.path))
            entry.insert(QStringLiteral("size"), resource->size);
        // A root has no referrer, so its entry carries none of these keys. The file is given as
        // the graph holds it, not relative to the working folder as in the text form.
        if (!step.from.isEmpty()) {
            entry.insert(QStringLiteral("from"), step.from);
            entry.insert(QStringLiteral("text"), step.text);
            entry.insert(QStringLiteral("line"), step.line);
            entry.insert(QStringLiteral("column"), step.column);
            const Resource* from = graph.Find(step.from);
            if (from && !from->file.isEmpty())
                entry.insert(QStringLiteral("file"), from->file);
        }
        chain.append(entry);
    }
    const QJsonObject document { { QStringLiteral("resource"), answer.resource },
        { QStringLiteral("reached"), answer.reached },
        { QStringLiteral("bundled"), answer.bundled },
        { QStringLiteral("orphan"), answer.bundled && !answer.reached },
        { QStringLiteral("chain"), chain },
        { QStringLiteral("referredBy"), QJsonArray::fromStringList(answer.referredBy) } };
    out << QJsonDocument(document).toJson(QJsonDocument::Indented);
}

// Answers 0 when the resource is reached and 1 when it is not, bundled or otherwise, in both
// formats. Tool::Run returns this as the exit status.
int AnswerWhy(const Graph& graph, const QStringList& bundleFiles, const QString& resource,
    bool json, QTextStream& out)
{
    const WhyAnswer answer = Why(graph, resource, bundleFiles);
    if (json)
        WriteWhyJson(graph, answer, out);
    else
        WriteWhy(graph, answer, out);
    out.flush();
    return answer.reached ? 0 : 1;
}

} // namespace Orvanta::Tessary::Tool
