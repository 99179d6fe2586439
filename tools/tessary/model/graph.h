#ifndef TESSARY_TOOL_GRAPH_H
#define TESSARY_TOOL_GRAPH_H

// What a gather found, as plain data that the checks and the writers read. The gathers that fill
// it are gather/quotedurls.h and gather/qmlwalk.h; the findings it makes, model/findings.h.

#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

namespace Orvanta::Tessary::Tool {

/** What became of one reference. */
enum class Outcome {
    Found, // the resource is there, and was walked
    Missing, // the context makes it certainly a resource, and it is not there
    Unverified, // a path-like literal that may not be a path, and is not there
    External, // outside the bundles: Qt's own resources, another scheme, a module not bundled
    Computed, // a path made at run time; its target is a pattern
    Invalid, // a URL that cannot be loaded at all, such as qrc://host/x
    NotBuilt, // listed in a .qrc, and made by a build step that has not run yet
    Ignored, // a fault that the user asked to leave out
    IconName, // a theme icon's name that no bundled theme holds: the platform's theme may hold it
};

/** The word for an outcome in every format: "found", "missing"... */
QString OutcomeName(Outcome outcome);

/** A place that a finding names beside its own, with what it says there. */
struct FindingNote {
    QString path; // as the finding's own path is written
    int line = 0;
    int column = 0;
    QString message;
};

/** One reference that a resource's text makes, and what it leads to. */
struct Edge {
    QString text; // the reference as the text gives it
    QString kind; // how it was written: "url", "import", "type", "qrc-url"...
    int line = 0; // 0 for a reference that no line makes, such as a folder's qmldir
    int column = 0;
    QString target; // the resource it names, or for a computed one its pattern
    Outcome outcome = Outcome::Found;
    QStringList matches; // for a computed one: the bundled resources that its pattern matches
    QString off {}; // for code that this build does not compile, why: "off on linux"
    // Other places that made it what it is, such as the expression of a document that made a
    // URL of the literal given to its property; a note's path is a resource's.
    QVector<FindingNote> notes = {};
};

/** One stored resource and what its text refers to. */
struct Resource {
    QString path;
    QString file; // the disk file behind it, when the input knows one
    qint64 size = 0;
    bool searched = false;
    QStringList references; // distinct targets, found or missing, sorted
    QVector<Edge> edges; // in the order of the text; empty for the quoted-URL gather
    qint64 storedSize = -1; // what a bundle stores for it, compressed or not; -1 when unknown
};

/** Where a missing reference stands in the text that makes it. */
struct Diagnostic {
    QString from;
    int line = 0;
    int column = 0;
    QString reference;
    QString text; // as written, when it differs from the reference
    QString kind;
    QString hint; // a bundled resource that the reference probably means
    bool invalid = false; // a URL that can never load, rather than an absent resource
};

/**
 * One fact that the run reports: a reference's fault, an input's, or a check's. Every diagnostic,
 * report and exit status is made from the one list of them.
 */
struct Finding {
    QString rule; // "missing", "unverified", "budget"...
    QString level; // "error", "warning" or "note"
    QString message;
    QString path; // the resource where it stands, or where its first site is
    int line = 0; // 0 when no line makes it
    int column = 0;
    QString fingerprint; // the same for the same finding when lines move
    QStringList related; // the other places it stands: every .qrc line, or every path
    QString file
        = {}; // the disk file behind path, as shown; empty when path is one or none is known
    QVector<FindingNote> notes = {}; // said after it: a hint, or each further place
    QStringList details = {}; // lines below it, such as a budget's largest contributors
};

/** An entry of an input that was not read, because it lies outside the project root. */
struct Refusal {
    QString input; // the .qrc, build script or folder that names it
    int line = 0; // 0 when the input has no lines, as a folder has none
    int column = 0;
    QString entry; // the file, as the input names it
};

/** One executable of a project, checked as a bundle of its own, as a report of several shows it. */
struct TargetSummary {
    QString name;
    QString script; // the .pro or CMakeLists.txt that makes it
    QStringList roots;
    QStringList files; // what it bundles, as qrc: URLs
    qint64 bundledBytes = -1;
    int resources = 0; // that its roots reach
    qint64 bytes = 0;
    QStringList unused; // of files, those that its roots do not reach
    int missing = 0;
    int missingReferences = 0;
    int unverified = 0;
    int computed = 0;
    int errors = 0; // of its own findings, beside what reading the project said
    int warnings = 0;
};

/** What one gather stored, who refers to whom, and what could not be loaded. */
struct Graph {
    bool detailed = false; // edges carry kinds and outcomes: the QML-aware gather
    QStringList roots;
    QVector<bool> rootLoaded;
    QVector<Resource> resources; // in the storage's order
    QHash<QString, int> indexOf; // path to its place in resources
    QMap<QString, QStringList> missing; // reference or root to the resources that refer to it
    QVector<Diagnostic> diagnostics; // at most maxDiagnostics of them
    int unlocatedMissing = 0; // missing references beyond maxDiagnostics
    qint64 bytes = 0;
    QSet<QString> possiblyUsed; // bundled resources that a computed reference may name
    // An unverified target to the one bundled resource of its name elsewhere, which it likely
    // means.
    QHash<QString, QString> unverifiedHints;
    QVector<Resource> sources; // a project's C++, Python and .ui files, and what they name
    QVector<Refusal> refused; // entries outside the project root, never read
    QVector<Finding> inputs; // what reading the inputs found, in their order
    QVector<Finding> checks; // what the checks after the gather found: duplicates, budgets
    // A file that an input lists and that is not there, to the place that lists it.
    QHash<QString, FindingNote> absentListings;
    qint64 bundledBytes = -1; // everything that the inputs bundle, reached or not; -1 if unknown
    /** When a project makes several executables, each of them; the rest of the graph is their
     * union. Empty for one bundle. */
    QVector<TargetSummary> targets;

    const Resource* Find(const QString& path) const;
};

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_GRAPH_H
