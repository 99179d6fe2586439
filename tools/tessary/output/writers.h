#ifndef TESSARY_TOOL_OUTPUT_WRITERS_H
#define TESSARY_TOOL_OUTPUT_WRITERS_H

// The report's formats in one table, and the report written in the one asked for, to stdout or to
// a file. Each format is its own file of output/; output/comparison.h compares two reports.

#include "model/graph.h"

#include <QHash>
#include <QJsonObject>
#include <QStringList>
#include <QTextStream>
#include <QVector>

namespace Orvanta::Tessary::Tool {

/** What the command line asks of the report. */
struct OutputSettings {
    QString format = QStringLiteral("tree");
    QString outputFile; // empty writes to stdout
    bool null = false; // with the list format, paths ended by zero bytes
    bool orphans = false; // the resources that no root reaches, too
    bool cluster = false; // with the dot format, a subgraph per folder
    QJsonObject compared; // with the html format, the earlier JSON report to compare with
};

/** What a run hands its report. */
struct ReportContent {
    const Graph& graph;
    const QVector<Finding>& findings; // model/findings.h's one list, which every format writes
    const QStringList& orphans; // when --orphans asks for them, or the format needs them
    const QHash<QString, qint64>& unloadedSizes; // by URL, when the format needs them
    qint64 milliseconds;
};

/** What a format reads of the run beyond its graph. */
enum class Needs {
    Graph, // and the orphans when --orphans asks for them
    Bundle, // every bundled file as well: the orphans always, and the bytes of those not loaded
};

/** One output format, as --format names it. */
struct Format {
    const char* name;
    const char* description;
    Needs needs;
    /** Writes the report to @p out, and answers what it has to say on stderr, line by line. */
    QStringList (*write)(
        const ReportContent& content, const OutputSettings& settings, QTextStream& out);
};

/** Every format, in the order that the help names them. */
const QVector<Format>& Formats();

/** The format called @p name; null when there is none. */
const Format* FindFormat(const QString& name);

/** The formats' names as a sentence ends with them: "tree, list, json, dot, sarif or html" */
QString FormatNames();

/**
 * Writes the report in the format that @p settings name, to their output file when they name one
 * and to @p out otherwise, and hands what it says beside to @p said, a line each, for the
 * diagnostics to print before @p out is flushed, so that where the two streams are one those
 * lines keep their place. A file is written whole under a temporary name and then renamed into
 * place; false, with the reason last in @p said, when it cannot be. A failure to write @p out is
 * left to its status, for the caller to find with OutputError().
 */
bool WriteReport(const OutputSettings& settings, const ReportContent& content, QTextStream& out,
    QStringList& said);

/** Why writing to @p stream failed, as its device tells. */
QString OutputError(const QTextStream& stream);

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_OUTPUT_WRITERS_H
