/*
 * Turns a gathered graph into the ordered list of findings, and that list into tallies, JSON and
 * an error verdict. MatchedInputs() reconciles what the inputs said of refused entries with the
 * graph's own refusals, while WalkFindings() makes findings of failed roots and problem
 * references, taking rule and level from the table in Rules(). FindingsOf() joins both with
 * graph.checks, and InputFindingsOf() and OwnFindingsOf() give the two halves apart. The graph is
 * only read. Count() works from the graph's references and not from the findings, so lifting
 * severities leaves its numbers alone.
 */
#include "model/findings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QHash>
#include <QJsonObject>
#include <QPair>
#include <QSet>

#include <algorithm>

namespace Orvanta::Tessary::Tool {

namespace {

// The id must be one that Rules() lists, because the result of the search is dereferenced as it
// is. Renaming a rule there means renaming it in RuleFor() too.
const Rule& RuleNamed(const char* id)
{
    const QVector<Rule>& rules = Rules();
    return *std::find_if(
        rules.cbegin(), rules.cend(), [id](const Rule& rule) { return qstrcmp(rule.id, id) == 0; });
}

const Rule& RuleFor(const Edge& edge, const QString& hint)
{
    switch (edge.outcome) {
    case Outcome::Missing:
        return IsCaseSlip(edge.target, hint) ? RuleNamed("case") : RuleNamed("missing");
    case Outcome::Invalid:
        return RuleNamed("invalid");
    case Outcome::Unverified:
        return RuleNamed("unverified");
    case Outcome::NotBuilt:
        return RuleNamed("not-built");
    // Only computed references arrive here: the callers filter out found, external, ignored and
    // icon-name outcomes first.
    default:
        return RuleNamed("computed");
    }
}

// How a reference was written: its kind, and its text where that differs from what it names.
QString Written(const Edge& edge)
{
    return edge.text == edge.target || edge.text.isEmpty()
        ? edge.kind
        : QStringLiteral("%1 \"%2\"").arg(edge.kind, edge.text);
}

// The wording follows the outcome and not the rule, so a case slip still reads as missing. A
// missing "a.png" of kind url with target qrc:/a.png gives: missing 'qrc:/a.png' (url "a.png").
// With a reason in edge.off, the bracket ends in "; " and that reason.
QString Message(const Edge& edge)
{
    switch (edge.outcome) {
    case Outcome::Computed:
        return QStringLiteral("path made at run time '%1', matching %2 bundled resources")
            .arg(edge.target)
            .arg(edge.matches.size());
    case Outcome::Invalid:
        return QStringLiteral("'%1' can never be loaded: %2 (%3)")
            .arg(edge.text,
                edge.text.startsWith(QLatin1String("qrc://"), Qt::CaseInsensitive)
                    ? QStringLiteral("a qrc: URL names no host")
                    : QStringLiteral("not a valid URL"),
                edge.kind);
    default:
        return QStringLiteral("%1 '%2' (%3)")
            .arg(OutcomeName(edge.outcome), ShownPath(edge.target),
                edge.off.isEmpty() ? Written(edge)
                                   : Written(edge) + QStringLiteral("; ") + edge.off);
    }
}

// The quoted-URL gather keeps no edges: its findings are the missing references, located where
// a diagnostic was made for them.
QVector<Edge> QuotedFindings(const Graph& graph, const Resource& resource)
{
    QVector<Edge> edges;
    for (const QString& reference : resource.references) {
        if (graph.Find(reference))
            continue;
        // Text and target are the same here, so the message shows the kind alone.
        Edge edge { reference, QStringLiteral("qrc-url"), 0, 0, reference, Outcome::Missing, {} };
        for (const Diagnostic& diagnostic : graph.diagnostics) {
            if (diagnostic.from == resource.path && diagnostic.reference == reference) {
                edge.line = diagnostic.line;
                edge.column = diagnostic.column;
                break;
            }
        }
        edges.append(edge);
    }
    return edges;
}

// Works by exclusion: an outcome added to the enum is reported unless it is listed here, and
// RuleFor() would then file it under "computed".
bool Reported(Outcome outcome)
{
    return outcome != Outcome::Found && outcome != Outcome::External && outcome != Outcome::Ignored
        && outcome != Outcome::IconName;
}

// A reference's finding, at the resource or code file that makes it.
Finding EdgeFinding(const Resource& at, const QString& path, const Edge& edge, const QString& hint)
{
    const Rule& rule = RuleFor(edge, hint);
    const QString id = QLatin1String(rule.id);
    // The fingerprint is made from at.path and not from the path shown, and has no line in it. Two
    // references in one resource with the same rule, target and text therefore share a
    // fingerprint.
    Finding finding { id, QLatin1String(rule.level), Message(edge), path, edge.line, edge.column,
        FindingFingerprint(id, PortablePath(at.path), PortablePath(edge.target), edge.text), {} };
    // Left empty when the path is itself the disk file, as it is for a project's code.
    if (!at.file.isEmpty() && at.file != at.path)
        finding.file = ShownPath(at.file);
    if (!hint.isEmpty())
        finding.notes.append(
            { path, edge.line, edge.column, QStringLiteral("did you mean '%1'?").arg(hint) });
    return finding;
}

} // namespace

const QVector<Rule>& Rules()
{
    // Built once, on the first call, and never changed, so the references that RuleNamed() and
    // RuleFor() hand out stay valid. A level here is the usual one; a check may give its finding
    // another.
    static const QVector<Rule> rules {
        { "missing", "error",
            "A reference names a resource that is not bundled, or a root cannot be loaded." },
        { "case", "error", "A reference names a bundled resource with its letter case wrong." },
        { "invalid", "error", "A URL that QML can never load, such as qrc://host/x." },
        { "unverified", "warning", "A path-like string names a resource that is not bundled." },
        { "computed", "note",
            "A path made at run time; the bundled resources it may name are used." },
        { "duplicate-path", "error",
            "A resource path that several .qrc entries provide with different bytes; rcc keeps "
            "one of them. With the same bytes, a warning." },
        { "duplicate-bytes", "warning", "The same bytes are bundled under several paths." },
        { "outside", "error", "An input names a file outside the project root; it was not read." },
        { "budget", "error",
            "A file, or all that is gathered or bundled, is over its size budget." },
        { "absent", "error", "A .qrc or build file lists a file that is not there." },
        { "not-built", "note", "A file that a build step makes, and that has not been built yet." },
        { "shadowed", "warning",
            "A later input gives a resource path that an earlier one serves; the first is used. "
            "Beside a folder's file, a note." },
        { "input", "warning",
            "What rcc or the build would do otherwise with a .qrc or build file: an error where "
            "they refuse it, a note where it is only worth knowing." },
    };
    return rules;
}

bool IsCaseSlip(const QString& target, const QString& hint)
{
    // An empty hint means that no likely resource is known, which is plainly missing. Target
    // qrc:/Icons/a.png with hint qrc:/icons/a.png is a slip; with hint qrc:/img/a.png it is not.
    return !hint.isEmpty() && hint.compare(target, Qt::CaseInsensitive) == 0;
}

const QStringList& RuleIds()
{
    static const QStringList ids = [] {
        QStringList names;
        for (const Rule& rule : Rules())
            names.append(QLatin1String(rule.id));
        return names;
    }();
    return ids;
}

QString LevelOf(const QString& ruleId)
{
    for (const Rule& rule : Rules()) {
        if (ruleId == QLatin1String(rule.id))
            return QLatin1String(rule.level);
    }
    return QStringLiteral("warning");
}

QString FindingFingerprint(
    const QString& ruleId, const QString& path, const QString& target, const QString& text)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The zero byte after each part keeps the boundaries in the hash: "ab" then "c" differs from
    // "a" then "bc". The order of the parts, the separator and the cut to 32 hex digits, half of a
    // SHA-256, must all stay, or fingerprints already stored in baselines stop matching.
    for (const QString& part : { ruleId, path, target, text }) {
        hash.addData(part.toUtf8());
        hash.addData(QByteArray(1, '\0'));
    }
    return QString::fromLatin1(hash.result().toHex().left(32));
}

QString PortablePath(const QString& path)
{
    // With /w/app as the working folder, /w/app/a.qrc becomes a.qrc and /w/b.qrc becomes ../b.qrc.
    // The ".." is kept here, unlike in ShownPath(), because an absolute path would differ between
    // machines.
    return QDir::isAbsolutePath(path) ? QDir::current().relativeFilePath(path) : path;
}

QString ShownPath(const QString& path)
{
    // None of these is a disk path, and resolving one against the working folder would make a
    // false file name of it.
    if (path.isEmpty() || path.startsWith(QLatin1String("qrc:"))
        || path.startsWith(QLatin1String(":/")) || path == QLatin1String("<stdin>")
        || path == QLatin1String("-"))
        return path;
    const QDir current = QDir::current();
    const QString absolute = QDir::cleanPath(current.absoluteFilePath(path));
    const QString relative = current.relativeFilePath(absolute);
    // From /w/app, sub/../a.qml is shown as a.qml, but ../lib/b.qml as /w/lib/b.qml. Testing for
    // "../" with its slash keeps a folder named "..data" relative. The last test is for a file on
    // another Windows drive, for which Qt returns an absolute path.
    if (relative == QLatin1String("..") || relative.startsWith(QLatin1String("../"))
        || QDir::isAbsolutePath(relative))
        return absolute;
    return relative;
}

Finding InputFinding(const QString& file, int line, int column, const QString& level,
    const QString& rule, const QString& message)
{
    const QString shown = ShownPath(file);
    // The message stands in for the text and the target is empty. Rewording a message therefore
    // changes its fingerprint, while the same message on two lines of one file has a single one.
    return { rule, level, message, shown, line, column,
        FindingFingerprint(rule, PortablePath(file), QString(), message), {} };
}

namespace {

// A missing file that an input lists is said where it is listed too.
void NoteListing(const Graph& graph, const Edge& edge, Finding& finding)
{
    const auto listing = graph.absentListings.constFind(edge.target);
    if (edge.outcome == Outcome::Missing && listing != graph.absentListings.constEnd())
        finding.notes.append(*listing);
}

// The roots that could not be loaded, then each problem reference in the order of the resources
// and their text, then those of a project's code.
QVector<Finding> WalkFindings(const Graph& graph)
{
    // Keyed by the reference alone: when several diagnostics share one, the last hint serves all
    // its places. A reference without a diagnostic gets an empty hint and so falls under
    // "missing", never "case".
    QHash<QString, QString> hints;
    for (const Diagnostic& diagnostic : graph.diagnostics)
        hints.insert(diagnostic.reference, diagnostic.hint);
    QVector<Finding> findings;
    for (int i = 0; i < graph.roots.size(); ++i) {
        // A root beyond the end of rootLoaded counts as loaded.
        if (graph.rootLoaded.value(i, true))
            continue;
        const QString& root = graph.roots.at(i);
        const QString id = QStringLiteral("missing");
        findings.append(
            { id, QStringLiteral("error"), QStringLiteral("cannot load root '%1'").arg(root), root,
                0, 0, FindingFingerprint(id, root, root, QString()), {} });
    }
    for (const Resource& resource : graph.resources) {
        const QVector<Edge> edges
            = graph.detailed ? resource.edges : QuotedFindings(graph, resource);
        for (const Edge& edge : edges) {
            if (!Reported(edge.outcome))
                continue;
            // An unverified reference has its own table of hints. Its hint only adds a "did you
            // mean" note, since RuleFor() looks at hints for missing references alone.
            findings.append(EdgeFinding(resource, resource.path, edge,
                edge.outcome == Outcome::Unverified ? graph.unverifiedHints.value(edge.target)
                                                    : hints.value(edge.target)));
            // A note at another resource is shown at its disk file, as that resource's own
            // findings are.
            for (FindingNote note : edge.notes) {
                // The note is a copy, so its path can be rewritten without touching the edge. A
                // path that is no stored resource, or whose resource has no separate disk file,
                // stays as it is.
                const Resource* there = graph.Find(note.path);
                if (there && !there->file.isEmpty() && there->file != there->path)
                    note.path = ShownPath(there->file);
                findings.last().notes.append(note);
            }
            NoteListing(graph, edge, findings.last());
        }
    }
    // A project's code is no resource: its file is its place.
    for (const Resource& source : graph.sources) {
        for (const Edge& edge : source.edges) {
            // Computed and invalid references in code make no finding, although Count() includes
            // them.
            if (edge.outcome == Outcome::Missing || edge.outcome == Outcome::NotBuilt
                || edge.outcome == Outcome::Unverified) {
                // The empty hint means that a missing file named by code is always "missing" and
                // never "case".
                findings.append(EdgeFinding(source, ShownPath(source.path), edge, QString()));
                NoteListing(graph, edge, findings.last());
            }
        }
    }
    return findings;
}

// A refused entry is located in the input that names it; a folder's has no line. The input said
// so as it was read, in its own words, and that finding is given the refusal's fingerprint, which
// baselines know; one whose refusal is ignored is left out with it. A refusal that no input said
// goes to @p unsaid.
QVector<Finding> MatchedInputs(const Graph& graph, QVector<Finding>& unsaid)
{
    QVector<Finding> findings = graph.inputs;
    const QString id = QStringLiteral("outside");
    // The list keeps this length until the final resize, so an index into findings is also one
    // into matched.
    const int inputs = findings.size();
    // What the inputs said of refusals, by the place where each stands, to be taken in order.
    QHash<QPair<QString, int>, QVector<int>> saidAt;
    for (int i = 0; i < inputs; ++i) {
        if (findings.at(i).rule == id)
            saidAt[{ findings.at(i).path, findings.at(i).line }].append(i);
    }
    QHash<QPair<QString, int>, int> taken; // how many of each place's have been matched
    QVector<bool> matched(inputs, false);
    for (const Refusal& refusal : graph.refused) {
        // Made from the input and the entry, where InputFinding() uses the message, so the wording
        // of the input's remark has no part in it.
        const QString fingerprint = FindingFingerprint(id, PortablePath(refusal.input),
            PortablePath(refusal.entry), PortablePath(refusal.entry));
        const QString input = ShownPath(refusal.input);
        const QString entry = ShownPath(refusal.entry);
        const QPair<QString, int> place { refusal.line > 0 ? input : entry, refusal.line };
        const auto said = saidAt.constFind(place);
        // Each remark serves one refusal. With two remarks at a place and three refusals, the
        // first two refusals take them in order and the third goes to unsaid, as does a refusal
        // whose line is negative.
        if (refusal.line >= 0 && said != saidAt.constEnd() && taken.value(place) < said->size()) {
            const int at = said->at(taken[place]++);
            matched[at] = true;
            findings[at].fingerprint = fingerprint;
            findings[at].related = QStringList { entry };
            continue;
        }
        unsaid.append({ id, QStringLiteral("error"),
            QStringLiteral("'%1' lies outside the project root; refused")
                .arg(PortablePath(refusal.entry)),
            input, refusal.line, refusal.column, fingerprint, { entry } });
    }
    // Closes the gaps in place and keeps the order: if the second of four findings is dropped, the
    // third and fourth move up by one and the size becomes three. The test before the move avoids
    // moving an element onto itself.
    int kept = 0;
    for (int i = 0; i < findings.size(); ++i) {
        if (findings.at(i).rule == id && !matched.at(i))
            continue;
        if (kept != i)
            findings[kept] = std::move(findings[i]);
        ++kept;
    }
    findings.resize(kept);
    return findings;
}

} // namespace

QVector<Finding> FindingsOf(const Graph& graph)
{
    QVector<Finding> unsaid;
    // Must run before the sum below is formed, since it is what fills unsaid.
    const QVector<Finding> inputs = MatchedInputs(graph, unsaid);
    return inputs + WalkFindings(graph) + unsaid + graph.checks;
}

QVector<Finding> InputFindingsOf(const Graph& graph)
{
    QVector<Finding> unsaid;
    // Here the unsaid refusals directly follow the inputs' remarks, whereas FindingsOf() puts them
    // after the references.
    const QVector<Finding> inputs = MatchedInputs(graph, unsaid);
    return inputs + unsaid;
}

QVector<Finding> OwnFindingsOf(const Graph& graph)
{
    return WalkFindings(graph) + graph.checks;
}

void LiftToErrors(QVector<Finding>& findings)
{
    for (Finding& finding : findings) {
        // "not-built" is tested by rule because its level is a note, and other notes stay notes.
        // Call this before TallyOf() or HasErrors() if they are to see the raised levels.
        if (finding.level == QLatin1String("warning") || finding.rule == QLatin1String("not-built"))
            finding.level = QStringLiteral("error");
    }
}

bool HasErrors(const QVector<Finding>& findings)
{
    // An empty list has no errors.
    return std::any_of(findings.cbegin(), findings.cend(),
        [](const Finding& finding) { return finding.level == QLatin1String("error"); });
}

QJsonArray FindingsJson(const QVector<Finding>& findings)
{
    QJsonArray array;
    for (const Finding& finding : findings) {
        QJsonObject entry { { QStringLiteral("rule"), finding.rule },
            { QStringLiteral("level"), finding.level },
            { QStringLiteral("message"), finding.message },
            { QStringLiteral("path"), finding.path },
            { QStringLiteral("fingerprint"), finding.fingerprint } };
        if (!finding.file.isEmpty())
            entry.insert(QStringLiteral("file"), finding.file);
        if (finding.line > 0) {
            entry.insert(QStringLiteral("line"), finding.line);
            entry.insert(QStringLiteral("column"), finding.column);
        }
        if (!finding.related.isEmpty())
            entry.insert(QStringLiteral("related"), QJsonArray::fromStringList(finding.related));
        QJsonArray notes;
        for (const FindingNote& note : finding.notes) {
            QJsonObject object { { QStringLiteral("message"), note.message },
                { QStringLiteral("path"), note.path } };
            if (note.line > 0) {
                object.insert(QStringLiteral("line"), note.line);
                object.insert(QStringLiteral("column"), note.column);
            }
            notes.append(object);
        }
        if (!notes.isEmpty())
            entry.insert(QStringLiteral("notes"), notes);
        if (!finding.details.isEmpty())
            entry.insert(QStringLiteral("details"), QJsonArray::fromStringList(finding.details));
        array.append(entry);
    }
    return array;
}

// Any level other than error or warning counts as a note, so the three numbers add up to the
// length of the list.
Tally TallyOf(const QVector<Finding>& findings)
{
    Tally tally;
    for (const Finding& finding : findings) {
        if (finding.level == QLatin1String("error"))
            ++tally.errors;
        else if (finding.level == QLatin1String("warning"))
            ++tally.warnings;
        else
            ++tally.notes;
    }
    return tally;
}

Counts Count(const Graph& graph)
{
    Counts counts;
    QSet<QString> missing;
    QSet<QString> unverified;
    QSet<QString> external;
    // The quoted-URL gather keeps no edges: what it misses, the code's references and the roots
    // are all in graph.missing, a root with no referrer.
    if (!graph.detailed) {
        for (auto it = graph.missing.constBegin(); it != graph.missing.constEnd(); ++it) {
            missing.insert(it.key());
            // A root without a referrer has an empty list but still counts once. One entry with
            // three referrers and one with none give 2 missing and 4 missing references.
            counts.missingReferences += qMax(1, int(it.value().size()));
        }
        counts.missing = missing.size();
        return counts;
    }
    for (int i = 0; i < graph.roots.size(); ++i) {
        if (!graph.rootLoaded.value(i, true)) {
            missing.insert(graph.roots.at(i));
            ++counts.missingReferences;
        }
    }
    // Missing, unverified and external targets go through sets and count once however often they
    // are named; computed and invalid references count at every place. A file missing on two lines
    // gives 1 missing and 2 missing references. References not built yet are in none of the
    // counts.
    const auto add = [&](const Resource& resource) {
        for (const Edge& edge : resource.edges) {
            if (edge.outcome == Outcome::Missing) {
                missing.insert(edge.target);
                ++counts.missingReferences;
            } else if (edge.outcome == Outcome::Unverified) {
                unverified.insert(edge.target);
            } else if (edge.outcome == Outcome::External) {
                external.insert(edge.target);
            } else if (edge.outcome == Outcome::Computed) {
                ++counts.computed;
            } else if (edge.outcome == Outcome::Invalid) {
                ++counts.invalid;
            }
        }
    };
    for (const Resource& resource : graph.resources)
        add(resource);
    for (const Resource& source : graph.sources)
        add(source);
    // Taken only now, after roots, resources and code have all added to the sets, so a target that
    // several of them miss counts once.
    counts.missing = missing.size();
    counts.unverified = unverified.size();
    counts.external = external.size();
    return counts;
}

} // namespace Orvanta::Tessary::Tool
