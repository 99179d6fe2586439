#include "cli/projects.h"

#include "inputs/project/fileapireader.h"
#include "util/confinement.h"
#include "util/glob.h"
#include "util/text.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace Orvanta::Tessary::Tool {

namespace {

// How long a configure may take: a large project's configure is a matter of seconds.
constexpr int configureMilliseconds = 5 * 60 * 1000;

// The project configured into a folder of the tool's own, which the findings keep until the run
// ends; a configure that fails is said, with CMake's first error, and the scripts are read
// instead.
QStringList Configured(const QString& project, ProjectFindings& findings)
{
    if (!QFileInfo(project + QStringLiteral("/CMakeLists.txt")).isFile()) {
        findings.notes.append({ project, 0, 0, QStringLiteral("note"),
            QStringLiteral("--configure: no CMakeLists.txt here to configure; the project's "
                           "scripts are read instead") });
        return {};
    }
    auto scratch = std::make_shared<QTemporaryDir>();
    if (!scratch->isValid()) {
        findings.notes.append({ project, 0, 0, QStringLiteral("warning"),
            QStringLiteral("--configure: cannot make a folder to configure in: %1")
                .arg(scratch->errorString()) });
        return {};
    }
    const FileApi::ConfigureResult result
        = FileApi::Configure(project, scratch->path(), configureMilliseconds);
    if (!result.ok) {
        // CMake's first error, on one line: its place and what it says, cut at its first blank
        // line, where the hints begin.
        const QString said = result.firstError.section(QStringLiteral("\n\n"), 0, 0).simplified();
        findings.notes.append({ project, 0, 0, QStringLiteral("warning"),
            QStringLiteral("--configure: CMake could not configure the project, so its scripts "
                           "are read instead; CMake said: %1")
                .arg(said) });
        return {};
    }
    findings.scratchBuilds.append(scratch);
    return { result.buildDir };
}

} // namespace

bool DiscoverProjects(const QStringList& projects, const QStringList& buildDirs,
    const QString& confinementFolder, ProjectFindings& findings, QString& error,
    const BuildReading& reading)
{
    QStringList builds = buildDirs;
    for (const QString& project : projects) {
        if (reading.configure && buildDirs.isEmpty())
            builds += Configured(project, findings);
    }
    for (const QString& project : projects) {
        // Without --root, a project may read what its work tree shares, such as ../shared.
        QString containment = confinementFolder;
        if (containment.isEmpty() && QFileInfo(project).isDir()) {
            const Confinement confinement = DefaultConfinement(project);
            containment = confinement.folder;
            if (findings.defaultRoot.isEmpty()) {
                findings.defaultRoot = confinement.folder;
                findings.defaultRootReason = Described(confinement);
            }
        }
        if (!DiscoverProject(
                project, findings, error, !builds.isEmpty(), containment, builds, reading))
            return false;
    }
    for (const QString& build : std::as_const(builds)) {
        if (!DiscoverBuild(build, findings, error))
            return false;
    }
    return true;
}

QVector<int> Executables(const ProjectFindings& findings)
{
    QVector<int> executables;
    for (int i = 0; i < findings.targets.size(); ++i) {
        if (findings.targets.at(i).executable)
            executables.append(i);
    }
    return executables;
}

QVector<int> Bundling(const ProjectFindings& findings, const QVector<int>& executables)
{
    QVector<int> bundling;
    for (const int index : executables) {
        const ProjectFindings own = FindingsOfTarget(findings, index);
        if (!own.qrcFiles.isEmpty() || !own.generatedQrcFiles.isEmpty() || !own.listed.isEmpty()
            || !own.references.isEmpty() || !own.usedGlobs.isEmpty())
            bundling.append(index);
    }
    return bundling;
}

QString TargetNames(const ProjectFindings& findings, const QVector<int>& targets)
{
    QStringList names;
    for (const int index : targets)
        names.append(findings.targets.at(index).name);
    return names.join(QStringLiteral(", "));
}

ProjectFindings FindingsOfTarget(const ProjectFindings& findings, int index)
{
    const QVector<int> chosen = LinkedTargets(findings, index);
    // A test runs its own code; the code of a library that it links runs in the applications,
    // and is judged there unless --tests asks for it here too.
    const bool ownCodeOnly = findings.targets.at(index).test && !findings.testsCheckLibraries;
    // The code that a test compiles again from an application or a library is theirs to judge,
    // with the bundle that it runs with there.
    QSet<QString> applications;
    if (ownCodeOnly) {
        for (const ProjectTarget& other : findings.targets) {
            if (!other.test) {
                for (const QString& file : other.codeFiles)
                    applications.insert(file);
            }
        }
    }
    QSet<QString> qrcs;
    QSet<QString> code;
    QSet<qsizetype> listed;
    for (const int i : std::as_const(chosen)) {
        const ProjectTarget& target = findings.targets.at(i);
        for (const QString& qrc : target.qrcFiles + target.generatedQrcFiles)
            qrcs.insert(qrc);
        if (i == index || !ownCodeOnly) {
            for (const QString& file : target.codeFiles) {
                if (!applications.contains(file))
                    code.insert(file);
            }
        }
        for (const qsizetype entry : target.listed)
            listed.insert(entry);
    }
    ProjectFindings own = findings;
    const auto keep = [](const QStringList& all, const QSet<QString>& wanted) {
        QStringList kept;
        for (const QString& item : all) {
            if (wanted.contains(item))
                kept.append(item);
        }
        return kept;
    };
    own.qrcFiles = keep(findings.qrcFiles, qrcs);
    own.generatedQrcFiles = keep(findings.generatedQrcFiles, qrcs);
    own.codeFiles = keep(findings.codeFiles, code);
    own.listed.clear();
    for (qsizetype i = 0; i < findings.listed.size(); ++i) {
        if (listed.contains(i))
            own.listed.append(findings.listed.at(i));
    }
    own.references.clear();
    own.usedGlobs.clear();
    // What the code of a target whose bundle is not known names is used, but never missing.
    const bool judged = findings.targets.at(index).unjudged.isEmpty();
    for (const CodeReference& reference : findings.references) {
        if (code.contains(reference.file) && judged)
            own.references.append(reference);
        else if (code.contains(reference.file)) {
            own.usedGlobs.append(EscapedWildcard(reference.url));
            for (const QString& alternative : reference.alternatives)
                own.usedGlobs.append(EscapedWildcard(alternative));
        }
    }
    own.servedFolders.clear();
    own.diskRoots.clear();
    for (const QString& file : std::as_const(own.codeFiles)) {
        own.usedGlobs += findings.globsByFile.value(file);
        own.diskRoots += findings.diskRootsByFile.value(file);
        for (const QString& folder : findings.servedByFile.value(file)) {
            if (!own.servedFolders.contains(folder))
                own.servedFolders.append(folder);
        }
    }
    own.targets = { findings.targets.at(index) };
    return own;
}

ProjectSettings SettingsOf(const ProjectFindings& findings)
{
    ProjectSettings settings;
    // The project folder is the confinement folder; a build's folders may be read as well.
    if (!findings.insideRoots.isEmpty())
        settings.confinementFolder = findings.insideRoots.constFirst();
    settings.alsoInside = findings.insideRoots;
    settings.qrcFiles = findings.qrcFiles + findings.generatedQrcFiles;
    QSet<QString> used;
    // Which folder of a search path holds a file is the bundle's to say (SearchedInBundle()).
    for (const CodeReference& reference : std::as_const(findings.references)) {
        if (!used.contains(reference.url)) {
            used.insert(reference.url);
            settings.usedGlobs.append(EscapedWildcard(reference.url));
        }
    }
    settings.usedGlobs += findings.usedGlobs;
    settings.diskRoots = findings.diskRoots;
    settings.importPaths = findings.importPaths;
    settings.searchPaths = findings.searchPaths;
    settings.externals = findings.externals;
    settings.fetched = findings.fetched;
    settings.made = findings.made;
    return settings;
}

QStringList ImplicitlyUsed(const QStringList& bundleFiles)
{
    QStringList used;
    for (const QString& file : bundleFiles) {
        if (file == QLatin1String(":/qtquickcontrols2.conf")
            || file == QLatin1String(":/qt/etc/qt.conf")) {
            used.append(EscapedWildcard(QStringLiteral("qrc") + file));
            continue;
        }
        const QStringList parts = file.split(QLatin1Char('/'));
        if (parts.size() == 4 && parts.at(1) == QLatin1String("icons")
            && parts.at(3) == QLatin1String("index.theme"))
            used.append(
                EscapedWildcard(QStringLiteral("qrc:/icons/") + parts.at(2) + QLatin1Char('/'))
                + QLatin1Char('*'));
    }
    return used;
}

bool LeavesRoots(const QStringList& roots, const QStringList& usedGlobs,
    const QStringList& projects, const ProjectFindings& findings, QString& error)
{
    if (!roots.isEmpty() || !usedGlobs.isEmpty())
        return true;
    const bool found = !findings.scripts.isEmpty() || !findings.qrcFiles.isEmpty()
        || !findings.generatedQrcFiles.isEmpty() || !findings.listed.isEmpty()
        || !findings.buildDirs.isEmpty();
    if (!found) {
        error = QStringLiteral("found no .pro, CMakeLists.txt or .qrc file in %1 or the folders "
                               "below (hidden folders and build trees aside), and no ROOT is "
                               "given; give the folder of a qmake or CMake project, or a bundle "
                               "(--qrc, --rcc or --dir) and the resources it loads as ROOT")
                    .arg(Printable(projects.join(QStringLiteral(", "))));
        return false;
    }
    if (!findings.outsideUnread.isEmpty()) {
        QString holding = findings.confinement;
        for (const QString& path : findings.outsideUnread)
            holding = FolderHolding(holding, path);
        QStringList unread;
        for (const QString& path : findings.outsideUnread.mid(0, 3))
            unread.append(Printable(QDir(findings.confinement).relativeFilePath(path)));
        if (findings.outsideUnread.size() > unread.size())
            unread.append(QStringLiteral("%1 more").arg(findings.outsideUnread.size() - 3));
        error = QStringLiteral("the project's code names no resource inside the project root %1, "
                               "and no ROOT is given; its code includes %2, outside that folder, "
                               "which was not read: --root %3 would hold %4, or give the "
                               "resources that the application loads as ROOT")
                    .arg(Printable(findings.confinement), unread.join(QStringLiteral(", ")),
                        Printable(holding),
                        findings.outsideUnread.size() == 1 ? QStringLiteral("it")
                                                           : QStringLiteral("them"));
        return false;
    }
    error = QStringLiteral("the project's code names no resource, and no ROOT is given; "
                           "give the resources that the application loads as ROOT");
    return false;
}

} // namespace Orvanta::Tessary::Tool
