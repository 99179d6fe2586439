#ifndef TESSARY_TOOL_DIFF_H
#define TESSARY_TOOL_DIFF_H

// "tessary diff": two JSON reports compared. Writing a report is output/'s.

#include <QJsonObject>
#include <QStringList>
#include <QTextStream>

namespace Orvanta::Tessary::Tool {

/**
 * "tessary diff OLD.json NEW.json": compares two JSON reports, resources added and removed, size
 * changes largest first, the totals, and findings new and fixed, as text or with --format json.
 * @p arguments start with the program name, then "diff". Answers the exit status.
 */
int RunDiff(const QStringList& arguments, QTextStream& out, QTextStream& err);

/**
 * Reads @p fileName, a report of "tessary --format json", into @p report; false with @p error
 * when it cannot be read or is no such report.
 */
bool ReadJsonReport(const QString& fileName, QJsonObject& report, QString& error);

/**
 * The comparison of two JSON reports, as "tessary diff --format json" writes it. Both must be
 * reports: read by ReadJsonReport(), or written by WriteDetailedJsonDocument() and read back.
 */
QJsonObject DiffJson(const QJsonObject& before, const QJsonObject& after);

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_DIFF_H
