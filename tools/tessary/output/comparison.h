#ifndef TESSARY_TOOL_OUTPUT_COMPARISON_H
#define TESSARY_TOOL_OUTPUT_COMPARISON_H

// Two JSON reports compared: resources added, removed and resized, the totals, and the findings
// new and fixed, for the html page and "tessary diff" alike. The diff's command line is
// cli/diff.h's.

#include <QJsonObject>
#include <QString>
#include <QTextStream>

namespace Orvanta::Tessary::Tool {

/**
 * Reads @p fileName, a report of "tessary --format json", into @p report; false with @p error
 * when it cannot be read or is no such report.
 */
bool ReadJsonReport(const QString& fileName, QJsonObject& report, QString& error);

/**
 * The comparison of two JSON reports, as "tessary diff --format json" writes it. Both must be
 * reports: read by ReadJsonReport(), or written by the json format and read back.
 */
QJsonObject DiffJson(const QJsonObject& before, const QJsonObject& after);

/** The same comparison for people: a headline, the totals, then each change largest first. */
void WriteDiffText(const QJsonObject& before, const QJsonObject& after, QTextStream& out);

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_OUTPUT_COMPARISON_H
