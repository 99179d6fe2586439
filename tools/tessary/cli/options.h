#ifndef TESSARY_TOOL_OPTIONS_H
#define TESSARY_TOOL_OPTIONS_H

// What the command line asks for, read once and kept as it was given. A config and a project add
// to it in cli/settings.h; the modes that it picks are cli/modes.h's.

#include "checks/checksettings.h"
#include "inputs/inputset.h"
#include "inputs/project/project.h"

#include <QCommandLineParser>
#include <QJsonObject>
#include <QStringList>

namespace Orvanta::Tessary::Tool {

struct RunSettings;

/** What a team asks for besides the report: an explanation, a config, a comparison. */
struct TeamOptions {
    QString why; // the resource whose chain from a root to print instead of the report
    QString configFile; // the project config; empty: tessary.json, found upward
    QString compareFile; // an earlier JSON report that the HTML report is compared with
    bool init = false; // write a starting config from what the project's discovery finds
};

/** Everything that the command line asks for. */
struct Options {
    InputSettings inputs; // --rcc, --qrc, --dir, --root as the confinement folder, --allow-outside
    QStringList projects; // source trees of qmake or CMake projects
    QStringList buildDirs; // configured CMake builds
    QString target; // the one executable of the projects to check; empty: each
    BuildReading build; // --platform, --tests
    bool verbose = false;
    bool qrcUrlsOnly = false; // the library's own gather of quoted "qrc:/" URLs
    QStringList patterns;
    QStringList scanGlobs;
    QStringList usedGlobs;
    QStringList importPaths;
    QStringList qmltypesFolders; // --qmltypes
    QStringList externals;
    QString format = QStringLiteral("tree");
    QString outputFile; // empty writes to stdout
    bool null = false; // with the list format, paths ended by zero bytes
    bool check = false;
    bool strict = false; // --check fails on resources that a build step has not made yet, too
    bool orphans = false;
    bool cluster = false;
    QString extractFolder;
    bool force = false;
    QStringList roots;
    QString helpText; // set when help was asked for
    bool versionAsked = false;
    CheckSettings checks;
    TeamOptions team;
};

/** Reads @p arguments, the program name first; false with @p error when they cannot be read. */
bool ParseOptions(const QStringList& arguments, Options& options, QString& error);

/**
 * What a command line that @p parser, knowing @p options, refused is told: what was wrong, the
 * option meant where an unknown one is a slip or two from one of them, and to try @p help.
 */
QString RefusedCommandLine(const QCommandLineParser& parser,
    const QList<QCommandLineOption>& options, const QStringList& arguments, const QString& help);

/**
 * Whether the options make sense together, with what a config adds to them in @p settings; false
 * with @p error when they do not.
 */
bool CheckOptions(const Options& options, const RunSettings& settings, QString& error);

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_OPTIONS_H
