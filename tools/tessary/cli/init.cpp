/*
 * Turns a project into a starting config: it picks the folder, refuses to replace a file unasked,
 * runs the discovery, and sorts what the code refers to into roots and used resources. Then it
 * takes one of two ways. When build scripts or a build supply the resources, the config holds the
 * command line's values and names the project; otherwise it holds a snapshot of the findings. The
 * Config helpers rewrite paths for the config's folder, Put() leaves empty settings out, and
 * Write() saves and prints the result.
 */
#include "cli/init.h"

#include "cli/config.h"
#include "cli/diagnostics.h"
#include "cli/exitstatus.h"
#include "cli/projects.h"
#include "util/glob.h"
#include "util/pathvalue.h"
#include "util/text.h"
#include "util/verifiedfile.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace Orvanta::Tessary::Tool {

namespace {

// A path as the config writes it: relative to the config's folder when it lies under it, so that
// the config holds in every checkout, and absolute otherwise.
QString ConfigPath(const QDir& folder, const QString& path)
{
    // Command-line paths count from the working folder, so the path is made absolute there before
    // it is measured from the config's folder. With the config in /p, /p/res/a.qrc becomes
    // res/a.qrc, while /q/a.qrc measures ../q/a.qrc and stays absolute.
    const QString absolute = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    const QString relative = folder.relativeFilePath(absolute);
    // The parent folder itself comes out as a bare .. without a slash, which the test for ../
    // below would miss.
    if (relative == QLatin1String(".."))
        return absolute;
    return relative.startsWith(QLatin1String("../")) ? absolute : relative;
}

QStringList ConfigPaths(const QDir& folder, const QStringList& paths)
{
    QStringList written;
    for (const QString& path : paths)
        written.append(ConfigPath(folder, path));
    return written;
}

// FOLDER=PREFIX keeps its prefix, as the config reads it back.
QStringList ConfigFolders(const QDir& folder, const QStringList& folders)
{
    QStringList written;
    for (const QString& argument : folders) {
        const PathValue split = SplitPathValue(argument);
        written.append(split.hasValue
                ? ConfigPath(folder, split.path) + QLatin1Char('=') + split.value
                : ConfigPath(folder, argument));
    }
    return written;
}

// A root or an import path is a resource when it has a scheme or starts with ":/".
QStringList ConfigLocations(const QDir& folder, const QStringList& locations)
{
    // Anything with a colon is written as it stands, since turning qrc:/Main.qml into a disk path
    // would ruin it.
    QStringList written;
    for (const QString& location : locations)
        written.append(
            location.contains(QLatin1Char(':')) ? location : ConfigPath(folder, location));
    return written;
}

// Sorted and each once, so that a config made again differs from the old one only where the
// project did.
void Put(QJsonObject& config, const char* key, QStringList values)
{
    // The list came by value, so sorting it leaves the caller's order alone.
    values.sort();
    values.removeDuplicates();
    // An empty list writes no key, which RunInit() relies on when it asks whether the config has
    // an input.
    if (!values.isEmpty())
        config.insert(QLatin1String(key), QJsonArray::fromStringList(values));
}

void Put(QJsonObject& config, const char* key, const QString& value)
{
    // Callers pass an empty string for a path that was not given, because ConfigPath() would turn
    // it into the working folder.
    if (!value.isEmpty())
        config.insert(QLatin1String(key), value);
}

QString Shown(const QString& path)
{
    return Printable(QDir::current().relativeFilePath(path));
}

int Write(const QString& fileName, const QJsonObject& config, QTextStream& out, QTextStream& err)
{
    const QByteArray json = QJsonDocument(config).toJson(QJsonDocument::Indented);
    QString reason;
    // The file is written before anything goes to out, so a failed write prints no config.
    if (!WriteVerifiedFile(fileName, json, reason)) {
        err << "tessary: cannot write '" << Shown(fileName) << "': " << reason << '\n';
        return Failure;
    }
    out << QString::fromUtf8(json);
    out.flush();
    err << "tessary: wrote " << Shown(fileName) << '\n';
    return Success;
}

} // namespace

int RunInit(const Options& options, QTextStream& out, QTextStream& err)
{
    const QStringList projects
        = options.projects.isEmpty() ? QStringList { QDir::currentPath() } : options.projects;
    const QDir folder(QFileInfo(projects.constFirst()).absoluteFilePath());
    if (!folder.exists()) {
        err << "tessary: cannot init: no folder '" << Printable(projects.constFirst()) << "'\n";
        return Failure;
    }
    const QString fileName = folder.filePath(ConfigFileName());
    // Asked before the discovery, so that a refused run does no needless reading.
    if (QFileInfo::exists(fileName) && !options.force) {
        err << "tessary: " << Shown(fileName)
            << " exists already; nothing written (--force overwrites it)\n";
        return Failure;
    }

    // What the command line gives is kept as it is; discovery only adds to it.
    ProjectFindings findings;
    QString error;
    if (!DiscoverProjects(
            projects, options.buildDirs, options.inputs.confinementFolder, findings, error)) {
        err << "tessary: cannot init: " << error << '\n';
        return Failure;
    }
    Diagnostics(err).Project(findings, options.verbose);
    const ProjectSettings project = SettingsOf(findings);
    if (!LeavesRoots(
            options.roots, options.usedGlobs + project.usedGlobs, projects, findings, error)) {
        err << "tessary: cannot init: " << error << '\n';
        return Failure;
    }
    // --root wins over the root that the discovery gives. The way for build scripts below does not
    // use this merged value: it writes a root only when the command line gave one.
    const QString confinementFolder = options.inputs.confinementFolder.isEmpty()
        ? project.confinementFolder
        : options.inputs.confinementFolder;
    QStringList roots = options.roots;
    QStringList used = options.usedGlobs + findings.usedGlobs;
    // Two passes, because one URL may be loaded at one place in the code and only mentioned at
    // another. The first collects what is loaded anywhere, so that qrc:/A.qml, mentioned first and
    // loaded later, lands in roots and not in used as well. A single pass would put it in both.
    QSet<QString> loaded;
    for (const CodeReference& reference : std::as_const(findings.references)) {
        if (reference.loaded)
            loaded.insert(reference.url);
    }
    for (const CodeReference& reference : std::as_const(findings.references)) {
        if (reference.loaded)
            roots.append(reference.url);
        else if (!loaded.contains(reference.url))
            used.append(EscapedWildcard(reference.url));
    }

    // Resources that the build scripts list, or that a configured build generated, are best found
    // again on every run: the config names the project, and its build, rather than a snapshot.
    const bool fromScripts = !findings.listed.isEmpty() || !findings.buildDirs.isEmpty();
    if (fromScripts) {
        // Beside the project and its build folders, only values from the command line go in. The
        // roots and used lists gathered above are left out, since the next run's discovery
        // supplies them.
        QJsonObject config;
        Put(config, "rcc", ConfigFolders(folder, options.inputs.rccFiles));
        Put(config, "qrc", ConfigPaths(folder, options.inputs.qrcFiles));
        Put(config, "dir", ConfigFolders(folder, options.inputs.dirs));
        Put(config, "project", ConfigPaths(folder, projects));
        Put(config, "buildDir", ConfigPaths(folder, findings.buildDirs));
        Put(config, "root",
            options.inputs.confinementFolder.isEmpty()
                ? QString()
                : ConfigPath(folder, options.inputs.confinementFolder));
        Put(config, "roots", ConfigLocations(folder, options.roots));
        Put(config, "importPaths", ConfigLocations(folder, options.importPaths));
        Put(config, "used", options.usedGlobs);
        Put(config, "external", options.externals);
        Put(config, "scan", options.scanGlobs);
        Put(config, "baseline",
            options.checks.baselineFile.isEmpty()
                ? QString()
                : ConfigPath(folder, options.checks.baselineFile));
        err << "tessary: note: the project's resources come from its build scripts, so the "
               "config names the project"
            << (findings.buildDirs.isEmpty() ? "" : " and its build")
            << ", and each run finds them again\n";
        return Write(fileName, config, out, err);
    }

    QJsonObject config;
    Put(config, "rcc", ConfigFolders(folder, options.inputs.rccFiles));
    Put(config, "qrc",
        ConfigPaths(
            folder, options.inputs.qrcFiles + findings.qrcFiles + findings.generatedQrcFiles));
    Put(config, "dir", ConfigFolders(folder, options.inputs.dirs));
    Put(config, "root",
        confinementFolder.isEmpty() ? QString() : ConfigPath(folder, confinementFolder));
    // Here the merged roots and used lists are written, as this config does not name the project
    // and a later run could not discover them from it.
    Put(config, "roots", ConfigLocations(folder, roots));
    Put(config, "importPaths", ConfigLocations(folder, options.importPaths));
    Put(config, "used", used);
    Put(config, "external", options.externals + findings.externals);
    Put(config, "scan", options.scanGlobs);
    Put(config, "baseline",
        options.checks.baselineFile.isEmpty() ? QString()
                                              : ConfigPath(folder, options.checks.baselineFile));

    // What a config cannot name is said, so that nobody takes the config for the whole project.
    for (const ListedResource& listed : std::as_const(findings.listed))
        err << Shown(listed.script) << ':' << listed.entry.line << ':' << listed.entry.column
            << ": warning: " << Printable(listed.entry.url)
            << " is listed without a .qrc file, which a config cannot name; left out (configure "
               "the build and give --build-dir, or list it in a .qrc)\n";
    const QString root = QDir::cleanPath(confinementFolder);
    for (const QString& inside : std::as_const(findings.insideRoots)) {
        const QString cleaned = QDir::cleanPath(inside);
        // The root itself and what lies below it pass without a warning. The slash keeps siblings
        // apart: with the root /p, /p/build passes but /pbuild is warned about. Without a root
        // there is nothing to measure against.
        if (!root.isEmpty() && cleaned != root && !cleaned.startsWith(root + QLatin1Char('/')))
            err << "tessary: warning: " << Shown(inside)
                << " lies outside the project root, which a config cannot widen; move the build "
                   "inside the project, or run with --allow-outside\n";
    }

    // With no input of its own, a config would gather the tool's example bundle instead.
    if (!config.contains(QLatin1String("rcc")) && !config.contains(QLatin1String("qrc"))
        && !config.contains(QLatin1String("dir"))) {
        // Reached when Put() wrote none of the three keys because their lists were empty. A config
        // with only roots or a baseline is refused too, before the file is touched.
        err << "tessary: cannot init: the project names no .qrc file, .rcc or folder that a "
               "config can hold; nothing written\n";
        return Failure;
    }
    return Write(fileName, config, out, err);
}

} // namespace Orvanta::Tessary::Tool
