#include "cli/tool.h"

#include "cli/exitstatus.h"

#include "checks/baseline.h"
#include "checks/budgets.h"
#include "checks/duplicates.h"
#include "checks/ignore.h"
#include "cli/config.h"
#include "cli/diagnostics.h"
#include "cli/diff.h"
#include "cli/init.h"
#include "cli/modes.h"
#include "cli/options.h"
#include "cli/projects.h"
#include "cli/settings.h"
#include "cli/why.h"
#include "gather/catalog.h"
#include "gather/codereferences.h"
#include "gather/propertytypes.h"
#include "gather/qmlwalk.h"
#include "gather/quotedurls.h"
#include "gather/resolver.h"
#include "gather/storedsizes.h"
#include "gather/unreached.h"
#include "inputs/bundleentries.h"
#include "inputs/bundles.h"
#include "inputs/diskresources.h"
#include "inputs/inputset.h"
#include "model/findings.h"
#include "model/graph.h"
#include "model/resourceurl.h"
#include "output/comparison.h"
#include "output/extractor.h"
#include "output/writers.h"
#include "util/glob.h"
#include "util/memorybudget.h"
#include "util/text.h"

#include <tessary/factory.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QRegExp>

#include <utility>

namespace Orvanta::Tessary::Tool {

namespace {

// At most this many bytes that the walk has not asked for yet are read ahead of it; the threads
// that work beside the walk hold at most about as many in all.
constexpr qint64 maxReadAheadBytes = qint64(256) << 20;

std::function<bool(const QString&)> MakeMatcher(const QStringList& globs)
{
    if (globs.isEmpty())
        return {};
    QVector<QRegExp> wildcards;
    for (const QString& glob : globs)
        wildcards.append(Wildcard(glob));
    return [wildcards](const QString& path) mutable {
        return std::any_of(wildcards.begin(), wildcards.end(),
            [&](QRegExp& wildcard) { return wildcard.exactMatch(path); });
    };
}

// The library's own gather: every root through one recursive loader, then each stored resource
// searched once more to learn who refers to whom.
Graph GatherQuotedUrls(const Options& options, const RunSettings& settings, IStorage& storage)
{
    const Factory factory;
    const auto finder = options.patterns.isEmpty() ? factory.CreateFinder()
                                                   : factory.CreateFinder(options.patterns);
    const ScanFilter scanFilter = MakeMatcher(settings.scanGlobs);
    const auto loader = factory.CreateRecurisveLoader(finder, scanFilter);
    QVector<bool> rootLoaded;
    for (const QString& root : settings.roots)
        rootLoaded.append(loader->Load(root, storage));
    return BuildGraph(settings.roots, rootLoaded, storage, *finder, scanFilter, maxDiagnostics);
}

Catalog CatalogOf(const Inputs& inputs, const QStringList& files)
{
    Catalog catalog(files);
    catalog.SetNotBuilt(inputs.notBuilt);
    return catalog;
}

Graph GatherQml(const RunSettings& settings, const Catalog& catalog, IStorage& storage)
{
    QmlWalkSettings walk;
    walk.roots = settings.roots;
    walk.used = MakeMatcher(settings.usedGlobs);
    walk.importPaths = settings.importPaths;
    // What the given folders describe wins over Qt's own descriptions.
    walk.qmltypesFolders = settings.qmltypesFolders;
    for (const QString& path : settings.importPaths) {
        if (!path.startsWith(QLatin1String("qrc:"), Qt::CaseInsensitive)
            && !path.startsWith(QLatin1String(":/")))
            walk.qmltypesFolders.append(path);
    }
    walk.qmltypesFolders.append(PropertyTypes::QtImportFolder());
    walk.externals = settings.externals;
    walk.scanFilter = MakeMatcher(settings.scanGlobs);
    walk.maxDiagnostics = maxDiagnostics;
    const Factory factory;
    return WalkQml(walk, catalog, *factory.CreateLoader(), storage, *factory.CreateFinder());
}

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

// A registered resource that differs from the missing one only in letter case, written the way
// the reference was written.
QString CaseHint(const QString& reference, const QHash<QString, QString>& filesByLowerCase)
{
    const QString fileName = FileNameOf(reference);
    const QString actual = filesByLowerCase.value(fileName.toLower());
    if (actual.isEmpty() || actual == fileName)
        return QString();
    return reference.startsWith(QLatin1String("qrc:/"))
            && reference.count(QLatin1String("qrc:/")) == 1
        ? UrlOfFile(actual)
        : actual;
}

// The quoted-URL gather gives no hints of its own: a missing URL may mean a bundled file whose
// name differs only in case.
void AddCaseHints(Graph& graph, const QStringList& bundleFiles)
{
    if (graph.detailed)
        return;
    QHash<QString, QString> filesByLowerCase;
    for (const QString& file : bundleFiles)
        filesByLowerCase.insert(file.toLower(), file);
    for (Diagnostic& diagnostic : graph.diagnostics)
        diagnostic.hint = CaseHint(diagnostic.reference, filesByLowerCase);
}

// What the inputs said while they were read, as findings.
QVector<Finding> InputFindings(const ProjectFindings& project, const QVector<InputNote>& notes)
{
    QVector<Finding> findings;
    const auto add = [&](const QString& file, int line, int column, const QString& level,
                         const QString& rule, const QString& message) {
        findings.append(InputFinding(
            file, line, column, level, rule.isEmpty() ? QStringLiteral("input") : rule, message));
    };
    for (const QrcNote& note : project.notes)
        add(note.file, note.line, note.column, note.severity, note.rule, note.message);
    for (const InputNote& note : notes)
        add(note.file, note.line, note.column, note.severity, note.rule, note.message);
    return findings;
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
    if (Subcommand(arguments))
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
    if (!settings.projects.isEmpty() || !settings.buildDirs.isEmpty()) {
        if (!DiscoverProjects(settings.projects, settings.buildDirs,
                settings.inputs.confinementFolder, project, error))
            return usage(error);
        diagnostics.Project(project, options.verbose);
        AddProject(settings, SettingsOf(project));
        if (!LeavesRoots(settings.roots, settings.usedGlobs, error)) {
            diagnostics.Findings(InputFindings(project, {}));
            return usage(error);
        }
    }
    Inputs inputs;
    QVector<InputNote> notes;
    if (!ReadInputs(settings.inputs, project, inputs, notes, error)) {
        if (options.verbose)
            diagnostics.Read(WhatWasReadOf(settings, project, settings.roots));
        diagnostics.Findings(InputFindings(project, notes));
        return usage(error);
    }

    QElapsedTimer timer;
    timer.start();
    const QStringList bundleFiles = inputs.Files();
    if (!settings.projects.isEmpty())
        settings.usedGlobs += ImplicitlyUsed(bundleFiles);
    // An answer to --why needs neither the checks nor the report.
    const bool reporting = mode.phase == Phase::Report;
    // The walk reaches nearly every bundled file; the quoted URLs of the other mode may reach only
    // a few.
    const bool reachesNearlyAll = !options.qrcUrlsOnly;
    // Nothing but the files decides their sizes and which of them are alike, so those are read
    // while the roots are walked.
    MemoryBudget besideTheWalk(maxReadAheadBytes);
    std::unique_ptr<BundledBytes> bundledBytes;
    if (reporting)
        bundledBytes = std::make_unique<BundledBytes>(
            bundleFiles, inputs.disk, settings.checks.ignores, &besideTheWalk);
    // So is what rcc would store for them, which the writers show.
    StoredSizes storedSizes(
        reporting && reachesNearlyAll ? inputs.disk.Files() : QStringList(), &besideTheWalk);
    std::shared_ptr<DiskBackedStorage> diskStorage;
    std::shared_ptr<IStorage> storage = Factory().CreateStorage();
    if (!inputs.disk.IsEmpty()) {
        diskStorage = std::make_shared<DiskBackedStorage>(storage, inputs.disk);
        storage = diskStorage;
        // The files themselves are read ahead on other threads too.
        if (reachesNearlyAll)
            diskStorage->ReadAhead(maxReadAheadBytes, &besideTheWalk);
    }
    // The walk keeps the bundles' files without copying them, and one expansion for the entries
    // that share their data. The quoted URLs' gather asks the storage what it holds, which must
    // not load anything, so it keeps the library's own copies.
    if (reachesNearlyAll)
        storage = std::make_shared<BundleBackedStorage>(storage);
    Graph graph = options.qrcUrlsOnly
        ? GatherQuotedUrls(options, settings, *storage)
        : GatherQml(settings, CatalogOf(inputs, bundleFiles), *storage);
    if (diskStorage)
        diskStorage->StopReadingAhead();
    for (Resource& resource : graph.resources)
        resource.file = inputs.disk.FileOf(Canonical(resource.path));
    AddCodeReferences(
        graph, project, bundleFiles, inputs.notBuilt, settings.externals, maxDiagnostics);
    graph.refused = inputs.refused;
    graph.inputs = InputFindings(project, notes);
    if (options.verbose)
        diagnostics.Read(WhatWasReadOf(settings, project, graph.roots));
    AddCaseHints(graph, bundleFiles);
    // An answer to --why says what the inputs said first, as a report does.
    if (mode.phase == Phase::Gather) {
        diagnostics.Findings(graph.inputs);
        err.flush();
        return AnswerWhy(
            graph, bundleFiles, options.team.why, options.format == QLatin1String("json"), out);
    }
    ApplyIgnores(settings.checks.ignores, graph);
    // Only the writers read the stored sizes, so the checks run while the rest are estimated.
    storedSizes.Estimate(graph, *storage);
    CheckBudgets(settings.checks, graph, bundledBytes->Files());
    PathProviders paths;
    for (const PathSite& site : std::as_const(inputs.sites))
        paths.Note(site.url, site.lang, site.qrc, site.line, site.column, site.file);
    CheckDuplicates(paths, bundledBytes->Hashes(), settings.checks.ignores, graph);
    // The one list that stderr, every report and the exit status read.
    QVector<Finding> findings = FindingsOf(graph);
    if (options.strict)
        LiftToErrors(findings);
    storedSizes.Note(graph);
    const Format* format = FindFormat(options.format);
    const bool wholeBundle = format && format->needs == Needs::Bundle;
    const QStringList orphans
        = options.orphans || wholeBundle ? Orphans(graph, bundleFiles) : QStringList();
    const QHash<QString, qint64> unloadedSizes
        = wholeBundle ? UnloadedSizes(inputs.disk, graph, bundleFiles) : QHash<QString, qint64>();
    diagnostics.Findings(findings);
    // What stderr said so far comes before the report where the two streams are one.
    err.flush();
    QStringList said;
    const bool reported = WriteReport(OutputSettingsOf(options, compared),
        { graph, findings, orphans, unloadedSizes, timer.elapsed() }, out, said);
    diagnostics.Said(said);
    out.flush();
    if (!reported)
        return Failure;

    bool extracted = true;
    bool written = true;
    if (!options.extractFolder.isEmpty()) {
        Extractor extractor(options.extractFolder, options.force);
        extracted = extractor.ExtractAll(*storage);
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
