/*
 * Defines the options for explanations, baselines, budgets and the project config, and turns their
 * values into a TeamOptions. AddTo registers the same option objects that Read later looks up, so
 * the parser must have been through AddTo and have parsed its arguments before Read is called.
 * Reading stops at the first bad value, and the TeamOptions may then be filled in part. Files
 * named by the options are only noted here, not opened.
 */
#include "cli/teamoptions.h"

#include "cli/options.h"
#include "util/glob.h"
#include "util/text.h"

#include <QCommandLineParser>
#include <QRegExp>

namespace Orvanta::Tessary::Tool {

namespace {

// An option that was not given succeeds without touching bytes, so the default of 0, which means
// no cap, survives.
bool ReadBytes(const QCommandLineParser& parser, const QCommandLineOption& option, qint64& bytes,
    QString& error)
{
    if (!parser.isSet(option) || ParseBytes(parser.value(option), bytes))
        return true;
    error = QStringLiteral("invalid --%1 '%2'; give a number of bytes, such as 512KiB")
                .arg(option.names().constFirst(), parser.value(option));
    return false;
}

} // namespace

// An option constructed without a value name, as init is, is a plain flag; the others take a
// value.
TeamOptionParser::TeamOptionParser()
    : why(QStringLiteral("why"),
        QStringLiteral("Print the shortest chain of references from a root to RESOURCE instead "
                       "of the report."),
        QStringLiteral("RESOURCE"))
    , baseline(QStringLiteral("baseline"),
          QStringLiteral("With --check, fail only on findings that FILE does not hold."),
          QStringLiteral("FILE"))
    , writeBaseline(QStringLiteral("write-baseline"),
          QStringLiteral("Record today's findings in FILE, for --baseline."),
          QStringLiteral("FILE"))
    , maxBytes(QStringLiteral("max-bytes"),
          QStringLiteral("A finding when what the roots reach is more than N bytes."),
          QStringLiteral("N"))
    , maxBundleBytes(QStringLiteral("max-bundle-bytes"),
          QStringLiteral("A finding when everything bundled is more than N bytes."),
          QStringLiteral("N"))
    , maxFileBytes(QStringLiteral("max-file-bytes"),
          QStringLiteral("A finding for each bundled file of more than N bytes whose path matches "
                         "GLOB (default: every file), such as 100KiB:*.png."),
          QStringLiteral("N[:GLOB]"))
    , ignore(QStringLiteral("ignore"),
          QStringLiteral(
              "Leave out findings of KIND (missing, invalid, unverified, duplicate-path, "
              "duplicate-bytes, budget, outside) about what matches GLOB."),
          QStringLiteral("KIND:GLOB"))
    , config(QStringLiteral("config"),
          QStringLiteral("Read the project config from FILE (default: tessary.json, found upward "
                         "from the working folder). The command line wins over it."),
          QStringLiteral("FILE"))
    , compare(QStringLiteral("compare"),
          QStringLiteral("With --format html, show what changed since FILE, an earlier report of "
                         "--format json."),
          QStringLiteral("FILE"))
    , init(QStringLiteral("init"),
          QStringLiteral("Write a starting tessary.json into the --project folder (default: the "
                         "working folder) from what the project's discovery finds."))
{
}

void TeamOptionParser::AddTo(QCommandLineParser& parser) const
{
    parser.addOptions({ why, baseline, writeBaseline, maxBytes, maxBundleBytes, maxFileBytes,
        ignore, config, compare, init });
}

bool TeamOptionParser::Read(
    const QCommandLineParser& parser, TeamOptions& options, QString& error) const
{
    // For an option that was not given, value() answers an empty string, so empty stands for unset
    // in these fields. Of an option given twice, it answers the last value.
    options.why = parser.value(why);
    options.baselineFile = parser.value(baseline);
    options.writeBaselineFile = parser.value(writeBaseline);
    options.configFile = parser.value(config);
    options.compareFile = parser.value(compare);
    options.init = parser.isSet(init);
    // The caps are read in turn and the first bad one ends the reading, so error names that one.
    if (!ReadBytes(parser, maxBytes, options.maxBytes, error)
        || !ReadBytes(parser, maxBundleBytes, options.maxBundleBytes, error))
        return false;
    for (const QString& value : parser.values(maxFileBytes)) {
        const qsizetype colon = value.indexOf(QLatin1Char(':'));
        FileBudget budget { 0, colon < 0 ? QString() : value.mid(colon + 1) };
        // ParseBytes fills the budget's 0 in place. The glob is tried as a wildcard now, so that a
        // malformed one is reported as bad usage and does not get into the budgets.
        if (!ParseBytes(value.left(colon), budget.bytes) || !Wildcard(budget.glob).isValid()) {
            error = QStringLiteral("invalid --max-file-bytes '%1'; give N[:GLOB], such as "
                                   "100KiB:*.png")
                        .arg(value);
            return false;
        }
        options.fileBudgets.append(budget);
    }
    // Each use of the option adds one rule, in command-line order. The message for a bad rule is
    // left to ParseIgnoreRule, which is handed error.
    for (const QString& value : parser.values(ignore)) {
        IgnoreRule rule;
        if (!ParseIgnoreRule(value, rule, error))
            return false;
        options.ignores.append(rule);
    }
    return true;
}

} // namespace Orvanta::Tessary::Tool
