#ifndef TESSARY_TOOL_TEAMOPTIONS_H
#define TESSARY_TOOL_TEAMOPTIONS_H

#include "checks/ignore.h"

#include <QCommandLineOption>
#include <QJsonObject>
#include <QStringList>
#include <QVector>

class QCommandLineParser;

namespace Orvanta::Tessary::Tool {

/** A cap on single files: every bundled file whose path matches glob (all when empty). */
struct FileBudget {
    qint64 bytes = 0;
    QString glob;
};

/** What a team's CI asks for on top of a gather: explanations, baselines, budgets. */
struct TeamOptions {
    QString why; // the resource whose chain from a root to print instead of the report
    QString baselineFile; // --check fails only on findings that this file does not hold
    QString writeBaselineFile; // today's findings are recorded here
    qint64 maxBytes = 0; // the closure's cap; 0 for none
    qint64 maxBundleBytes = 0; // the cap on everything bundled; 0 for none
    QVector<FileBudget> fileBudgets;
    QVector<IgnoreRule> ignores;
    QString configFile; // the project config; empty: tessary.json, found upward
    QString compareFile; // an earlier JSON report that the HTML report is compared with
    QJsonObject compared; // the report read from compareFile
    bool init = false; // write a starting config from what the project's discovery finds
};

/** The command-line options of TeamOptions, added to a parser and read back from it. */
class TeamOptionParser {
public:
    TeamOptionParser();

    void AddTo(QCommandLineParser& parser) const;

    /** False with @p error when a value cannot be read. */
    bool Read(const QCommandLineParser& parser, TeamOptions& options, QString& error) const;

private:
    QCommandLineOption why;
    QCommandLineOption baseline;
    QCommandLineOption writeBaseline;
    QCommandLineOption maxBytes;
    QCommandLineOption maxBundleBytes;
    QCommandLineOption maxFileBytes;
    QCommandLineOption ignore;
    QCommandLineOption config;
    QCommandLineOption compare;
    QCommandLineOption init;
};

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_TEAMOPTIONS_H
