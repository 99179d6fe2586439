#ifndef TESSARY_TOOL_CONFIG_H
#define TESSARY_TOOL_CONFIG_H

// A project's tessary.json, read whole into the settings it gives. How they meet the command line
// is cli/settings.h's; writing a new config is cli/init.h's.

#include "checks/checksettings.h"

#include <QStringList>

namespace Orvanta::Tessary::Tool {

/** The name of a project's config file, looked for upward from the working folder. */
inline QLatin1String ConfigFileName()
{
    return QLatin1String("tessary.json");
}

/** The config file that applies: @p given when set, else the nearest one upward; empty if none. */
QString FindConfig(const QString& given);

/** What a config gives, with its paths resolved against the config's folder. */
struct ConfigSettings {
    QStringList rccFiles; // FILE or FILE=MAPROOT
    QStringList qrcFiles;
    QStringList dirs; // FOLDER or FOLDER=PREFIX
    QString confinementFolder; // "root"
    QStringList projects;
    QStringList buildDirs;
    QStringList roots;
    QStringList importPaths;
    QStringList usedGlobs;
    QStringList externals;
    QStringList scanGlobs;
    CheckSettings checks; // the baseline, the budgets and the findings to leave out
};

/**
 * Reads the config that applies (FindConfig(@p given)) into @p config; with no config, @p config
 * stays empty. False with @p error, located as "file:line:column: message", when the config
 * cannot be read, is not JSON, holds an unknown key or a value of the wrong type.
 */
bool ReadConfig(const QString& given, ConfigSettings& config, QString& error);

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_CONFIG_H
