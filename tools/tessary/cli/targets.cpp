#include "cli/targets.h"

#include "model/findings.h"
#include "model/resourceurl.h"

#include <QSet>

#include <algorithm>

namespace Orvanta::Tessary::Tool {

namespace {

QString KeyOf(const Diagnostic& diagnostic)
{
    return diagnostic.from + QLatin1Char('\n') + QString::number(diagnostic.line) + QLatin1Char(':')
        + QString::number(diagnostic.column) + QLatin1Char('\n') + diagnostic.reference
        + QLatin1Char('\n') + diagnostic.kind;
}

QString KeyOf(const Refusal& refusal)
{
    return refusal.input + QLatin1Char('\n') + QString::number(refusal.line) + QLatin1Char(':')
        + QString::number(refusal.column) + QLatin1Char('\n') + refusal.entry;
}

// Each part with its length before it, as a reference's text may hold any character.
QString KeyOf(const Edge& edge)
{
    QString key;
    for (const QString* part : { &edge.text, &edge.kind, &edge.target })
        key += QString::number(part->size()) + QLatin1Char(':') + *part;
    return key + QString::number(edge.line) + QLatin1Char(':') + QString::number(edge.column)
        + QLatin1Char(':') + QString::number(int(edge.outcome));
}

// The same finding of a file that two bundles share, such as a library's, is one finding.
QString KeyOf(const Finding& finding)
{
    return finding.rule + QLatin1Char('\n') + finding.fingerprint + QLatin1Char('\n') + finding.path
        + QLatin1Char('\n') + QString::number(finding.line) + QLatin1Char('\n') + finding.message;
}

template <typename T> void AddEach(QVector<T>& all, const QVector<T>& more)
{
    QSet<QString> seen;
    for (const T& item : std::as_const(all))
        seen.insert(KeyOf(item));
    for (const T& item : more) {
        if (!seen.contains(KeyOf(item))) {
            seen.insert(KeyOf(item));
            all.append(item);
        }
    }
}

} // namespace

void AddToUnion(Graph& all, const Graph& one)
{
    all.detailed = one.detailed;
    // A root given twice counts where it is first.
    QHash<QString, qsizetype> rootAt;
    for (qsizetype i = all.roots.size() - 1; i >= 0; --i)
        rootAt.insert(all.roots.at(i), i);
    for (int i = 0; i < one.roots.size(); ++i) {
        const auto at = rootAt.constFind(one.roots.at(i));
        const bool loaded = one.rootLoaded.value(i, true);
        if (at == rootAt.constEnd()) {
            rootAt.insert(one.roots.at(i), all.roots.size());
            all.roots.append(one.roots.at(i));
            all.rootLoaded.append(loaded);
        } else if (loaded) {
            all.rootLoaded[*at] = true;
        }
    }
    // Two bundles may each serve a path of their own, such as two applications' main.qml: the
    // union's resource at that path makes the references of both.
    for (const Resource& resource : one.resources) {
        const auto at = all.indexOf.constFind(resource.path);
        if (at == all.indexOf.constEnd()) {
            all.indexOf.insert(resource.path, int(all.resources.size()));
            all.resources.append(resource);
            all.bytes += resource.size;
            continue;
        }
        Resource& shown = all.resources[*at];
        QSet<QString> edges;
        for (const Edge& edge : std::as_const(shown.edges))
            edges.insert(KeyOf(edge));
        for (const Edge& edge : resource.edges) {
            if (!edges.contains(KeyOf(edge))) {
                edges.insert(KeyOf(edge));
                shown.edges.append(edge);
            }
        }
        QSet<QString> references(shown.references.cbegin(), shown.references.cend());
        for (const QString& reference : resource.references) {
            if (!references.contains(reference)) {
                references.insert(reference);
                shown.references.append(reference);
            }
        }
        std::sort(shown.references.begin(), shown.references.end());
        shown.searched = shown.searched || resource.searched;
    }
    for (auto it = one.missing.cbegin(); it != one.missing.cend(); ++it) {
        QStringList& from = all.missing[it.key()];
        QSet<QString> known(from.cbegin(), from.cend());
        for (const QString& referrer : it.value()) {
            if (!known.contains(referrer)) {
                known.insert(referrer);
                from.append(referrer);
            }
        }
    }
    AddEach(all.diagnostics, one.diagnostics);
    all.unlocatedMissing += one.unlocatedMissing;
    all.possiblyUsed += one.possiblyUsed;
    QSet<QString> sources;
    for (const Resource& source : std::as_const(all.sources))
        sources.insert(source.path);
    for (const Resource& source : one.sources) {
        if (!sources.contains(source.path))
            all.sources.append(source);
    }
    AddEach(all.refused, one.refused);
    AddEach(all.checks, one.checks);
    all.absentListings.insert(one.absentListings);
}

void AddFindings(QVector<Finding>& all, const QVector<Finding>& more)
{
    AddEach(all, more);
}

TargetSummary SummaryOf(const ProjectTarget& target, const Graph& graph,
    const QVector<Finding>& findings, const QStringList& bundleFiles, const QStringList& orphans)
{
    TargetSummary summary;
    summary.name = target.name;
    summary.script = target.script;
    summary.roots = graph.roots;
    for (const QString& file : bundleFiles)
        summary.files.append(UrlOfFile(file));
    summary.bundledBytes = graph.bundledBytes;
    summary.resources = int(graph.resources.size());
    summary.bytes = graph.bytes;
    summary.unused = orphans;
    const Counts counts = Count(graph);
    summary.missing = counts.missing;
    summary.missingReferences = counts.missingReferences;
    summary.unverified = counts.unverified;
    summary.computed = counts.computed;
    const Tally tally = TallyOf(findings);
    summary.errors = tally.errors;
    summary.warnings = tally.warnings;
    return summary;
}

} // namespace Orvanta::Tessary::Tool
