/*
 * Writes what a run finds out, line by line, to the text stream handed to the constructor. A line
 * about the run as a whole opens with "tessary: ", while a finding opens with its place, so that
 * an editor can jump there. The small functions at the top shape paths, places and lists for the
 * methods. The stream is the one thing that the methods share, so the output stands in the order
 * in which they are called.
 */
#include "cli/diagnostics.h"

#include "cli/projects.h"

#include "model/findings.h"
#include "output/writers.h"
#include "util/text.h"

namespace Orvanta::Tessary::Tool {

namespace {

QString Relative(const QString& file)
{
    return Printable(ShownPath(file));
}

// Where a finding stands, as an editor opens it: the disk file behind it when one is known, with
// the line and column when it has them; the tool's own name when it has no place.
QString Where(const QString& path, int line, int column)
{
    if (path.isEmpty())
        return QStringLiteral("tessary");
    if (line <= 0)
        return Printable(path);
    return QStringLiteral("%1:%2:%3").arg(Printable(path)).arg(line).arg(column);
}

// "none" for an empty list, so that a run that read nothing of a kind says so.
QString Listed(const QStringList& items, bool files)
{
    if (items.isEmpty())
        return QStringLiteral("none");
    QStringList shown;
    // Entries that are no files, such as the roots in Read(), skip ShownPath and keep the form
    // they were given in.
    for (const QString& item : items)
        shown.append(files ? Relative(item) : Printable(item));
    return shown.join(QStringLiteral(", "));
}

} // namespace

// Only a reference is kept, so the stream must outlive this object.
Diagnostics::Diagnostics(QTextStream& err)
    : err(err)
{
}

void Diagnostics::Error(const QString& message)
{
    err << "tessary: " << message << '\n';
}

void Diagnostics::Said(const QStringList& lines)
{
    for (const QString& line : lines)
        err << "tessary: " << line << '\n';
}

// Everything here is detail for a verbose run; otherwise nothing is printed. An empty list simply
// adds no lines, unlike in Read(), where it is said.
void Diagnostics::Project(const ProjectFindings& findings, bool verbose)
{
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
    // One executable is the whole project; of several, each is its own bundle.
    const QVector<int> executables = Executables(findings);
    if (executables.size() < 2)
        return;
    for (const int index : executables) {
        // The index counts into findings.targets, so FindingsOfTarget() must get the same
        // unchanged findings. It narrows them to this executable, and the counts below are then
        // its own rather than the project's.
        const ProjectFindings own = FindingsOfTarget(findings, index);
        const ProjectTarget& target = findings.targets.at(index);
        err << "tessary: target " << Printable(target.name) << " of " << Relative(target.script)
            << ": "
            << Plural(own.qrcFiles.size() + own.generatedQrcFiles.size(), ".qrc file", ".qrc files")
            << ", " << Plural(own.listed.size(), "listed file", "listed files") << ", "
            << Plural(own.codeFiles.size(), "code file", "code files");
        if (!target.links.isEmpty())
            err << ", links " << Printable(target.links.join(QStringLiteral(", ")));
        err << '\n';
    }
}

// All six lines are printed on each call, in a fixed order, so a kind that was not read shows up
// as "none" instead of being missed.
void Diagnostics::Read(const WhatWasRead& read)
{
    err << "tessary: build files read: " << Listed(read.buildFiles, true) << '\n';
    err << "tessary: .qrc files read: " << Listed(read.qrcFiles, true) << '\n';
    err << "tessary: .rcc bundles read: " << Listed(read.rccFiles, true) << '\n';
    err << "tessary: folders read: " << Listed(read.folders, true) << '\n';
    err << "tessary: code files scanned: " << Listed(read.codeFiles, true) << '\n';
    err << "tessary: roots: " << Listed(read.roots, false) << '\n';
}

void Diagnostics::Findings(const QVector<Finding>& findings)
{
    // The list is cut in its given order, so whatever should be seen first must come first in it:
    // of 250 findings, 200 are printed and the other 50 are only tallied.
    const int shown = qMin(int(findings.size()), maxDiagnostics);
    for (int i = 0; i < shown; ++i) {
        const Finding& finding = findings.at(i);
        // A resource with no line, such as a budget's or a root's, is named by the message.
        const bool placed = !finding.file.isEmpty() || finding.line > 0
            || !finding.path.startsWith(QLatin1String("qrc:"));
        const QString place = finding.file.isEmpty() ? finding.path : finding.file;
        err << Where(placed ? place : QString(), finding.line, finding.column) << ": "
            << finding.level << ": " << Printable(finding.message) << '\n';
        for (const FindingNote& note : finding.notes) {
            // A note at the finding's own resource is at its disk file too.
            const QString& at = note.path == finding.path ? place : note.path;
            err << Where(at, note.line, note.column) << ": note: " << Printable(note.message)
                << '\n';
        }
        for (const QString& detail : finding.details)
            err << "  " << Printable(detail) << '\n';
    }
    if (shown == findings.size())
        return;
    // Only the findings past the cut are tallied, so these numbers add to the lines above instead
    // of repeating them.
    const Tally rest = TallyOf(findings.mid(shown));
    err << "tessary: " << Plural(int(findings.size()) - shown, "more finding", "more findings")
        << " not shown: " << Plural(rest.errors, "error", "errors") << ", "
        << Plural(rest.warnings, "warning", "warnings") << ", "
        << Plural(rest.notes, "note", "notes") << '\n';
}

void Diagnostics::Extracted(const Extractor& extractor, const QString& folder)
{
    // The counters are read as they stand, so the extraction must be over by now. Failures are
    // named only when there are some, while kept and refused are printed even at 0.
    err << "tessary: extracted " << Plural(extractor.written, "file", "files") << " ("
        << HumanSize(extractor.bytes) << ") into " << folder << ", kept " << extractor.kept
        << " existing, refused " << extractor.refused;
    if (extractor.failed > 0)
        err << ", " << extractor.failed << " not written";
    err << '\n';
}

void Diagnostics::Summary(const Graph& graph, const QVector<Finding>& findings, qint64 milliseconds)
{
    // Each executable's bundle first, then their union, which the rest of the report shows.
    for (const TargetSummary& target : graph.targets) {
        err << "tessary: target " << Printable(target.name) << " ("
            << Printable(ShownPath(target.script))
            << "): " << Plural(target.roots.size(), "root", "roots") << ", "
            << Plural(target.resources, "resource", "resources") << ", " << HumanSize(target.bytes);
        // A negative bundledBytes says that there is no bundled size to compare with, so it is
        // left out; 0 is a real size and is printed.
        if (target.bundledBytes >= 0)
            err << " of " << HumanSize(target.bundledBytes) << " bundled";
        err << ", " << Plural(target.unused.size(), "unused file", "unused files") << ", "
            << Plural(target.missingReferences, "missing reference", "missing references") << " to "
            << Plural(target.missing, "file", "files") << ", "
            << Plural(target.errors, "error", "errors") << ", "
            << Plural(target.warnings, "warning", "warnings") << '\n';
    }
    // These totals are taken from the graph and the whole list of findings, including those that
    // Findings() cut off, whereas the target lines print numbers already stored in each summary.
    const Counts counts = Count(graph);
    const Tally tally = TallyOf(findings);
    err << "tessary: " << Plural(graph.roots.size(), "root", "roots") << ", "
        << Plural(graph.resources.size(), "resource", "resources") << ", " << HumanSize(graph.bytes)
        << ", " << Plural(counts.missingReferences, "missing reference", "missing references")
        << " to " << Plural(counts.missing, "file", "files") << ", ";
    if (graph.detailed)
        err << counts.unverified << " unverified, " << counts.computed << " computed, ";
    err << Plural(tally.errors, "error", "errors") << ", "
        << Plural(tally.warnings, "warning", "warnings") << ", " << milliseconds << " ms\n";
}

} // namespace Orvanta::Tessary::Tool
