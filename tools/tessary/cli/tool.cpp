#include "cli/tool.h"

#include "cli/exitstatus.h"

#include "checks/baseline.h"
#include "cli/bundlecheck.h"
#include "cli/config.h"
#include "cli/diagnostics.h"
#include "cli/diff.h"
#include "cli/init.h"
#include "cli/modes.h"
#include "cli/options.h"
#include "cli/projects.h"
#include "cli/settings.h"
#include "cli/why.h"
#include "gather/unreached.h"
#include "model/findings.h"
#include "model/graph.h"
#include "output/comparison.h"
#include "output/extractor.h"
#include "output/writers.h"
#include "util/text.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSet>

namespace Orvanta::Tessary::Tool {

namespace {

// What the report is asked for, of all that the command line asks, with the earlier report that
// --compare read.
OutputSettings OutputSettingsOf(const Options& options, const QJsonObject& compared)
{
    OutputSettings settings;
    settings.format = options.format;
    settings.outputFile = options.outputFile;
    settings.null = options.null;
    settings.orphans = options.orphans;
    settings.cluster = options.cluster;
    settings.compared = compared;
    return settings;
}

WhatWasRead WhatWasReadOf(
    const RunSettings& settings, const ProjectFindings& project, const QStringList& roots)
{
    return { project.scripts, settings.inputs.qrcFiles, settings.inputs.rccFiles,
        settings.inputs.dirs, project.codeFiles, roots };
}

} // namespace

Tool::Tool(QTextStream& out, QTextStream& err)
    : out(out)
    , err(err)
{
}

int Tool::Run(const QStringList& arguments)
{
    // The language server is main()'s to start: it is a stage above the command line.
    if (const Mode* subcommand = Subcommand(arguments);
        subcommand && subcommand->id == ModeId::Diff)
        return RunDiff(arguments, out, err);
    Diagnostics diagnostics(err);
    const auto usage = [&diagnostics](const QString& error) {
        diagnostics.Error(error);
        return int(BadUsage);
    };
    Options options;
    QString error;
    if (!ParseOptions(arguments, options, error))
        return usage(error);
    const Mode& mode = Chosen(options);
    if (mode.id == ModeId::Help) {
        out << options.helpText;
        return Success;
    }
    if (mode.id == ModeId::Version) {
        out << "tessary " << QCoreApplication::applicationVersion() << '\n';
        return Success;
    }
    // A new config is made from the command line and the project alone.
    const bool gathering = mode.phase >= Phase::Gather;
    ConfigSettings config;
    if (gathering && !ReadConfig(options.team.configFile, config, error))
        return usage(error);
    // The command line wins over the config; a project, once discovered, only adds to them both.
    RunSettings settings = Merge(options, config);
    if (gathering && !CheckOptions(options, settings, error))
        return usage(error);
    QJsonObject compared;
    if (!options.team.compareFile.isEmpty()
        && !ReadJsonReport(options.team.compareFile, compared, error))
        return usage(Printable(error));
    if (mode.phase == Phase::Discovery)
        return RunInit(options, out, err);
    ProjectFindings project;
    QVector<int> targets; // the executables checked one by one, when there are several
    QVector<RunSettings> perTarget;
    if (!settings.projects.isEmpty() || !settings.buildDirs.isEmpty()) {
        if (!DiscoverProjects(settings.projects, settings.buildDirs,
                settings.inputs.confinementFolder, project, error, options.build))
            return usage(error);
        diagnostics.Project(project, options.verbose);
        const QVector<int> executables = Executables(project);
        if (!options.target.isEmpty()) {
            const auto named = std::find_if(executables.cbegin(), executables.cend(),
                [&](int index) { return project.targets.at(index).name == options.target; });
            if (named == executables.cend()) {
                diagnostics.Findings(InputFindings(project, {}, settings.checks.ignores));
                return usage(executables.isEmpty()
                        ? QStringLiteral("no target '%1': the project makes no executable")
                              .arg(Printable(options.target))
                        : QStringLiteral("no target '%1'; the project makes %2")
                              .arg(Printable(options.target),
                                  Printable(TargetNames(project, executables))));
            }
            // One of several is checked as a project of one executable is.
            if (executables.size() > 1)
                project = FindingsOfTarget(project, *named);
        } else {
            // With one bundle to check, the project reads as a project of one executable.
            targets = Bundling(project, executables);
            if (targets.size() < 2)
                targets.clear();
        }
        if (!targets.isEmpty() && !options.extractFolder.isEmpty())
            return usage(QStringLiteral("--extract takes one bundle; pick one with --target (%1)")
                             .arg(Printable(TargetNames(project, targets))));
        if (!AddProjectOfTargets(settings, project, targets, perTarget, error)) {
            diagnostics.Findings(InputFindings(project, {}, settings.checks.ignores));
            return usage(error);
        }
    }
    // An answer to --why needs neither the checks nor the report.
    const bool reporting = mode.phase == Phase::Report;
    QElapsedTimer timer;
    Checked checked;
    if (targets.isEmpty()) {
        if (!CheckBundle(options, settings, project, reporting, timer, checked, error)) {
            if (options.verbose)
                diagnostics.Read(WhatWasReadOf(settings, project, settings.roots));
            diagnostics.Findings(InputFindings(project, checked.notes, settings.checks.ignores));
            return usage(error);
        }
    } else {
        if (!CheckTargets(options, perTarget, project, targets, reporting, timer, checked, error)) {
            if (options.verbose)
                diagnostics.Read(WhatWasReadOf(settings, project, settings.roots));
            diagnostics.Findings(InputFindings(project, checked.notes, settings.checks.ignores));
            return usage(error);
        }
        checked.graph.inputs = InputFindings(project, checked.notes, settings.checks.ignores);
        // A file is unused only when no bundle's roots reach it.
        const Format* format = FindFormat(options.format);
        if (reporting && (options.orphans || (format && format->needs == Needs::Bundle)))
            checked.orphans = Orphans(checked.graph, checked.bundleFiles);
        for (auto it = checked.unloadedSizes.begin(); it != checked.unloadedSizes.end();) {
            if (checked.graph.indexOf.contains(it.key()))
                it = checked.unloadedSizes.erase(it);
            else
                ++it;
        }
    }
    Graph& graph = checked.graph;
    const QStringList& bundleFiles = checked.bundleFiles;
    if (options.verbose)
        diagnostics.Read(WhatWasReadOf(settings, project, graph.roots));
    // An answer to --why says what the inputs said first, as a report does.
    if (mode.phase == Phase::Gather) {
        diagnostics.Findings(graph.inputs);
        err.flush();
        return AnswerWhy(
            graph, bundleFiles, options.team.why, options.format == QLatin1String("json"), out);
    }
    // The one list that stderr, every report and the exit status read.
    QVector<Finding> findings
        = targets.isEmpty() ? FindingsOf(graph) : InputFindingsOf(graph) + checked.own;
    if (options.strict)
        LiftToErrors(findings);
    diagnostics.Findings(findings);
    // What stderr said so far comes before the report where the two streams are one.
    err.flush();
    QStringList said;
    const bool reported = WriteReport(OutputSettingsOf(options, compared),
        { graph, findings, checked.orphans, checked.unloadedSizes, timer.elapsed() }, out, said);
    diagnostics.Said(said);
    out.flush();
    if (!reported)
        return Failure;

    bool extracted = true;
    bool written = true;
    if (!options.extractFolder.isEmpty()) {
        Extractor extractor(options.extractFolder, options.force);
        extracted = extractor.ExtractAll(*checked.storage);
        diagnostics.Said(extractor.said);
        written = extractor.failed == 0;
        diagnostics.Extracted(extractor, options.extractFolder);
    }

    const bool rootsLoaded
        = std::all_of(graph.rootLoaded.cbegin(), graph.rootLoaded.cend(), [](bool b) { return b; });
    diagnostics.Summary(graph, findings, timer.elapsed());
    bool failing = HasErrors(findings);
    said.clear();
    const bool baselines = ApplyBaselines(settings.checks, findings, failing, said);
    diagnostics.Said(said);
    if (!baselines)
        return Failure;
    err.flush();

    // Output that did not reach its reader, such as on a full disk, is no success.
    if (out.status() != QTextStream::Ok) {
        err << "tessary: cannot write the output: " << OutputError(out) << '\n';
        return Failure;
    }
    if (!written)
        return Failure;
    // --strict has made the files not built yet errors, as it has every warning.
    if (!rootsLoaded || !extracted || (options.check && failing))
        return Problems;
    return Success;
}

} // namespace Orvanta::Tessary::Tool
