#ifndef TESSARY_TOOL_CLI_MODES_H
#define TESSARY_TOOL_CLI_MODES_H

// The tool's modes in one table, which the dispatcher reads to know when each one takes over and
// the help text reads for their descriptions. What each mode does is its own file's: why.h,
// init.h, diff.h, lsp/server.h, and the report's pipeline in tool.cpp.

#include <QString>
#include <QStringList>

namespace Orvanta::Tessary::Tool {

struct Options;

enum class ModeId { Diff, Lsp, Help, Version, Init, Why, Report };

/** How far the pipeline runs before a mode takes over, in the order the pipeline runs. */
enum class Phase {
    Arguments, // before the tool's options are read: a subcommand with options of its own
    Options, // once the options are read, before any input
    Discovery, // once a project is discovered, with no config and no gather
    Gather, // once the roots are gathered, before any check
    Report, // the whole pipeline: checks, the report and the summary
};

struct Mode {
    ModeId id;
    const char* name; // a subcommand as it is typed, else the option or the mode's own name
    const char* description; // as --help shows it
    Phase phase;
};

/** Every mode, in the order that they win when the command line asks for more than one. */
extern const Mode modes[7];

const Mode& ModeOf(ModeId id);

/** The description of @p id, as --help shows it. */
QString DescriptionOf(ModeId id);

/** The subcommand that @p arguments name after the program name; null when they name none. */
const Mode* Subcommand(const QStringList& arguments);

/** The mode that @p options ask for: the first in the table that they name, the report else. */
const Mode& Chosen(const Options& options);

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_CLI_MODES_H
