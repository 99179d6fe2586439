#ifndef TESSARY_TOOL_REPORT_H
#define TESSARY_TOOL_REPORT_H

#include "model/graph.h"
#include "output/jsonwriter.h"

#include <QJsonObject>
#include <QTextStream>

namespace Orvanta::Tessary::Tool {

/** How many references of each outcome a detailed graph holds, each target counted once. */
struct Counts {
    int missing = 0;
    int invalid = 0;
    int unverified = 0;
    int computed = 0;
    int external = 0;
};

Counts Count(const Graph& graph);

/** @p text as a quoted Graphviz string. */
QString DotString(const QString& text);

/** A resource's size, and what its bundle stores when that differs: "4.0 KiB, 312 B stored" */
QString SizeText(const Resource& resource);

/** The resource's stored size as the last member of its entry, when it is known. */
void WriteStoredSize(JsonWriter& writer, const Resource& resource);

/** The roots, each with whether it was loaded. */
void WriteRoots(JsonWriter& writer, const Graph& graph);

/** Each root with what it refers to indented below it, depth first. */
void WriteTree(const Graph& graph, const QStringList& orphans, bool withOrphans, QTextStream& out);

/** The stored paths, one per line, in the storage's order. */
void WriteList(const Graph& graph, QTextStream& out);

/** The stored paths as they are, each ended by a zero byte, for xargs -0. */
void WriteNullList(const Graph& graph, QTextStream& out);

/**
 * The whole graph as one JSON object, as the json format writes it and the html page embeds it,
 * with @p members of the caller's own beside the document's.
 */
void WriteJsonDocument(const Graph& graph, const QStringList& orphans, bool withOrphans,
    qint64 milliseconds, JsonWriter& writer, JsonMembers members = {});

/** The whole graph as one JSON object. */
void WriteJson(const Graph& graph, const QStringList& orphans, bool withOrphans,
    qint64 milliseconds, QTextStream& out);

/**
 * One self-contained HTML page that renders the JSON document: a summary, a size treemap, the
 * dependency tree and the problems. @p unloadedSizes gives the bytes of the bundled files that the
 * gather did not load, by URL: the orphans, and those that a computed path may name. A report
 * @p compared with, an earlier JSON document, adds a section of what changed since; empty for
 * none. The page loads nothing from anywhere.
 */
void WriteHtml(const Graph& graph, const QStringList& orphans,
    const QHash<QString, qint64>& unloadedSizes, const QJsonObject& compared, qint64 milliseconds,
    QTextStream& out);

/** The graph as a Graphviz digraph. */
void WriteDot(const Graph& graph, const QStringList& orphans, bool withOrphans, bool cluster,
    QTextStream& out);

/**
 * The problems that the graph holds as a SARIF 2.1.0 log, each with a location and a fingerprint
 * that stays the same when its line moves, for code-scanning services.
 */
void WriteSarif(const Graph& graph, const QString& version, QTextStream& out);

/** A node for each resource, grouped in a subgraph per folder when @p cluster is set. */
void WriteDotNodes(const Graph& graph, bool cluster, QTextStream& out);

/** The forms of each format for a detailed graph, whose edges carry kinds and outcomes. */
void WriteDetailedList(const Graph& graph, QTextStream& out);
void WriteDetailedJsonDocument(const Graph& graph, const QStringList& orphans, bool withOrphans,
    qint64 milliseconds, JsonWriter& writer, JsonMembers members);
void WriteDetailedDot(const Graph& graph, const QStringList& orphans, bool withOrphans,
    bool cluster, QTextStream& out);

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_REPORT_H
