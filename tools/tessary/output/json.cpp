/*
 * Writes a report as JSON, piece by piece, without building a document in memory first.
 * WriteJsonDocument() chooses the detailed or the quoted form by graph.detailed; the chosen form
 * adds a callback for each top-level member to those its caller passed in, and WriteObject() then
 * runs them all. JsonWriter puts keys out in the order of the calls and sorts nothing, so the
 * helpers here call Key() in alphabetical order by hand, and a new key has to go in at its sorted
 * place. The html page embeds the same document with members of its own.
 */
#include "output/writers_p.h"

#include "model/findings.h"

#include <QSet>

#include <utility>

namespace Orvanta::Tessary::Tool {

namespace {

// The resource's stored size as the last member of its entry, when it is known.
void WriteStoredSize(JsonWriter& writer, const Resource& resource)
{
    // Zero is a known size and is written; a negative value means unknown and leaves the key out.
    if (resource.storedSize >= 0)
        writer.Key(QStringLiteral("storedSize")).Integer(resource.storedSize);
}

// The roots, each with whether it was loaded.
void WriteRoots(JsonWriter& writer, const Graph& graph)
{
    writer.BeginArray();
    // rootLoaded runs parallel to roots: entry i of one belongs to entry i of the other, so both
    // lists must have the same length.
    for (int i = 0; i < graph.roots.size(); ++i) {
        writer.BeginObject();
        writer.Key(QStringLiteral("loaded")).Bool(graph.rootLoaded.at(i));
        writer.Key(QStringLiteral("path")).String(graph.roots.at(i));
        writer.EndObject();
    }
    writer.EndArray();
}

// Where a reference is made. A computed path's place adds its pattern and what it matches, whose
// keys fall between the place's own.
void WriteSite(JsonWriter& writer, const Resource& resource, const Edge& edge, bool withPattern)
{
    // The file and path are those of the resource that makes the reference, not of what it refers
    // to. The target appears only as the pattern of a computed path; in the other lists it is the
    // "reference" of the enclosing entry.
    writer.BeginObject();
    writer.Key(QStringLiteral("column")).Integer(edge.column);
    if (!resource.file.isEmpty())
        writer.Key(QStringLiteral("file")).String(ShownPath(resource.file));
    writer.Key(QStringLiteral("line")).Integer(edge.line);
    if (withPattern)
        writer.Key(QStringLiteral("matches")).Strings(edge.matches);
    writer.Key(QStringLiteral("path")).String(ShownPath(resource.path));
    if (withPattern)
        writer.Key(QStringLiteral("pattern")).String(edge.target);
    writer.Key(QStringLiteral("text")).String(edge.text);
    writer.EndObject();
}

// One reference inside its resource's entry, whatever its outcome. Here the target is written for
// each outcome, so for a computed path "target" holds what WriteSite() calls "pattern", and
// "matches" is present for that outcome alone.
void WriteReference(JsonWriter& writer, const Edge& edge)
{
    writer.BeginObject();
    writer.Key(QStringLiteral("column")).Integer(edge.column);
    writer.Key(QStringLiteral("kind")).String(edge.kind);
    writer.Key(QStringLiteral("line")).Integer(edge.line);
    if (edge.outcome == Outcome::Computed)
        writer.Key(QStringLiteral("matches")).Strings(edge.matches);
    writer.Key(QStringLiteral("status")).String(OutcomeName(edge.outcome));
    writer.Key(QStringLiteral("target")).String(edge.target);
    writer.Key(QStringLiteral("text")).String(edge.text);
    writer.EndObject();
}

void WriteResource(JsonWriter& writer, const Resource& resource)
{
    writer.BeginObject();
    // An empty file leaves the key out, so a reader must take a missing "file" as no known file
    // and not expect an empty string.
    if (!resource.file.isEmpty())
        writer.Key(QStringLiteral("file")).String(ShownPath(resource.file));
    writer.Key(QStringLiteral("path")).String(resource.path);
    writer.Key(QStringLiteral("references")).BeginArray();
    for (const Edge& edge : resource.edges)
        WriteReference(writer, edge);
    writer.EndArray();
    writer.Key(QStringLiteral("searched")).Bool(resource.searched);
    writer.Key(QStringLiteral("size")).Integer(resource.size);
    WriteStoredSize(writer, resource);
    writer.EndObject();
}

// The references of one outcome across the graph, each target once with every place it is made,
// the project's code and forms among them: a view of the findings by target. The missing ones
// carry a hint each, and end with the roots that could not be loaded.
void WriteFindings(
    JsonWriter& writer, const Graph& graph, Outcome outcome, const QHash<QString, QString>& hints)
{
    using Site = std::pair<const Resource*, const Edge*>;
    // The map groups by target and sorts the entries, which keeps the output stable between runs.
    // If one resource names a missing target on two lines and another names it once, the result is
    // one entry with three places in "from". The pointers lead into the graph's own vectors, which
    // must not change until the loop below is done.
    QMap<QString, QVector<Site>> sites;
    // A list of pointers, so that neither vector is copied; a copy would leave the stored
    // addresses dangling once the loop ends. Within a target, places in resources come before
    // those in sources.
    for (const QVector<Resource>* resources : { &graph.resources, &graph.sources }) {
        for (const Resource& resource : *resources) {
            for (const Edge& edge : resource.edges) {
                if (edge.outcome == outcome)
                    sites[edge.target].append({ &resource, &edge });
            }
        }
    }
    const bool missing = outcome == Outcome::Missing;
    writer.BeginArray();
    for (auto it = sites.constBegin(); it != sites.constEnd(); ++it) {
        writer.BeginObject();
        writer.Key(QStringLiteral("from")).BeginArray();
        for (const Site& site : it.value())
            WriteSite(writer, *site.first, *site.second, false);
        writer.EndArray();
        // The three outcomes treat hints differently: a missing target has the key even when its
        // hint is empty, an unverified one only when there is text, and an invalid one never.
        const QString unverifiedHint
            = outcome == Outcome::Unverified ? graph.unverifiedHints.value(it.key()) : QString();
        if (missing)
            writer.Key(QStringLiteral("hint")).String(hints.value(it.key()));
        else if (!unverifiedHint.isEmpty())
            writer.Key(QStringLiteral("hint")).String(unverifiedHint);
        writer.Key(QStringLiteral("reference")).String(it.key());
        writer.EndObject();
    }
    // The condition on missing keeps this loop from running for the other outcomes. Failed roots
    // follow the sorted targets in the order of graph.roots and are not merged with them, so a
    // root that is also a missing target is listed twice.
    for (int i = 0; missing && i < graph.roots.size(); ++i) {
        if (graph.rootLoaded.at(i))
            continue;
        writer.BeginObject();
        // Nothing refers to a root, so "from" is an empty array and the hint an empty string; the
        // entry still has the same three keys as the other missing ones.
        writer.Key(QStringLiteral("from")).BeginArray();
        writer.EndArray();
        writer.Key(QStringLiteral("hint")).String(QString());
        writer.Key(QStringLiteral("reference")).String(graph.roots.at(i));
        writer.EndObject();
    }
    writer.EndArray();
}

// One entry for each computed reference, in graph order and not grouped by target as
// WriteFindings() does. Only graph.resources is walked, so computed references in graph.sources do
// not appear here.
void WriteComputed(JsonWriter& writer, const Graph& graph)
{
    writer.BeginArray();
    for (const Resource& resource : graph.resources) {
        for (const Edge& edge : resource.edges) {
            if (edge.outcome == Outcome::Computed)
                WriteSite(writer, resource, edge, true);
        }
    }
    writer.EndArray();
}

void WriteSummary(JsonWriter& writer, const ReportContent& content, bool withOrphans)
{
    const Graph& graph = content.graph;
    // The numbers come from three places: sizes from the graph, outcomes of references from
    // Count(), and severities from TallyOf() over the findings. "missing" and "errors" are thus
    // counted separately and need not be equal.
    const Counts counts = Count(graph);
    // The findings of each severity, as the run's last line counts them.
    const Tally tally = TallyOf(content.findings);
    writer.BeginObject();
    writer.Key(QStringLiteral("bundledBytes")).Integer(graph.bundledBytes);
    writer.Key(QStringLiteral("bytes")).Integer(graph.bytes);
    writer.Key(QStringLiteral("computed")).Integer(counts.computed);
    writer.Key(QStringLiteral("errors")).Integer(tally.errors);
    writer.Key(QStringLiteral("external")).Integer(counts.external);
    writer.Key(QStringLiteral("invalid")).Integer(counts.invalid);
    writer.Key(QStringLiteral("milliseconds")).Integer(content.milliseconds);
    writer.Key(QStringLiteral("missing")).Integer(counts.missing);
    writer.Key(QStringLiteral("missingReferences")).Integer(counts.missingReferences);
    writer.Key(QStringLiteral("notes")).Integer(tally.notes);
    // Left out when orphans are not asked for, so that a reader can tell that case from a count of
    // 0.
    if (withOrphans)
        writer.Key(QStringLiteral("orphans")).Integer(content.orphans.size());
    writer.Key(QStringLiteral("resources")).Integer(graph.resources.size());
    writer.Key(QStringLiteral("roots")).Integer(graph.roots.size());
    writer.Key(QStringLiteral("unverified")).Integer(counts.unverified);
    writer.Key(QStringLiteral("warnings")).Integer(tally.warnings);
    writer.EndObject();
}

// The graph of quoted URLs: each resource with the URLs that it quotes.
void WriteQuotedJsonDocument(
    const ReportContent& content, bool withOrphans, JsonWriter& writer, JsonMembers members)
{
    const Graph& graph = content.graph;
    const QStringList& orphans = content.orphans;
    // Each callback runs inside WriteObject(), just after its key was written, and must write
    // exactly one value: with none, the next Key() would fail its assertion. The callbacks hold
    // references to locals and parameters of this function, which is sound because WriteObject()
    // is called before it returns.
    members.insert(QStringLiteral("roots"), [&](JsonWriter& w) { WriteRoots(w, graph); });
    members.insert(QStringLiteral("resources"), [&](JsonWriter& w) {
        w.BeginArray();
        for (const Resource& resource : graph.resources) {
            w.BeginObject();
            w.Key(QStringLiteral("path")).String(resource.path);
            // In this form a reference is only a string, with no line, kind or outcome, so the
            // entries are written here and not through WriteResource().
            w.Key(QStringLiteral("references")).Strings(resource.references);
            w.Key(QStringLiteral("searched")).Bool(resource.searched);
            w.Key(QStringLiteral("size")).Integer(resource.size);
            WriteStoredSize(w, resource);
            w.EndObject();
        }
        w.EndArray();
    });
    members.insert(QStringLiteral("missing"), [&](JsonWriter& w) {
        w.BeginArray();
        // The graph already holds its missing references grouped, each with the list of those that
        // quote it, so no regrouping as in WriteFindings() is needed. Failed roots are not added
        // here; "roots" shows them with "loaded" false.
        for (auto it = graph.missing.constBegin(); it != graph.missing.constEnd(); ++it) {
            w.BeginObject();
            w.Key(QStringLiteral("from")).Strings(it.value());
            w.Key(QStringLiteral("reference")).String(it.key());
            w.EndObject();
        }
        w.EndArray();
    });
    members.insert(QStringLiteral("summary"), [&](JsonWriter& w) {
        const Counts counts = Count(graph);
        const Tally tally = TallyOf(content.findings);
        w.BeginObject();
        w.Key(QStringLiteral("bundledBytes")).Integer(graph.bundledBytes);
        w.Key(QStringLiteral("bytes")).Integer(graph.bytes);
        w.Key(QStringLiteral("errors")).Integer(tally.errors);
        w.Key(QStringLiteral("milliseconds")).Integer(content.milliseconds);
        w.Key(QStringLiteral("missing")).Integer(counts.missing);
        w.Key(QStringLiteral("missingReferences")).Integer(counts.missingReferences);
        w.Key(QStringLiteral("notes")).Integer(tally.notes);
        w.Key(QStringLiteral("resources")).Integer(graph.resources.size());
        w.Key(QStringLiteral("roots")).Integer(graph.roots.size());
        w.Key(QStringLiteral("warnings")).Integer(tally.warnings);
        w.EndObject();
    });
    members.insert(
        QStringLiteral("findings"), [&](JsonWriter& w) { WriteFindingsJson(w, content.findings); });
    // With orphans asked for but none found, the member is an empty array; when they are not asked
    // for, it is absent.
    if (withOrphans)
        members.insert(QStringLiteral("orphans"), [&](JsonWriter& w) { w.Strings(orphans); });
    WriteObject(writer, members);
}

// A detailed graph: each reference with its kind, place and outcome, and the problems by outcome.
void WriteDetailedJsonDocument(
    const ReportContent& content, bool withOrphans, JsonWriter& writer, JsonMembers members)
{
    const Graph& graph = content.graph;
    const QStringList& orphans = content.orphans;
    // Looks up a hint by the text of the reference. If two diagnostics share a reference, the
    // later one replaces the hint of the earlier. WriteFindings() takes this map for each outcome
    // but reads it only for the missing ones; unverified hints come from the graph.
    QHash<QString, QString> hints;
    for (const Diagnostic& diagnostic : graph.diagnostics)
        hints.insert(diagnostic.reference, diagnostic.hint);
    members.insert(QStringLiteral("roots"), [&](JsonWriter& w) { WriteRoots(w, graph); });
    members.insert(QStringLiteral("resources"), [&](JsonWriter& w) {
        w.BeginArray();
        for (const Resource& resource : graph.resources)
            WriteResource(w, resource);
        w.EndArray();
    });
    members.insert(QStringLiteral("missing"),
        [&](JsonWriter& w) { WriteFindings(w, graph, Outcome::Missing, hints); });
    members.insert(QStringLiteral("invalid"),
        [&](JsonWriter& w) { WriteFindings(w, graph, Outcome::Invalid, hints); });
    members.insert(QStringLiteral("unverified"),
        [&](JsonWriter& w) { WriteFindings(w, graph, Outcome::Unverified, hints); });
    // Computed paths have their own writer because each place needs its pattern and matches, which
    // the entries grouped by target do not carry.
    members.insert(QStringLiteral("computed"), [&](JsonWriter& w) { WriteComputed(w, graph); });
    members.insert(
        QStringLiteral("summary"), [&](JsonWriter& w) { WriteSummary(w, content, withOrphans); });
    members.insert(
        QStringLiteral("findings"), [&](JsonWriter& w) { WriteFindingsJson(w, content.findings); });
    if (withOrphans)
        members.insert(QStringLiteral("orphans"), [&](JsonWriter& w) { w.Strings(orphans); });
    WriteObject(writer, members);
}

// Each executable's bundle, beside the union that the rest of the document holds.
void WriteTargets(JsonWriter& w, const Graph& graph)
{
    w.BeginArray();
    // The numbers were worked out for each target beforehand and are only copied here.
    for (const TargetSummary& target : graph.targets) {
        w.BeginObject();
        w.Key(QStringLiteral("build")).String(ShownPath(target.script));
        w.Key(QStringLiteral("bundledBytes")).Integer(target.bundledBytes);
        w.Key(QStringLiteral("bytes")).Integer(target.bytes);
        w.Key(QStringLiteral("computed")).Integer(target.computed);
        w.Key(QStringLiteral("errors")).Integer(target.errors);
        w.Key(QStringLiteral("files")).Strings(target.files);
        w.Key(QStringLiteral("missing")).Integer(target.missing);
        w.Key(QStringLiteral("missingReferences")).Integer(target.missingReferences);
        w.Key(QStringLiteral("name")).String(target.name);
        // Taken from the same list that "unused" writes below, so the count and the list cannot
        // disagree.
        w.Key(QStringLiteral("orphans")).Integer(target.unused.size());
        w.Key(QStringLiteral("resources")).Integer(target.resources);
        w.Key(QStringLiteral("roots")).Strings(target.roots);
        w.Key(QStringLiteral("unused")).Strings(target.unused);
        w.Key(QStringLiteral("unverified")).Integer(target.unverified);
        w.Key(QStringLiteral("warnings")).Integer(target.warnings);
        w.EndObject();
    }
    w.EndArray();
}

} // namespace

void WriteFindingsJson(JsonWriter& writer, const QVector<Finding>& findings)
{
    writer.BeginArray();
    for (const Finding& finding : findings) {
        writer.BeginObject();
        // A line of 0 or less means that the finding has no place in the text, and a column means
        // nothing without its line, so both keys depend on the line.
        if (finding.line > 0)
            writer.Key(QStringLiteral("column")).Integer(finding.column);
        if (!finding.details.isEmpty())
            writer.Key(QStringLiteral("details")).Strings(finding.details);
        if (!finding.file.isEmpty())
            writer.Key(QStringLiteral("file")).String(finding.file);
        writer.Key(QStringLiteral("fingerprint")).String(finding.fingerprint);
        writer.Key(QStringLiteral("level")).String(finding.level);
        if (finding.line > 0)
            writer.Key(QStringLiteral("line")).Integer(finding.line);
        writer.Key(QStringLiteral("message")).String(finding.message);
        if (!finding.notes.isEmpty()) {
            writer.Key(QStringLiteral("notes")).BeginArray();
            for (const FindingNote& note : finding.notes) {
                writer.BeginObject();
                // A note is tested by its own line, not by the finding's: a finding without a line
                // can have notes with one, and the reverse.
                if (note.line > 0)
                    writer.Key(QStringLiteral("column")).Integer(note.column);
                if (note.line > 0)
                    writer.Key(QStringLiteral("line")).Integer(note.line);
                writer.Key(QStringLiteral("message")).String(note.message);
                writer.Key(QStringLiteral("path")).String(note.path);
                writer.EndObject();
            }
            writer.EndArray();
        }
        writer.Key(QStringLiteral("path")).String(finding.path);
        if (!finding.related.isEmpty())
            writer.Key(QStringLiteral("related")).Strings(finding.related);
        writer.Key(QStringLiteral("rule")).String(finding.rule);
        writer.EndObject();
    }
    writer.EndArray();
}

// Takes the members by value, so that a caller can add its own and use its map again: WriteHtml()
// calls this a second time with "compare" added. It does not finish the writer; that is left to
// the caller, which either reads the bytes or calls Finish().
void WriteJsonDocument(
    const ReportContent& content, bool withOrphans, JsonWriter& writer, JsonMembers members)
{
    if (!content.graph.targets.isEmpty())
        members.insert(
            QStringLiteral("targets"), [&](JsonWriter& w) { WriteTargets(w, content.graph); });
    // The map is moved, so nothing may be inserted after this point; "targets" has to be added
    // before.
    if (content.graph.detailed)
        WriteDetailedJsonDocument(content, withOrphans, writer, std::move(members));
    else
        WriteQuotedJsonDocument(content, withOrphans, writer, std::move(members));
}

QStringList WriteJson(
    const ReportContent& content, const OutputSettings& settings, QTextStream& out)
{
    JsonWriter writer(out, JsonWriter::Layout::Indented);
    WriteJsonDocument(content, settings.orphans, writer);
    // The writer hands its buffer on only once it has reached 64 KiB, so without this call a small
    // report would never reach the stream, and a larger one could lose its end. A failed write
    // shows in the status of the stream, not in the returned list, which is empty in either case.
    writer.Finish();
    return {};
}

} // namespace Orvanta::Tessary::Tool
