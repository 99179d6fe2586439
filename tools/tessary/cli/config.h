#ifndef TESSARY_TOOL_CONFIG_H
#define TESSARY_TOOL_CONFIG_H

#include "cli/options.h"

namespace Orvanta::Tessary::Tool {

/** The name of a project's config file, looked for upward from the working folder. */
inline QLatin1String ConfigFileName()
{
    return QLatin1String("tessary.json");
}

/** The config file that applies: @p given when set, else the nearest one upward; empty if none. */
QString FindConfig(const QString& given);

/**
 * Fills what @p options leave unset from the project config, if there is one: an option given on
 * the command line wins over the config's. Paths in the config are relative to its folder.
 * False with @p error, located as "file:line:column: message", when the config cannot be read,
 * is not JSON, holds an unknown key or a value of the wrong type.
 */
bool ApplyConfig(Options& options, QString& error);

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_CONFIG_H
