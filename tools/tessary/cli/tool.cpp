#include "cli/tool.h"

#include "cli/exitstatus.h"

#include "checks/baseline.h"
#include "checks/budgets.h"
#include "checks/duplicates.h"
#include "checks/ignore.h"
#include "cli/config.h"
#include "cli/diff.h"
#include "cli/init.h"
#include "cli/options.h"
#include "cli/projects.h"
#include "cli/why.h"
#include "gather/catalog.h"
#include "gather/qmlwalk.h"
#include "gather/resolver.h"
#include "inputs/bundles.h"
#include "inputs/diskresources.h"
#include "inputs/qrcreader.h"
#include "model/findings.h"
#include "model/graph.h"
#include "model/resourceurl.h"
#include "output/extractor.h"
#include "output/report.h"
#include "util/compat.h"
#include "util/text.h"
#include "util/verifiedfile.h"

#include <tessary/factory.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QRegExp>
#include <QSet>

#include <utility>

namespace Orvanta::Tessary::Tool {

namespace {

// Diagnostics are for people: past this many, the rest are only counted.
constexpr int maxDiagnostics = 200;

// At most this many bytes that the walk has not asked for yet are read ahead of it.
constexpr qint64 maxReadAheadBytes = qint64(256) << 20;

std::function<bool(const QString&)> MakeMatcher(const QStringList& globs)
{
    if (globs.isEmpty())
        return {};
    QVector<QRegExp> wildcards;
    for (const QString& glob : globs)
        wildcards.append(QRegExp(glob, Qt::CaseSensitive, QRegExp::WildcardUnix));
    return [wildcards](const QString& path) mutable {
        return std::any_of(wildcards.begin(), wildcards.end(),
            [&](QRegExp& wildcard) { return wildcard.exactMatch(path); });
    };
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

// Every input the user gave, registered bundles and disk files alike.
struct Inputs {
    Bundles bundles;
    DiskResources disk;
    QStringList notBuilt; // listed in a .qrc, but a build step has not made them yet
    PathProviders paths; // which .qrc lines provide each path
    QVector<Refusal> refused; // entries outside the project root

    // The ":/" names of every resource, each once: the first input to name one provides it.
    QStringList Files() const
    {
        QStringList files = bundles.Files() + disk.ResourceFiles();
        std::sort(files.begin(), files.end());
        files.erase(std::unique(files.begin(), files.end()), files.end());
        return files;
    }
};

// Disk folders served as resources. A resource that a bundle provides already stays the bundle's.
bool ServeFolders(const Options& options, Inputs& inputs, QString& error, QTextStream& err)
{
    const QStringList bundled = inputs.bundles.Files();
    for (const QString& argument : options.dirs) {
        const qsizetype equals = argument.lastIndexOf(QLatin1Char('='));
        const bool prefixed = equals > 0 && !QFileInfo(argument).isDir();
        const QString folder = prefixed ? argument.left(equals) : argument;
        if (!QFileInfo(folder).isDir()) {
            error = QStringLiteral("cannot read folder '%1'").arg(folder);
            return false;
        }
        DiskResources served;
        QStringList refused;
        served.AddFolder(folder, prefixed ? argument.mid(equals + 1) : QString(), options.root,
            options.allowOutside, refused);
        for (const QString& path : std::as_const(refused)) {
            err << Printable(path)
                << ": error: a link that leads out of the project root; not read\n";
            inputs.refused.append({ folder, 0, 0, path });
        }
        for (const QString& file : served.ResourceFiles()) {
            const QString url = QStringLiteral("qrc") + file;
            if (std::binary_search(bundled.cbegin(), bundled.cend(), file)
                || !inputs.disk.Add(url, served.FileOf(url)))
                err << "tessary: " << Printable(url) << " is given twice; the first is used\n";
        }
        inputs.bundles.NoteUserInput();
    }
    return true;
}

bool RegisterBundles(const Options& options, Bundles& bundles, QString& error)
{
    bundles.SetLimits(options.limits);
    for (const QString& file : options.rccFiles) {
        if (!bundles.AddRcc(file, error))
            return false;
    }
    return true;
}

// Standard input is read once, to its end: a .qrc given as "-" or /dev/stdin, whose paths are
// relative to the working folder.
bool ReadOneQrc(
    const QString& qrc, const QrcOptions& qrcOptions, QrcContents& contents, QString& error)
{
    if (qrc != QLatin1String("-") && qrc != QLatin1String("/dev/stdin"))
        return ReadQrc(qrc, qrcOptions, contents, error);
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read standard input: %1").arg(in.errorString());
        return false;
    }
    QByteArray bytes = in.readAll();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return ReadQrc(
        QStringLiteral("<stdin>"), QDir::currentPath(), buffer, qrcOptions, contents, error);
}

// .qrc files read as rcc reads them, without compiling anything: the files they list are served
// from disk, and what rcc would stop at is said and gone past.
bool ReadQrcFiles(const Options& options, Inputs& inputs, QString& error, QTextStream& err)
{
    const QStringList bundled = inputs.bundles.Files();
    for (const QString& qrc : options.qrcFiles) {
        QrcContents contents;
        if (!ReadOneQrc(
                qrc, { options.root, options.alsoInside, options.allowOutside }, contents, error))
            return false;
        for (const QrcNote& note : std::as_const(contents.notes))
            err << Printable(note.file) << ':' << note.line << ':' << note.column << ": "
                << note.severity << ": " << Printable(note.message) << '\n';
        for (const QrcEntry& entry : std::as_const(contents.entries)) {
            inputs.paths.Note(entry.url, entry.lang, qrc, entry.line, entry.column);
            if (entry.state == QrcEntry::State::NotBuilt) {
                inputs.notBuilt.append(entry.url);
                continue;
            }
            if (entry.state == QrcEntry::State::Outside)
                inputs.refused.append({ qrc, entry.line, entry.column, entry.file });
            // What is absent or refused is not served, so that a reference to it is missing.
            if (entry.state != QrcEntry::State::Present)
                continue;
            if (std::binary_search(bundled.cbegin(), bundled.cend(), entry.url.mid(3))
                || !inputs.disk.Add(entry.url, entry.file))
                err << Printable(qrc) << ':' << entry.line << ':' << entry.column
                    << ": warning: " << Printable(entry.url)
                    << " is given twice; the first is used\n";
        }
        inputs.bundles.NoteUserInput();
    }
    return true;
}

// The files that a project's CMakeLists.txt lists, served as rcc would build them.
void ServeListed(const ProjectFindings& project, Inputs& inputs, QTextStream& err)
{
    // A project is the user's input even when it lists nothing.
    if (!project.insideRoots.isEmpty())
        inputs.bundles.NoteUserInput();
    const QStringList bundled = inputs.bundles.Files();
    for (const ListedResource& listed : project.listed) {
        const QrcEntry& entry = listed.entry;
        if (entry.state == QrcEntry::State::NotBuilt)
            inputs.notBuilt.append(entry.url);
        if (entry.state == QrcEntry::State::Outside)
            inputs.refused.append({ listed.script, entry.line, entry.column, entry.file });
        if (entry.state != QrcEntry::State::Present)
            continue;
        if (std::binary_search(bundled.cbegin(), bundled.cend(), entry.url.mid(3))
            || !inputs.disk.Add(entry.url, entry.file))
            err << Printable(QDir::current().relativeFilePath(listed.script)) << ':' << entry.line
                << ':' << entry.column << ": warning: " << Printable(entry.url)
                << " is given twice; the first is used\n";
        inputs.bundles.NoteUserInput();
    }
}

// The library's own gather: every root through one recursive loader, then each stored resource
// searched once more to learn who refers to whom.
Graph GatherQuotedUrls(const Options& options, IStorage& storage)
{
    const Factory factory;
    const auto finder = options.patterns.isEmpty() ? factory.CreateFinder()
                                                   : factory.CreateFinder(options.patterns);
    const ScanFilter scanFilter = MakeMatcher(options.scanGlobs);
    const auto loader = factory.CreateRecurisveLoader(finder, scanFilter);
    QVector<bool> rootLoaded;
    for (const QString& root : options.roots)
        rootLoaded.append(loader->Load(root, storage));
    return BuildGraph(options.roots, rootLoaded, storage, *finder, scanFilter, maxDiagnostics);
}

Catalog CatalogOf(const Inputs& inputs, const QStringList& files)
{
    Catalog catalog(files);
    catalog.SetNotBuilt(inputs.notBuilt);
    return catalog;
}

Graph GatherQml(const Options& options, const Catalog& catalog, IStorage& storage)
{
    QmlWalkSettings settings;
    settings.roots = options.roots;
    settings.used = MakeMatcher(options.usedGlobs);
    settings.importPaths = options.importPaths;
    settings.externals = options.externals;
    settings.scanFilter = MakeMatcher(options.scanGlobs);
    settings.maxDiagnostics = maxDiagnostics;
    const Factory factory;
    return WalkQml(settings, catalog, *factory.CreateLoader(), storage, *factory.CreateFinder());
}

QStringList Orphans(const Graph& graph, const QStringList& bundleFiles)
{
    QSet<QString> reached = graph.possiblyUsed;
    for (const Resource& resource : graph.resources)
        reached.insert(graph.detailed ? resource.path : UrlOfFile(FileNameOf(resource.path)));
    QStringList unused;
    for (const QString& file : bundleFiles) {
        if (!reached.contains(UrlOfFile(file)))
            unused.append(UrlOfFile(file));
    }
    return unused;
}

// How a reference was written, for its diagnostic: "relative" for a relative URL.
QString Written(const Diagnostic& diagnostic)
{
    const bool relative = !diagnostic.text.contains(QLatin1Char(':'))
        && !diagnostic.text.startsWith(QLatin1Char('/'));
    const bool url = diagnostic.kind == QLatin1String("url")
        || diagnostic.kind == QLatin1String("string") || diagnostic.kind == QLatin1String("html")
        || diagnostic.kind == QLatin1String("css-url");
    if (diagnostic.text == diagnostic.reference)
        return diagnostic.kind;
    return QStringLiteral("%1 \"%2\"")
        .arg(url && relative ? QStringLiteral("relative") : diagnostic.kind, diagnostic.text);
}

// Where a finding stands, as an editor opens it: the disk file behind the resource, relative to
// the working folder, or the resource's URL when no disk file is known.
QString Where(const Graph& graph, const QString& path, int line, int column)
{
    const Resource* resource = graph.Find(path);
    // A project's source file is named by its own path.
    const QString file = resource && !resource->file.isEmpty()
        ? QDir::current().relativeFilePath(resource->file)
        : QDir::isAbsolutePath(path) ? QDir::current().relativeFilePath(path)
                                     : path;
    return QStringLiteral("%1:%2:%3").arg(Printable(file)).arg(line).arg(column);
}

// Compiler-style, with the keywords that IDEs and CI problem matchers read: faults are errors,
// unverified references warnings, and hints notes.
void ReportFindings(const Graph& graph, QTextStream& err)
{
    for (const Diagnostic& diagnostic : graph.diagnostics) {
        const QString where = Where(graph, diagnostic.from, diagnostic.line, diagnostic.column);
        if (diagnostic.invalid) {
            err << where << ": error: '" << Printable(diagnostic.text)
                << "' can never be loaded: a qrc: URL names no host\n";
            continue;
        }
        err << where << ": error: missing '" << Printable(diagnostic.reference) << "' ("
            << Printable(Written(diagnostic)) << ")\n";
        if (!diagnostic.hint.isEmpty())
            err << where << ": note: did you mean '" << Printable(diagnostic.hint) << "'?\n";
    }
    if (graph.unlocatedMissing > 0)
        err << "tessary: " << graph.unlocatedMissing << " more missing references not shown\n";
    int shown = 0;
    for (const Resource& resource : graph.resources) {
        for (const Edge& edge : resource.edges) {
            if (edge.outcome != Outcome::Unverified || shown++ >= maxDiagnostics)
                continue;
            err << Where(graph, resource.path, edge.line, edge.column) << ": warning: unverified '"
                << Printable(edge.target) << "' ("
                << Printable(Written({ resource.path, edge.line, edge.column, edge.target,
                       edge.text, edge.kind, QString(), false }))
                << ")\n";
        }
    }
}

void ReportMissing(const Graph& graph, const QStringList& bundleFiles, QTextStream& err)
{
    QHash<QString, QString> filesByLowerCase;
    for (const QString& file : bundleFiles)
        filesByLowerCase.insert(file.toLower(), file);
    for (int i = 0; i < graph.roots.size(); ++i) {
        if (!graph.rootLoaded.at(i))
            err << "tessary: cannot load root '" << Printable(graph.roots.at(i)) << "'\n";
    }
    if (graph.detailed) {
        ReportFindings(graph, err);
        return;
    }
    for (const Diagnostic& diagnostic : graph.diagnostics) {
        err << Printable(diagnostic.from) << ':' << diagnostic.line << ':' << diagnostic.column
            << ": missing resource '" << Printable(diagnostic.reference) << '\'';
        const QString hint = CaseHint(diagnostic.reference, filesByLowerCase);
        if (!hint.isEmpty())
            err << "; did you mean '" << Printable(hint) << "'?";
        err << '\n';
    }
    if (graph.unlocatedMissing > 0)
        err << "tessary: " << graph.unlocatedMissing << " more missing references not shown\n";
}

// The bytes of each bundled file that the gather did not load, such as an orphan or a file that a
// computed path may name: from its disk file, or else from its bundle.
QHash<QString, qint64> UnloadedSizes(
    const Inputs& inputs, const Graph& graph, const QStringList& bundleFiles)
{
    QHash<QString, qint64> sizes;
    for (const QString& file : bundleFiles) {
        const QString url = UrlOfFile(file);
        if (graph.indexOf.contains(url))
            continue;
        const QString disk = inputs.disk.FileOf(Canonical(url));
        sizes.insert(url, QFileInfo(disk.isEmpty() ? file : disk).size());
    }
    return sizes;
}

void Write(const Options& options, const Graph& graph, const QStringList& orphans,
    const QHash<QString, qint64>& unloadedSizes, qint64 milliseconds, QTextStream& out,
    QTextStream& err)
{
    if (options.format == QLatin1String("tree")) {
        WriteTree(graph, orphans, options.orphans, out);
    } else if (options.format == QLatin1String("list")) {
        if (options.null)
            WriteNullList(graph, out);
        else
            WriteList(graph, out);
        for (const QString& orphan : orphans)
            err << "tessary: unused resource '" << Printable(orphan) << "'\n";
    } else if (options.format == QLatin1String("json")) {
        WriteJson(graph, orphans, options.orphans, milliseconds, out);
    } else if (options.format == QLatin1String("sarif")) {
        WriteSarif(graph, QCoreApplication::applicationVersion(), out);
    } else if (options.format == QLatin1String("html")) {
        WriteHtml(graph, orphans, unloadedSizes, options.team.compared, milliseconds, out);
    } else {
        WriteDot(graph, orphans, options.orphans, options.cluster, out);
    }
    out.flush();
}

// The output, written whole under a temporary name and renamed into place, so that a reader never
// sees half of it.
bool WriteFile(const Options& options, const Graph& graph, const QStringList& orphans,
    const QHash<QString, qint64>& unloadedSizes, qint64 milliseconds, QTextStream& err)
{
    VerifiedFile file(options.outputFile);
    QString reason;
    if (!file.Open(reason)) {
        err << "tessary: cannot write '" << Printable(options.outputFile) << "': " << reason
            << '\n';
        return false;
    }
    QTextStream stream(&file.Device());
    WriteUtf8(stream);
    Write(options, graph, orphans, unloadedSizes, milliseconds, stream, err);
    // The stream's own failure and the device's are one: the commit reports both.
    stream.flush();
    if (!file.Commit(reason)) {
        err << "tessary: cannot write '" << Printable(options.outputFile) << "': " << reason
            << '\n';
        return false;
    }
    return true;
}

QString OutputError(const QTextStream& stream)
{
    const QIODevice* device = stream.device();
    return device && !device->errorString().isEmpty() ? device->errorString()
                                                      : QStringLiteral("write failed");
}

} // namespace

Tool::Tool(QTextStream& out, QTextStream& err)
    : out(out)
    , err(err)
{
}

int Tool::Run(const QStringList& arguments)
{
    if (arguments.value(1) == QLatin1String("diff"))
        return RunDiff(arguments, out, err);
    Options options;
    QString error;
    // A new config is made from the command line and the project alone.
    if (!ParseOptions(arguments, options, error)
        || (!options.team.init
            && (!ApplyConfig(options, error) || !CheckOptions(options, error)))) {
        err << "tessary: " << error << '\n';
        return BadUsage;
    }
    if (!options.helpText.isEmpty()) {
        out << options.helpText;
        return Success;
    }
    if (options.versionAsked) {
        out << "tessary " << QCoreApplication::applicationVersion() << '\n';
        return Success;
    }
    if (!options.team.compareFile.isEmpty()
        && !ReadJsonReport(options.team.compareFile, options.team.compared, error)) {
        err << "tessary: " << Printable(error) << '\n';
        return BadUsage;
    }
    if (options.team.init)
        return RunInit(std::move(options), out, err);
    ProjectFindings project;
    if (!ApplyProjects(options, project, error, err)) {
        err << "tessary: " << error << '\n';
        return BadUsage;
    }
    Inputs inputs;
    if (!RegisterBundles(options, inputs.bundles, error)
        || !ReadQrcFiles(options, inputs, error, err)
        || !ServeFolders(options, inputs, error, err)) {
        err << "tessary: " << error << '\n';
        return BadUsage;
    }
    ServeListed(project, inputs, err);
    if (inputs.disk.IsEmpty())
        inputs.bundles.AddBuiltInUnlessUserBundles();

    QElapsedTimer timer;
    timer.start();
    const QStringList bundleFiles = inputs.Files();
    // An answer to --why needs neither the checks nor the report.
    const bool reporting = options.team.why.isEmpty();
    // The walk reaches nearly every bundled file; the quoted URLs of the other mode may reach only
    // a few.
    const bool reachesNearlyAll = !options.qrcUrlsOnly;
    // Nothing but the files decides their sizes and which of them are alike, so those are read
    // while the roots are walked.
    std::unique_ptr<BundledBytes> bundledBytes;
    if (reporting)
        bundledBytes
            = std::make_unique<BundledBytes>(bundleFiles, inputs.disk, options.team.ignores);
    // So is what rcc would store for them, which the writers show.
    StoredSizes storedSizes(reporting && reachesNearlyAll ? inputs.disk.Files() : QStringList());
    std::shared_ptr<DiskBackedStorage> diskStorage;
    std::shared_ptr<IStorage> storage = Factory().CreateStorage();
    if (!inputs.disk.IsEmpty()) {
        diskStorage = std::make_shared<DiskBackedStorage>(storage, inputs.disk);
        storage = diskStorage;
        // The files themselves are read ahead on other threads too.
        if (reachesNearlyAll)
            diskStorage->ReadAhead(maxReadAheadBytes);
    }
    Graph graph = options.qrcUrlsOnly
        ? GatherQuotedUrls(options, *storage)
        : GatherQml(options, CatalogOf(inputs, bundleFiles), *storage);
    if (diskStorage)
        diskStorage->StopReadingAhead();
    for (Resource& resource : graph.resources)
        resource.file = inputs.disk.FileOf(Canonical(resource.path));
    AddCodeReferences(
        graph, project, bundleFiles, inputs.notBuilt, options.externals, maxDiagnostics);
    graph.refused = inputs.refused;
    if (!reporting)
        return AnswerWhy(
            graph, bundleFiles, options.team.why, options.format == QLatin1String("json"), out);
    ApplyIgnores(options.team.ignores, graph);
    // Only the writers read the stored sizes, so the checks run while the rest are estimated.
    storedSizes.Estimate(graph, *storage);
    CheckBudgets(options.team, graph, bundledBytes->Files(), err);
    CheckDuplicates(inputs.paths, bundledBytes->Hashes(), options.team.ignores, graph, err);
    storedSizes.Note(graph);
    // The page always shows what is unused, with its bytes.
    const bool html = options.format == QLatin1String("html");
    const QStringList orphans
        = options.orphans || html ? Orphans(graph, bundleFiles) : QStringList();
    const QHash<QString, qint64> unloadedSizes
        = html ? UnloadedSizes(inputs, graph, bundleFiles) : QHash<QString, qint64>();
    ReportMissing(graph, bundleFiles, err);
    // What stderr said so far comes before the report where the two streams are one.
    err.flush();
    if (options.outputFile.isEmpty()) {
        Write(options, graph, orphans, unloadedSizes, timer.elapsed(), out, err);
    } else if (!WriteFile(options, graph, orphans, unloadedSizes, timer.elapsed(), err)) {
        return Failure;
    }

    bool extracted = true;
    bool written = true;
    if (!options.extractFolder.isEmpty()) {
        Extractor extractor(options.extractFolder, options.force, err);
        extracted = extractor.ExtractAll(*storage);
        written = extractor.failed == 0;
        err << "tessary: extracted " << Plural(extractor.written, "file", "files") << " ("
            << HumanSize(extractor.bytes) << ") into " << options.extractFolder << ", kept "
            << extractor.kept << " existing, refused " << extractor.refused;
        if (extractor.failed > 0)
            err << ", " << extractor.failed << " not written";
        err << '\n';
    }

    const bool rootsLoaded
        = std::all_of(graph.rootLoaded.cbegin(), graph.rootLoaded.cend(), [](bool b) { return b; });
    err << "tessary: " << Plural(graph.roots.size(), "root", "roots") << ", "
        << Plural(graph.resources.size(), "resource", "resources") << ", " << HumanSize(graph.bytes)
        << ", " << graph.missing.size() << " missing, ";
    if (graph.detailed) {
        const Counts counts = Count(graph);
        err << counts.unverified << " unverified, " << counts.computed << " computed, ";
    }
    err << timer.elapsed() << " ms\n";
    bool failing = !graph.missing.isEmpty() || HasErrors(graph.checks);
    if (!ApplyBaselines(options.team, graph, failing, err))
        return Failure;
    err.flush();

    // Output that did not reach its reader, such as on a full disk, is no success.
    if (out.status() != QTextStream::Ok) {
        err << "tessary: cannot write the output: " << OutputError(out) << '\n';
        return Failure;
    }
    if (!written)
        return Failure;
    const bool notBuilt = std::any_of(
        graph.resources.cbegin(), graph.resources.cend(), [](const Resource& resource) {
            return std::any_of(resource.edges.cbegin(), resource.edges.cend(),
                [](const Edge& edge) { return edge.outcome == Outcome::NotBuilt; });
        });
    if (!rootsLoaded || !extracted || (options.check && (failing || (options.strict && notBuilt))))
        return Problems;
    return Success;
}

} // namespace Orvanta::Tessary::Tool
