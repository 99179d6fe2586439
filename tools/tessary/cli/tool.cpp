#include "cli/tool.h"

#include "cli/exitstatus.h"

#include "checks/baseline.h"
#include "checks/budgets.h"
#include "checks/bundledbytes.h"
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
#include "cli/targets.h"
#include "cli/why.h"
#include "gather/catalog.h"
#include "gather/codereferences.h"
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

// What the inputs said while they were read, as findings, but for those that @p ignores leave
// out. A refusal is left out with the refused entry, which the graph's own ignores decide.
QVector<Finding> InputFindings(const ProjectFindings& project, const QVector<InputNote>& notes,
    const QVector<IgnoreRule>& ignores)
{
    QVector<Finding> findings;
    const auto add = [&](const auto& note) {
        const QString rule = note.rule.isEmpty() ? QStringLiteral("input") : note.rule;
        if (rule != QLatin1String("outside")
            && Ignored(ignores, rule, note.subject.isEmpty() ? note.file : note.subject))
            return;
        findings.append(
            InputFinding(note.file, note.line, note.column, note.severity, rule, note.message));
    };
    for (const QrcNote& note : project.notes)
        add(note);
    for (const InputNote& note : notes)
        add(note);
    return findings;
}

WhatWasRead WhatWasReadOf(
    const RunSettings& settings, const ProjectFindings& project, const QStringList& roots)
{
    return { project.scripts, settings.inputs.qrcFiles, settings.inputs.rccFiles,
        settings.inputs.dirs, project.codeFiles, roots };
}

// One bundle: its inputs, the graph that its roots make, and for a report its checks, its orphans
// and the bytes of what was not loaded.
struct Checked {
    Inputs inputs;
    QVector<InputNote> notes;
    QStringList bundleFiles;
    std::shared_ptr<IStorage> storage;
    Graph graph;
    QStringList orphans;
    QHash<QString, qint64> unloadedSizes;
    QVector<BundledFile> bundled;
    QVector<Finding> own; // with several bundles, what each found, beside what the inputs said
};

// Says nothing itself: what the inputs said is in checked.notes, and the rest in its graph. False
// with @p error when an input cannot be read. @p timer starts once the first bundle is read.
bool CheckBundle(const Options& options, RunSettings settings, const ProjectFindings& project,
    bool reporting, QElapsedTimer& timer, Checked& checked, QString& error)
{
    Inputs& inputs = checked.inputs;
    if (!ReadInputs(settings.inputs, project, inputs, checked.notes, error))
        return false;
    if (!timer.isValid())
        timer.start();
    checked.bundleFiles = inputs.Files();
    const QStringList& bundleFiles = checked.bundleFiles;
    if (!settings.projects.isEmpty())
        settings.usedGlobs += ImplicitlyUsed(bundleFiles);
    // The walk reaches nearly every bundled file; the quoted URLs of the other mode may reach only
    // a few.
    const bool reachesNearlyAll = !options.qrcUrlsOnly;
    // The files' sizes, which tell which of them may be alike, are read while the roots are
    // walked; those alike are hashed once the walk holds their bytes.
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
    checked.storage = storage;
    Graph& graph = checked.graph;
    graph = options.qrcUrlsOnly ? GatherQuotedUrls(options, settings, *storage)
                                : GatherQml(settings, CatalogOf(inputs, bundleFiles), *storage);
    if (diskStorage)
        diskStorage->StopReadingAhead();
    for (Resource& resource : graph.resources)
        resource.file = inputs.disk.FileOf(Canonical(resource.path));
    AddCodeReferences(
        graph, project, bundleFiles, inputs.notBuilt, settings.externals, maxDiagnostics);
    graph.refused = inputs.refused;
    graph.inputs = InputFindings(project, checked.notes, settings.checks.ignores);
    AddCaseHints(graph, bundleFiles);
    if (!reporting)
        return true;
    ApplyIgnores(settings.checks.ignores, graph);
    // Only the writers read the stored sizes, so the checks run while the rest are estimated.
    storedSizes.Estimate(graph, *storage);
    checked.bundled = bundledBytes->Files();
    CheckBudgets(settings.checks, graph, checked.bundled);
    PathProviders paths;
    for (const PathSite& site : std::as_const(inputs.sites))
        paths.Note(site.url, site.lang, site.qrc, site.line, site.column, site.file);
    CheckDuplicates(paths, bundledBytes->Hashes(storage.get()), settings.checks.ignores, graph);
    storedSizes.Note(graph);
    const Format* format = FindFormat(options.format);
    const bool wholeBundle = format && format->needs == Needs::Bundle;
    if (options.orphans || wholeBundle)
        checked.orphans = Orphans(graph, bundleFiles);
    if (wholeBundle)
        checked.unloadedSizes = UnloadedSizes(inputs.disk, graph, bundleFiles);
    return true;
}

// The union of several bundles is what every format shows; each bundle is summed up beside it.
void AddTarget(Checked& all, const Checked& one, const ProjectTarget& target)
{
    QVector<Finding> own = FindingsOf(one.graph);
    own.erase(own.begin(), own.begin() + one.graph.inputs.size());
    AddFindings(all.own, own);
    all.graph.targets.append(
        SummaryOf(target, one.graph, own, one.bundleFiles, Orphans(one.graph, one.bundleFiles)));
    AddToUnion(all.graph, one.graph);
    for (const QString& file : one.bundleFiles) {
        if (!all.bundleFiles.contains(file))
            all.bundleFiles.append(file);
    }
    // A library's file that two bundles share is counted once; two applications' own files of
    // one path, each.
    const auto keyOf = [](const BundledFile& file) {
        return file.url + QLatin1Char('\n') + QString::number(file.size);
    };
    QSet<QString> counted;
    for (const BundledFile& file : std::as_const(all.bundled))
        counted.insert(keyOf(file));
    for (const BundledFile& file : one.bundled) {
        if (!counted.contains(keyOf(file)))
            all.bundled.append(file);
    }
    if (!one.bundled.isEmpty() || !all.bundled.isEmpty()) {
        all.graph.bundledBytes = 0;
        for (const BundledFile& file : std::as_const(all.bundled))
            all.graph.bundledBytes += file.size;
    }
    for (auto it = one.unloadedSizes.cbegin(); it != one.unloadedSizes.cend(); ++it) {
        if (!all.unloadedSizes.contains(it.key()))
            all.unloadedSizes.insert(it.key(), it.value());
    }
    if (!all.storage)
        all.storage = one.storage;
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
    QVector<int> targets; // the executables checked one by one, when there are several
    QVector<RunSettings> perTarget;
    if (!settings.projects.isEmpty() || !settings.buildDirs.isEmpty()) {
        if (!DiscoverProjects(settings.projects, settings.buildDirs,
                settings.inputs.confinementFolder, project, error))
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
        const RunSettings given = settings;
        AddProject(settings, SettingsOf(project));
        if (!LeavesRoots(settings.roots, settings.usedGlobs, error)) {
            diagnostics.Findings(InputFindings(project, {}, settings.checks.ignores));
            return usage(error);
        }
        // Each executable's bundle is read from what was given and its own part of the project.
        for (const int index : std::as_const(targets)) {
            RunSettings own = given;
            AddProject(own, SettingsOf(FindingsOfTarget(project, index)));
            perTarget.append(own);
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
        QVector<InputNote> notes;
        for (int i = 0; i < targets.size(); ++i) {
            Checked one;
            const ProjectFindings own = FindingsOfTarget(project, targets.at(i));
            const bool read
                = CheckBundle(options, perTarget.at(i), own, reporting, timer, one, error);
            // What two bundles' shared inputs say is said once.
            for (const InputNote& note : std::as_const(one.notes)) {
                if (std::none_of(notes.cbegin(), notes.cend(), [&](const InputNote& said) {
                        return said.file == note.file && said.line == note.line
                            && said.column == note.column && said.message == note.message;
                    }))
                    notes.append(note);
            }
            if (!read) {
                if (options.verbose)
                    diagnostics.Read(WhatWasReadOf(settings, project, settings.roots));
                diagnostics.Findings(InputFindings(project, notes, settings.checks.ignores));
                return usage(error);
            }
            AddTarget(checked, one, project.targets.at(targets.at(i)));
        }
        checked.notes = notes;
        checked.graph.inputs = InputFindings(project, notes, settings.checks.ignores);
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
    QVector<Finding> findings = targets.isEmpty() ? FindingsOf(graph) : graph.inputs + checked.own;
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
