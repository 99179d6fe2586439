#ifndef TESSARY_TOOL_PROJECTINPUT_H
#define TESSARY_TOOL_PROJECTINPUT_H

// What the driver takes from a discovered project: the settings that it adds to a run. The
// discovery itself is inputs/project.h's; what it says is cli/diagnostics.h's to print.

#include "cli/options.h"
#include "inputs/project/project.h"
#include "model/graph.h"

#include <QTextStream>

namespace Orvanta::Tessary::Tool {

/** What a discovered project adds to a run's settings. */
struct ProjectSettings {
    QString confinementFolder; // the project's folder, for a run that names none
    QStringList alsoInside; // folders that the project's inputs may read under besides it
    QStringList qrcFiles; // the .qrc files that the scripts name and the builds generated
    QStringList usedGlobs; // each resource that code names, and what it names in part
    QStringList diskRoots; // QML files on disk that code runs, such as a Quick Test's
    QStringList importPaths; // resource folders that code adds to the engine's import path
    SearchPaths searchPaths; // what code gives QDir's search paths, for the style sheets' url()s
    QStringList externals;
    QStringList fetched; // folders that the build fetches before it builds
    QStringList made; // files that a step of the build writes
};

/**
 * Looks into every one of @p projects and @p buildDirs, reading nothing outside
 * @p confinementFolder when it is given, and adds what they hold to @p findings. False with
 * @p error when a folder cannot be read.
 */
bool DiscoverProjects(const QStringList& projects, const QStringList& buildDirs,
    const QString& confinementFolder, ProjectFindings& findings, QString& error,
    const BuildReading& reading = BuildReading());

/**
 * The executables among @p findings' targets, which are each checked as a bundle of their own when
 * there are several, by their index in findings.targets.
 */
QVector<int> Executables(const ProjectFindings& findings);

/**
 * Those of @p executables that bundle a resource or whose code names one: a daemon or a test
 * beside the application makes no bundle to check.
 */
QVector<int> Bundling(const ProjectFindings& findings, const QVector<int>& executables);

/**
 * What @p findings hold for the target at @p index alone: what its build attaches to it and to
 * each target of the project that it links, the code files that belong to them and what those
 * name. What is said about the project and may be read is all kept.
 */
ProjectFindings FindingsOfTarget(const ProjectFindings& findings, int index);

/** The names of @p targets, as an error lists them: "app, viewer". */
QString TargetNames(const ProjectFindings& findings, const QVector<int>& targets);

/** The settings that @p findings add to a run. */
ProjectSettings SettingsOf(const ProjectFindings& findings);

/**
 * What Qt reads from a bundle by itself, among @p bundleFiles (":/" names), as wildcards of used
 * resources: the Quick Controls configuration, qt.conf, and every icon theme (a folder of
 * ":/icons" with an index.theme), which is on QIcon's default theme search path.
 */
QStringList ImplicitlyUsed(const QStringList& bundleFiles);

/**
 * False with @p error when neither @p roots nor @p usedGlobs leave anything to walk. The error says
 * why, from what @p findings of @p projects hold: no project found there at all, or code that
 * lies outside the project root and was not read.
 */
bool LeavesRoots(const QStringList& roots, const QStringList& usedGlobs,
    const QStringList& projects, const ProjectFindings& findings, QString& error);

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_PROJECTINPUT_H
