#ifndef TESSARY_TOOL_OUTPUT_WRITERS_P_H
#define TESSARY_TOOL_OUTPUT_WRITERS_P_H

// The formats' writers, for output/writers.cpp's table, and the JSON document that the html page
// embeds. Private to output/: everyone else goes through output/writers.h.

#include "output/jsonwriter.h"
#include "output/writers.h"

namespace Orvanta::Tessary::Tool {

// Each root with what it refers to indented below it, depth first. [tree.cpp]
QStringList WriteTree(
    const ReportContent& content, const OutputSettings& settings, QTextStream& out);

// The stored paths in the storage's order, a detailed graph's with how each was reached; the
// orphans go to stderr, so that stdout stays a list. [list.cpp]
QStringList WriteList(
    const ReportContent& content, const OutputSettings& settings, QTextStream& out);

// The whole graph as one indented JSON object. [json.cpp]
QStringList WriteJson(
    const ReportContent& content, const OutputSettings& settings, QTextStream& out);

// The graph as a Graphviz digraph. [dot.cpp]
QStringList WriteDot(
    const ReportContent& content, const OutputSettings& settings, QTextStream& out);

// The graph's problems as a SARIF 2.1.0 log. [sarif.cpp]
QStringList WriteSarif(
    const ReportContent& content, const OutputSettings& settings, QTextStream& out);

// The findings as a Code Climate report, which GitLab shows as Code Quality. [codeclimate.cpp]
QStringList WriteCodeClimate(
    const ReportContent& content, const OutputSettings& settings, QTextStream& out);

// One self-contained HTML page that renders the JSON document. [html.cpp]
QStringList WriteHtml(
    const ReportContent& content, const OutputSettings& settings, QTextStream& out);

// The JSON document of WriteJson(), which the html page embeds too, with @p members of the
// caller's own beside the document's. [json.cpp]
void WriteJsonDocument(
    const ReportContent& content, bool withOrphans, JsonWriter& writer, JsonMembers members = {});

// What FindingsJson() makes of @p findings, written as it goes rather than built first. [json.cpp]
void WriteFindingsJson(JsonWriter& writer, const QVector<Finding>& findings);

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_OUTPUT_WRITERS_P_H
