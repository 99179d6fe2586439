#include "cli/bundlecheck.h"

#include "checks/budgets.h"
#include "checks/duplicates.h"
#include "cli/diagnostics.h"
#include "cli/targets.h"
#include "gather/catalog.h"
#include "gather/codereferences.h"
#include "gather/datafiles.h"
#include "gather/propertytypes.h"
#include "gather/qmlwalk.h"
#include "gather/quotedurls.h"
#include "gather/resolver.h"
#include "gather/servedpages.h"
#include "gather/storedsizes.h"
#include "gather/unreached.h"
#include "inputs/bundleentries.h"
#include "inputs/bundles.h"
#include "inputs/diskresources.h"
#include "model/findings.h"
#include "model/resourceurl.h"
#include "output/writers.h"
#include "util/glob.h"
#include "util/memorybudget.h"

#include <tessary/factory.h>

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace Orvanta::Tessary::Tool {

namespace {

// The threads that work beside the walk hold at most about this many bytes in all.
constexpr qint64 maxBesideTheWalkBytes = qint64(256) << 20;

// Of which at most this many are files read ahead of the walk that it has not asked for yet: a few
// files ahead keep it from waiting on the disk, and what it never reaches is held for nothing.
constexpr qint64 maxReadAheadBytes = qint64(32) << 20;

std::function<bool(const QString&)> MakeMatcher(const QStringList& globs)
{
    if (globs.isEmpty())
        return {};
    return [wildcards = Wildcards(globs)](
               const QString& path) mutable { return wildcards.Matches(path); };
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
    QStringList absent;
    for (const PathSite& site : inputs.absent)
        absent.append(site.url);
    catalog.SetAbsent(absent);
    return catalog;
}

QmlWalkSettings WalkSettingsOf(const RunSettings& settings)
{
    QmlWalkSettings walk;
    walk.roots = settings.roots + settings.diskRoots;
    walk.used = MakeMatcher(settings.usedGlobs);
    walk.importPaths = settings.importPaths;
    walk.servedFolders = settings.servedFolders;
    walk.searchPaths = settings.searchPaths;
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
    return walk;
}

Graph GatherQml(const RunSettings& settings, const Catalog& catalog, IStorage& storage)
{
    const Factory factory;
    return WalkQml(WalkSettingsOf(settings), catalog, *factory.CreateLoader(), storage,
        *factory.CreateFinder());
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

} // namespace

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
    settings.servedFolders = ServePages(project.servedFolders, bundleFiles, settings.usedGlobs);
    settings.usedGlobs += SearchedInBundle(project.references, bundleFiles);
    // The walk reaches nearly every bundled file; the quoted URLs of the other mode may reach only
    // a few.
    const bool reachesNearlyAll = !options.qrcUrlsOnly;
    // The files' sizes, which tell which of them may be alike, are read while the roots are
    // walked; those alike are hashed once the walk holds their bytes.
    MemoryBudget besideTheWalk(maxBesideTheWalkBytes);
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
    checked.walked = settings;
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
    // The quoted URLs' gather says what it always said.
    if (graph.detailed) {
        for (const PathSite& site : std::as_const(inputs.absent))
            graph.absentListings.insert(site.url,
                { ShownPath(site.qrc), site.line, site.column,
                    QStringLiteral("'%1' is listed here, and is not there").arg(site.url) });
    }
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
    // What the bundle's own index files name is used; the quoted URLs' gather knows no such files.
    if (graph.detailed)
        AddNamedByDataFiles(
            graph, bundleFiles,
            [&](const QString& url) {
                const QString file = inputs.disk.FileOf(Canonical(url));
                if (file.isEmpty())
                    return storage->Contains(url) ? storage->Value(url) : QByteArray();
                QFile read(file);
                return read.open(QIODevice::ReadOnly) ? read.read((qint64(4) << 20) + 1)
                                                      : QByteArray();
            },
            [&](const QString& url) { return inputs.disk.FileOf(Canonical(url)); });
    const Format* format = FindFormat(options.format);
    const bool wholeBundle = format && format->needs == Needs::Bundle;
    if (options.orphans || wholeBundle)
        checked.orphans = Orphans(graph, bundleFiles);
    if (wholeBundle)
        checked.unloadedSizes = UnloadedSizes(inputs.disk, graph, bundleFiles);
    return true;
}

bool CheckTargets(const Options& options, const QVector<RunSettings>& perTarget,
    const ProjectFindings& project, const QVector<int>& targets, bool reporting,
    QElapsedTimer& timer, Checked& all, QString& error, std::vector<std::unique_ptr<Checked>>* each)
{
    QSet<QString> noted;
    for (int i = 0; i < targets.size(); ++i) {
        auto one = std::make_unique<Checked>();
        const ProjectFindings own = FindingsOfTarget(project, targets.at(i));
        const bool read = CheckBundle(options, perTarget.at(i), own, reporting, timer, *one, error);
        // What two bundles' shared inputs say is said once.
        for (const InputNote& note : std::as_const(one->notes)) {
            const QString key = note.file + QChar(0) + QString::number(note.line) + QChar(0)
                + QString::number(note.column) + QChar(0) + note.message;
            if (!noted.contains(key)) {
                noted.insert(key);
                all.notes.append(note);
            }
        }
        if (!read)
            return false;
        AddTarget(all, *one, project.targets.at(targets.at(i)));
        if (each)
            each->push_back(std::move(one));
    }
    return true;
}

Graph CheckText(Checked& checked, const QString& url, const QByteArray& text)
{
    QmlWalkSettings walk = WalkSettingsOf(checked.walked);
    // The text is judged alone: what it names is not walked, so no root is.
    walk.roots.clear();
    walk.used = {};
    const Factory factory;
    Graph graph = JudgeText(walk, CatalogOf(checked.inputs, checked.bundleFiles),
        *factory.CreateLoader(), *checked.storage, *factory.CreateFinder(), url, text);
    for (Resource& resource : graph.resources)
        resource.file = checked.inputs.disk.FileOf(Canonical(resource.path));
    ApplyIgnores(checked.walked.checks.ignores, graph);
    return graph;
}

Graph CheckCodeText(const Checked& checked, const ProjectFindings& project, const QString& file,
    const QByteArray& text)
{
    const QString suffix = QFileInfo(file).suffix().toLower();
    SourceUses uses;
    ProjectFindings read;
    read.references = suffix == QLatin1String("ui")
        ? ScanForm(file, text, uses)
        : ScanSource(file, QString::fromUtf8(text), suffix == QLatin1String("py"), uses,
            project.scanContexts.value(file));
    read.references += ResolveSearched(project.searchPaths, uses.searched);
    Graph graph;
    AddCodeReferences(graph, read, checked.bundleFiles, checked.inputs.notBuilt,
        checked.walked.externals, maxDiagnostics);
    ApplyIgnores(checked.walked.checks.ignores, graph);
    return graph;
}

// The union of several bundles is what every format shows; each bundle is summed up beside it.
void AddTarget(Checked& all, const Checked& one, const ProjectTarget& target)
{
    // What the inputs said is the union's to say, once, with every bundle's refusals.
    const QVector<Finding> own = OwnFindingsOf(one.graph);
    AddFindings(all.own, own);
    all.graph.targets.append(
        SummaryOf(target, one.graph, own, one.bundleFiles, Orphans(one.graph, one.bundleFiles)));
    AddToUnion(all.graph, one.graph);
    QSet<QString> listed(all.bundleFiles.cbegin(), all.bundleFiles.cend());
    for (const QString& file : one.bundleFiles) {
        if (!listed.contains(file)) {
            listed.insert(file);
            all.bundleFiles.append(file);
        }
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

} // namespace Orvanta::Tessary::Tool
