#include "cli/settings.h"

namespace Orvanta::Tessary::Tool {

namespace {

template <typename T> void Fill(T& value, const T& fromConfig)
{
    if (value.isEmpty())
        value = fromConfig;
}

} // namespace

RunSettings Merge(const Options& options, const ConfigSettings& config)
{
    RunSettings settings;
    settings.inputs = options.inputs;
    Fill(settings.inputs.rccFiles, config.rccFiles);
    Fill(settings.inputs.qrcFiles, config.qrcFiles);
    Fill(settings.inputs.dirs, config.dirs);
    Fill(settings.inputs.confinementFolder, config.confinementFolder);
    settings.projects = options.projects;
    Fill(settings.projects, config.projects);
    settings.buildDirs = options.buildDirs;
    Fill(settings.buildDirs, config.buildDirs);
    settings.roots = options.roots;
    Fill(settings.roots, config.roots);
    settings.importPaths = options.importPaths;
    Fill(settings.importPaths, config.importPaths);
    settings.qmltypesFolders = options.qmltypesFolders;
    settings.usedGlobs = options.usedGlobs;
    Fill(settings.usedGlobs, config.usedGlobs);
    settings.externals = options.externals;
    Fill(settings.externals, config.externals);
    settings.scanGlobs = options.scanGlobs;
    Fill(settings.scanGlobs, config.scanGlobs);
    settings.checks = options.checks;
    Fill(settings.checks.baselineFile, config.checks.baselineFile);
    Fill(settings.checks.fileBudgets, config.checks.fileBudgets);
    Fill(settings.checks.ignores, config.checks.ignores);
    if (settings.checks.maxBytes == 0)
        settings.checks.maxBytes = config.checks.maxBytes;
    if (settings.checks.maxBundleBytes == 0)
        settings.checks.maxBundleBytes = config.checks.maxBundleBytes;
    return settings;
}

void AddProject(RunSettings& settings, const ProjectSettings& project)
{
    Fill(settings.inputs.confinementFolder, project.confinementFolder);
    settings.inputs.alsoInside += project.alsoInside;
    settings.inputs.qrcFiles += project.qrcFiles;
    settings.inputs.qrcFiles.removeDuplicates();
    settings.usedGlobs += project.usedGlobs;
    for (const QString& root : project.diskRoots) {
        if (!settings.diskRoots.contains(root))
            settings.diskRoots.append(root);
    }
    for (const QString& path : project.importPaths) {
        if (!settings.importPaths.contains(path))
            settings.importPaths.append(path);
    }
    MergeSearchPaths(settings.searchPaths, project.searchPaths);
    settings.externals += project.externals;
    settings.inputs.fetched += project.fetched;
    settings.inputs.made += project.made;
}

bool AddProjectOfTargets(RunSettings& settings, const ProjectFindings& project,
    const QVector<int>& targets, QVector<RunSettings>& perTarget, QString& error)
{
    const RunSettings given = settings;
    AddProject(settings, SettingsOf(project));
    if (!LeavesRoots(settings.roots + settings.diskRoots, settings.usedGlobs, settings.projects,
            project, error))
        return false;
    // Each executable's bundle is read from what was given and its own part of the project.
    for (const int index : targets) {
        RunSettings own = given;
        AddProject(own, SettingsOf(FindingsOfTarget(project, index)));
        perTarget.append(own);
    }
    return true;
}

} // namespace Orvanta::Tessary::Tool
