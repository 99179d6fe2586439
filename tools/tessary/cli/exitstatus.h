#ifndef TESSARY_TOOL_CLI_EXITSTATUS_H
#define TESSARY_TOOL_CLI_EXITSTATUS_H

// The tool's exit statuses, for the driver and the subcommands alike.

namespace Orvanta::Tessary::Tool {

/** Exit statuses of the tool: Failure is a bundle that cannot be read, or output that cannot be
 * written. */
enum Status { Success = 0, Problems = 1, BadUsage = 2, Failure = 2 };

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_CLI_EXITSTATUS_H
