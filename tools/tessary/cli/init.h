#ifndef TESSARY_TOOL_INIT_H
#define TESSARY_TOOL_INIT_H

// "tessary --init", which writes a config. Reading one back is cli/config.h's.

#include "cli/options.h"

#include <QTextStream>

namespace Orvanta::Tessary::Tool {

/**
 * "tessary --init": writes a starting tessary.json into the project's folder (the first --project,
 * else the working folder) from what the project's discovery finds: its .qrc files, the project
 * root, the resources that code loads as roots and the others that it uses, what the build keeps
 * outside the bundle, and the inputs given on the command line. An existing config is kept unless
 * --force is given. Prints the config written; answers the exit status.
 */
int RunInit(const Options& options, QTextStream& out, QTextStream& err);

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_INIT_H
