#ifndef TESSARY_TOOL_REPORT_H
#define TESSARY_TOOL_REPORT_H

#include "graph.h"

#include <QTextStream>

namespace Orvanta::Tessary::Tool {

/** "347 B", "1.2 KiB", "3.4 MiB" */
QString HumanSize(qint64 bytes);

/** Each root with what it refers to indented below it, depth first. */
void WriteTree(const Graph& graph, const QStringList& orphans, bool withOrphans, QTextStream& out);

/** The stored paths, one per line, in the storage's order. */
void WriteList(const Graph& graph, QTextStream& out);

/** The whole graph as one JSON object. */
void WriteJson(const Graph& graph, const QStringList& orphans, bool withOrphans,
    qint64 milliseconds, QTextStream& out);

/** The graph as a Graphviz digraph. */
void WriteDot(const Graph& graph, const QStringList& orphans, bool withOrphans, QTextStream& out);

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_REPORT_H
