#include "cli/diagnostics.h"

#include "model/findings.h"
#include "model/resourceurl.h"
#include "output/writers.h"
#include "util/text.h"

#include <QDir>
#include <QHash>

namespace Orvanta::Tessary::Tool {

namespace {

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

QString Relative(const QString& file)
{
    return Printable(QDir::current().relativeFilePath(file));
}

} // namespace

Diagnostics::Diagnostics(QTextStream& err)
    : err(err)
{
}

void Diagnostics::Error(const QString& message)
{
    err << "tessary: " << message << '\n';
}

void Diagnostics::Notes(const QVector<InputNote>& notes)
{
    for (const InputNote& note : notes) {
        if (note.file.isEmpty())
            err << "tessary";
        else
            err << Printable(note.file);
        if (note.line > 0)
            err << ':' << note.line << ':' << note.column;
        err << ": ";
        if (!note.severity.isEmpty())
            err << note.severity << ": ";
        err << Printable(note.message) << '\n';
    }
}

void Diagnostics::Project(const ProjectFindings& findings, bool verbose)
{
    for (const QrcNote& note : findings.notes) {
        err << Relative(note.file);
        if (note.line > 0)
            err << ':' << note.line << ':' << note.column;
        err << ": " << note.severity << ": " << Printable(note.message) << '\n';
    }
    if (!verbose)
        return;
    if (!findings.defaultRoot.isEmpty())
        err << "tessary: project root " << Relative(findings.defaultRoot) << " ("
            << findings.defaultRootReason << "; --root gives another)\n";
    for (const QString& script : findings.scripts)
        err << "tessary: project file " << Relative(script) << '\n';
    for (const QString& qrc : findings.qrcFiles)
        err << "tessary: .qrc " << Relative(qrc) << '\n';
    for (const QString& build : findings.buildDirs)
        err << "tessary: build " << Relative(build) << '\n';
    for (const QString& qrc : findings.generatedQrcFiles)
        err << "tessary: generated .qrc " << Relative(qrc) << '\n';
    for (const QmlModule& module : findings.modules)
        err << "tessary: QML module " << Printable(module.uri) << " at " << Printable(module.url)
            << '\n';
    for (const ListedResource& listed : findings.listed)
        err << "tessary: listed " << Printable(listed.entry.url) << " in "
            << Relative(listed.script) << ':' << listed.entry.line << '\n';
    for (const CodeReference& reference : findings.references)
        err << "tessary: " << (reference.loaded ? "root " : "used ") << Printable(reference.url)
            << " at " << Relative(reference.file) << ':' << reference.line << ':'
            << reference.column << '\n';
    for (const QString& external : findings.externals)
        err << "tessary: made by the build, outside the bundle: " << Printable(external) << '\n';
    for (const QString& glob : findings.usedGlobs)
        err << "tessary: used " << Printable(glob) << " (named in part)\n";
}

// Faults are errors, unverified references warnings, and hints notes: the keywords that IDEs and
// CI problem matchers read.
void Diagnostics::Findings(const Graph& graph)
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
    // A project's sources make unverified references too, in #if branches that may not build.
    for (const QVector<Resource>* list : { &graph.resources, &graph.sources }) {
        for (const Resource& resource : *list) {
            for (const Edge& edge : resource.edges) {
                if (edge.outcome != Outcome::Unverified || shown++ >= maxDiagnostics)
                    continue;
                err << Where(graph, resource.path, edge.line, edge.column)
                    << ": warning: unverified '" << Printable(edge.target) << "' ("
                    << Printable(Written({ resource.path, edge.line, edge.column, edge.target,
                           edge.text, edge.kind, QString(), false }))
                    << ")\n";
            }
        }
    }
}

void Diagnostics::Missing(const Graph& graph, const QStringList& bundleFiles)
{
    QHash<QString, QString> filesByLowerCase;
    for (const QString& file : bundleFiles)
        filesByLowerCase.insert(file.toLower(), file);
    for (int i = 0; i < graph.roots.size(); ++i) {
        if (!graph.rootLoaded.at(i))
            err << "tessary: cannot load root '" << Printable(graph.roots.at(i)) << "'\n";
    }
    if (graph.detailed) {
        Findings(graph);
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

void Diagnostics::Extracted(const Extractor& extractor, const QString& folder)
{
    err << "tessary: extracted " << Plural(extractor.written, "file", "files") << " ("
        << HumanSize(extractor.bytes) << ") into " << folder << ", kept " << extractor.kept
        << " existing, refused " << extractor.refused;
    if (extractor.failed > 0)
        err << ", " << extractor.failed << " not written";
    err << '\n';
}

void Diagnostics::Summary(const Graph& graph, qint64 milliseconds)
{
    err << "tessary: " << Plural(graph.roots.size(), "root", "roots") << ", "
        << Plural(graph.resources.size(), "resource", "resources") << ", " << HumanSize(graph.bytes)
        << ", " << graph.missing.size() << " missing, ";
    if (graph.detailed) {
        const Counts counts = Count(graph);
        err << counts.unverified << " unverified, " << counts.computed << " computed, ";
    }
    err << milliseconds << " ms\n";
}

} // namespace Orvanta::Tessary::Tool
