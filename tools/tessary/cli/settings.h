#ifndef TESSARY_TOOL_CLI_SETTINGS_H
#define TESSARY_TOOL_CLI_SETTINGS_H

// What one run works from, where the command line, the config and a project meet. Each source is
// read on its own: cli/options.h, cli/config.h, cli/projects.h.

#include "checks/checksettings.h"
#include "cli/config.h"
#include "cli/options.h"
#include "cli/projects.h"
#include "inputs/inputset.h"

#include <QStringList>

namespace Orvanta::Tessary::Tool {

struct RunSettings {
    InputSettings inputs;
    QStringList projects; // source trees of qmake or CMake projects
    QStringList buildDirs; // configured CMake builds
    QStringList roots;
    QStringList diskRoots; // what a project's code runs from disk; walked with the roots
    QStringList usedGlobs;
    QStringList servedFolders; // the folders whose pages a web server of the application serves
    QStringList importPaths;
    SearchPaths searchPaths; // QDir's, which style sheets' url()s are looked for through
    QStringList qmltypesFolders;
    QStringList externals;
    QStringList scanGlobs;
    CheckSettings checks;
};

/**
 * The command line's settings, with what it leaves unset taken from @p config: an option given on
 * the command line wins over the config's, a list whole.
 */
RunSettings Merge(const Options& options, const ConfigSettings& config);

/**
 * Adds what a discovered project found to @p settings: its folder as the confinement folder when
 * none is given, the folders that its inputs may read under, its .qrc files (each read once), and
 * what its code uses.
 */
void AddProject(RunSettings& settings, const ProjectSettings& project);

/**
 * Adds what @p project found to @p settings, as AddProject() does, and makes each of @p targets'
 * settings in @p perTarget: what was given, with that target's own part of the project. False
 * with @p error, as LeavesRoots() says it, when the settings leave nothing to walk.
 */
bool AddProjectOfTargets(RunSettings& settings, const ProjectFindings& project,
    const QVector<int>& targets, QVector<RunSettings>& perTarget, QString& error);

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_CLI_SETTINGS_H
