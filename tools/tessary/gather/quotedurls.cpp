/*
 * Turns what a finished gather left in storage into a Graph: the size of each resource, the
 * references found in it, and those references that storage lacks. Storage's keys are walked once;
 * a searched resource is decoded, the finder lists its URLs, and an absent one is recorded with
 * its referrer and, up to a limit, a diagnostic. Nothing is loaded here, so the gather must be
 * over before the call.
 */
#include "gather/quotedurls.h"

#include "model/resourceurl.h"

#include <utility>

namespace Orvanta::Tessary::Tool {

namespace {

void Locate(const QString& text, qsizetype position, int& line, int& column)
{
    line = 1 + int(QStringView(text).left(position).count(QLatin1Char('\n')));
    const qsizetype lineStart = text.lastIndexOf(QLatin1Char('\n'), position - 1) + 1;
    column = 1 + int(position - lineStart);
}

} // namespace

Graph BuildGraph(const QStringList& roots, const QVector<bool>& rootLoaded, const IStorage& storage,
    const IFinder& finder, const ScanFilter& scanFilter, int maxDiagnostics)
{
    Graph graph;
    graph.roots = roots;
    graph.rootLoaded = rootLoaded;
    const QStringList keys = storage.Keys();
    graph.resources.reserve(keys.size());
    for (const QString& key : keys) {
        const QByteArray bytes = storage.Value(key);
        Resource resource { key, QString(), bytes.size(), !scanFilter || scanFilter(key), {}, {} };
        graph.bytes += bytes.size();
        if (resource.searched) {
            const QString text = DecodeResource(bytes);
            resource.references = finder.Find(text);
            // Sorted so that references and diagnostics don't depend on the order in which the
            // finder answers.
            resource.references.sort();
            for (const QString& reference : std::as_const(resource.references)) {
                if (storage.Contains(reference))
                    continue;
                // The referrer is recorded even past the limit: with maxDiagnostics 2, a third
                // miss still lands here but only raises unlocatedMissing.
                graph.missing[reference].append(key);
                if (graph.diagnostics.size() >= maxDiagnostics) {
                    ++graph.unlocatedMissing;
                    continue;
                }
                Diagnostic diagnostic { key, 0, 0, reference, QString(), QString(), QString(),
                    false };
                Locate(text, qMax<qsizetype>(0, text.indexOf(reference)), diagnostic.line,
                    diagnostic.column);
                graph.diagnostics.append(diagnostic);
            }
        }
        graph.indexOf.insert(key, graph.resources.size());
        graph.resources.append(resource);
    }
    for (int i = 0; i < roots.size(); ++i) {
        // operator[] creates an empty entry, so an unloaded root counts as missing even when
        // nothing refers to it.
        if (!rootLoaded.at(i))
            graph.missing[roots.at(i)];
    }
    return graph;
}

} // namespace Orvanta::Tessary::Tool
