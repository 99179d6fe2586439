#ifndef TESSARY_TOOL_OPTIONS_H
#define TESSARY_TOOL_OPTIONS_H

#include "cli/teamoptions.h"
#include "inputs/rccvalidator.h"

#include <QStringList>

namespace Orvanta::Tessary::Tool {

/** Everything that the command line asks for. */
struct Options {
    QStringList rccFiles; // FILE or FILE=MAPROOT
    RccLimits limits; // how far the bundles may expand
    QStringList qrcFiles;
    QStringList dirs; // FOLDER or FOLDER=PREFIX
    QString root; // the project root that disk inputs must stay under; empty: each input's own
    QStringList projects; // source trees of qmake or CMake projects
    QStringList buildDirs; // configured CMake builds
    QStringList alsoInside; // folders that a project's inputs may read under besides the root
    bool verbose = false;
    bool allowOutside = false;
    bool qrcUrlsOnly = false; // the library's own gather of quoted "qrc:/" URLs
    QStringList patterns;
    QStringList scanGlobs;
    QStringList usedGlobs;
    QStringList importPaths;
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
    TeamOptions team;
};

/** Reads @p arguments, the program name first; false with @p error when they cannot be read. */
bool ParseOptions(const QStringList& arguments, Options& options, QString& error);

/** Whether the options make sense together; false with @p error when they do not. */
bool CheckOptions(const Options& options, QString& error);

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_OPTIONS_H
