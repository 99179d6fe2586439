/*
 * Checks the project in each workspace folder and keeps the results so that questions about a
 * single file can be answered. Read builds the state anew: CheckFolder gives the checked bundles
 * and the findings, which are then indexed by the canonical path that Key makes, so that paths
 * through a link meet in one entry. Recheck and LinksOf judge a text that need not be on disk
 * against the kept bundles, without another project check. Recheck leaves the stored findings
 * alone; Replace is what changes them between two readings.
 */
#include "lsp/workspace.h"

#include "cli/config.h"
#include "cli/projects.h"
#include "cli/settings.h"
#include "cli/targets.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSet>

namespace Orvanta::Tessary::Tool {

namespace {

// The texts that the walk reads itself; a project's C++ is read by the project's discovery.
bool WalkReads(const QString& file)
{
    // The answer also picks the way a text is rechecked: these go through urlOf and CheckText,
    // others through codeOf and CheckCodeText. qmldir has no suffix, so its whole name is
    // compared.
    static const QStringList suffixes { QStringLiteral("qml"), QStringLiteral("js"),
        QStringLiteral("mjs"), QStringLiteral("html"), QStringLiteral("htm"), QStringLiteral("css"),
        QStringLiteral("qss") };
    const QFileInfo info(file);
    return suffixes.contains(info.suffix().toLower()) || info.fileName() == QLatin1String("qmldir");
}

// One folder through the stages that `tessary --project` runs, as tool.cpp runs them, with the
// project's own tessary.json: each executable's bundle when several bundle resources, else one.
bool CheckFolder(const QString& folder, std::vector<std::unique_ptr<Checked>>& checkedBundles,
    QVector<ProjectFindings>& parts, QVector<Finding>& findings, QStringList& codeFiles,
    QString& error)
{
    Options options;
    options.projects = QStringList { folder };
    const QString config = QDir(folder).filePath(QStringLiteral("tessary.json"));
    if (QFileInfo::exists(config))
        options.team.configFile = config;
    ConfigSettings configSettings;
    if (!ReadConfig(options.team.configFile, configSettings, error))
        return false;
    RunSettings settings = Merge(options, configSettings);
    if (!CheckOptions(options, settings, error))
        return false;
    ProjectFindings project;
    if (!DiscoverProjects(settings.projects, settings.buildDirs, settings.inputs.confinementFolder,
            project, error, options.build))
        return false;
    // Handed out as soon as discovery has succeeded, so that ReadsCode knows these files even if a
    // later stage fails, and saving one of them reads the workspace again.
    codeFiles = project.codeFiles;
    QVector<int> targets = Bundling(project, Executables(project));
    // A single bundling target needs no bundle of its own; the empty list selects the check of the
    // whole project below.
    if (targets.size() < 2)
        targets.clear();
    QVector<RunSettings> perTarget;
    if (!AddProjectOfTargets(settings, project, targets, perTarget, error)) {
        // The error goes to the caller, but what is known of the inputs is still returned as
        // findings, so that the editor can mark the places.
        findings = InputFindings(project, {}, settings.checks.ignores);
        return false;
    }
    QElapsedTimer timer;
    if (targets.isEmpty()) {
        auto checked = std::make_unique<Checked>();
        if (!CheckBundle(options, settings, project, true, timer, *checked, error)) {
            findings = InputFindings(project, checked->notes, settings.checks.ignores);
            return false;
        }
        findings = FindingsOf(checked->graph);
        // The bundle and its part are added together because Read pairs the two lists by index.
        checkedBundles.push_back(std::move(checked));
        parts.append(project);
        return true;
    }
    Checked all;
    if (!CheckTargets(
            options, perTarget, project, targets, true, timer, all, error, &checkedBundles)) {
        findings = InputFindings(project, all.notes, settings.checks.ignores);
        return false;
    }
    // The inputs are put into the graph first, as InputFindingsOf takes the findings from it.
    all.graph.inputs = InputFindings(project, all.notes, settings.checks.ignores);
    // One part for each target, in the order of targets, which has to be the order of the bundles
    // for Read to pair them.
    for (const int index : std::as_const(targets))
        parts.append(FindingsOfTarget(project, index));
    findings = InputFindingsOf(all.graph) + all.own;
    return true;
}

} // namespace

// canonicalFilePath is empty for a file that does not exist, so a new or deleted file is named by
// its cleaned absolute path. Links are not resolved in that case, so such a path can get another
// key once the file exists.
QString Workspace::Key(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

QString FileOfFinding(const Finding& finding)
{
    // path steps in when file is empty. If what is left is a resource address or nothing, the
    // finding belongs to no disk file and the answer is empty.
    const QString& shown = finding.file.isEmpty() ? finding.path : finding.file;
    if (shown.isEmpty() || shown.startsWith(QLatin1String("qrc:"))
        || shown.startsWith(QLatin1String(":/")))
        return QString();
    return Workspace::Key(shown);
}

void Workspace::Read(const QStringList& folders, QStringList& problems)
{
    // The folders add to these, so they are emptied first; a folder that is no longer listed then
    // leaves nothing behind.
    bundles.clear();
    byFile.clear();
    code.clear();
    for (const QString& folder : folders) {
        std::vector<std::unique_ptr<Checked>> checked;
        QVector<ProjectFindings> parts;
        QVector<Finding> findings;
        QStringList codeFiles;
        QString error;
        // A failed folder does not stop the others, and whatever CheckFolder filled in before it
        // failed is still kept below.
        if (!CheckFolder(folder, checked, parts, findings, codeFiles, error))
            problems.append(QStringLiteral("%1: %2").arg(folder, error));
        for (const QString& file : std::as_const(codeFiles))
            code.insert(Key(file));
        Keep(findings);
        for (std::size_t i = 0; i < checked.size(); ++i) {
            auto bundle = std::make_unique<Bundle>();
            bundle->checked = std::move(checked.at(i));
            bundle->project = parts.value(int(i));
            // The value is the path as the project spells it, which is what CheckCodeText is
            // given; the canonical key is for finding it.
            for (const QString& file : std::as_const(bundle->project.codeFiles))
                bundle->codeOf.insert(Key(file), file);
            const DiskResources& disk = bundle->checked->inputs.disk;
            // Turns the disk's map around, so that an open file leads to the address it is bundled
            // under.
            for (const QString& url : disk.Urls())
                bundle->urlOf.insert(Key(disk.FileOf(url)), url);
            bundles.push_back(std::move(bundle));
        }
    }
}

void Workspace::Keep(const QVector<Finding>& findings)
{
    for (const Finding& finding : findings) {
        // What is said of a whole folder, such as the project's, is no document's.
        const QString file = FileOfFinding(finding);
        if (!file.isEmpty() && !QFileInfo(file).isDir())
            byFile[file].append(finding);
    }
}

bool Workspace::Recheck(const QString& file, const QByteArray& text, QVector<Finding>& findings)
{
    const QString key = Key(file);
    const bool walked = WalkReads(key);
    bool held = false;
    QVector<Finding> found;
    for (const auto& bundle : bundles) {
        // Two bundles that share a file judge it alike, and say so once.
        if (walked) {
            const auto url = bundle->urlOf.constFind(key);
            if (url == bundle->urlOf.constEnd())
                continue;
            held = true;
            AddFindings(found, FindingsOf(CheckText(*bundle->checked, *url, text)));
        } else {
            const auto code = bundle->codeOf.constFind(key);
            if (code == bundle->codeOf.constEnd())
                continue;
            held = true;
            AddFindings(
                found, FindingsOf(CheckCodeText(*bundle->checked, bundle->project, *code, text)));
        }
    }
    // held decides, not whether anything was found: a text without faults gives no findings but
    // must answer true, or its old diagnostics would stay.
    if (!held)
        return false;
    // What the inputs and the checks said of the file stays until they are read again; only
    // the references are the text's.
    static const QStringList ofReferences { QStringLiteral("missing"), QStringLiteral("case"),
        QStringLiteral("invalid"), QStringLiteral("unverified"), QStringLiteral("computed"),
        QStringLiteral("not-built") };
    findings.clear();
    // If the record has a missing and a finding of a rule not listed above, and the new text mends
    // the reference, the first is dropped and the second stays.
    const QVector<Finding> before = byFile.value(key);
    for (const Finding& finding : before) {
        if (!ofReferences.contains(finding.rule))
            findings.append(finding);
    }
    findings += found;
    return true;
}

QVector<Link> Workspace::LinksOf(const QString& file, const QByteArray& text)
{
    QVector<Link> links;
    const QString key = Key(file);
    // Code gets no links, as the bundles' addresses cover the walked texts.
    if (!WalkReads(key))
        return links;
    // Holds places such as 12:5, so that a file shared by two bundles gives one link there, from
    // the first bundle that has a target for it.
    QSet<QString> seen;
    for (const auto& bundle : bundles) {
        const auto url = bundle->urlOf.constFind(key);
        if (url == bundle->urlOf.constEnd())
            continue;
        const Graph graph = CheckText(*bundle->checked, *url, text);
        for (const Resource& resource : graph.resources) {
            for (const Edge& edge : resource.edges) {
                // A link needs a target that exists and a place in the text, and a line of 0 or
                // less gives no place.
                if (edge.outcome != Outcome::Found || edge.line <= 0)
                    continue;
                const QString target = bundle->checked->inputs.disk.FileOf(edge.target);
                const QString place = QStringLiteral("%1:%2").arg(edge.line).arg(edge.column);
                // A target without a disk file is passed over before the place is marked as seen,
                // so a later bundle can still supply the link.
                if (target.isEmpty() || seen.contains(place))
                    continue;
                seen.insert(place);
                links.append({ edge.line, edge.column, edge.text, edge.target, target });
            }
        }
    }
    return links;
}

void Workspace::Replace(const QString& file, const QVector<Finding>& findings)
{
    // The former list is replaced whole, so findings must be complete, as Recheck returns them
    // with the kept rules included.
    byFile.insert(Key(file), findings);
}

bool Workspace::ReadsCode(const QString& file) const
{
    // This asks the projects' whole lists and not the bundles, so it also holds for a folder whose
    // check failed after discovery.
    return code.contains(Key(file));
}

QStringList Workspace::UrlsOf(const QString& file) const
{
    QStringList urls;
    const QString key = Key(file);
    for (const auto& bundle : bundles) {
        const QString url = bundle->urlOf.value(key);
        if (!url.isEmpty() && !urls.contains(url))
            urls.append(url);
    }
    return urls;
}

QString Workspace::FileOf(const QString& url) const
{
    // Bundles may use one address for different files; the first that has it on disk, in the order
    // the folders were read, decides.
    for (const auto& bundle : bundles) {
        const QString file = bundle->checked->inputs.disk.FileOf(url);
        if (!file.isEmpty())
            return file;
    }
    return QString();
}

QStringList Workspace::Urls() const
{
    QSet<QString> all;
    for (const auto& bundle : bundles) {
        for (const QString& url : bundle->checked->inputs.disk.Urls())
            all.insert(url);
    }
    // The set drops addresses that several bundles share but has no fixed order, so the list is
    // sorted to come out the same each time.
    QStringList urls(all.cbegin(), all.cend());
    urls.sort();
    return urls;
}

} // namespace Orvanta::Tessary::Tool
