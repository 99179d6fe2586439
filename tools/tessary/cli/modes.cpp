#include "cli/modes.h"

#include "cli/options.h"

#include <algorithm>
#include <iterator>

namespace Orvanta::Tessary::Tool {

const Mode modes[7] = {
    { ModeId::Diff, "diff",
        "Compares two reports of 'tessary --format json': what was added, removed and resized, "
        "the totals, and the findings new and fixed.",
        Phase::Arguments },
    { ModeId::Lsp, "lsp",
        "Serves the findings of the editor's workspace folders, each read as --project reads it, "
        "as a language server on stdin and stdout.",
        Phase::Arguments },
    { ModeId::Help, "help", "Displays help on commandline options.", Phase::Options },
    { ModeId::Version, "version", "Displays version information.", Phase::Options },
    { ModeId::Init, "init",
        "Write a starting tessary.json into the --project folder (default: the working folder) "
        "from what the project's discovery finds.",
        Phase::Discovery },
    { ModeId::Why, "why",
        "Print the shortest chain of references from a root to RESOURCE instead of the report.",
        Phase::Gather },
    { ModeId::Report, "report",
        "Gathers Qt resources with everything they refer to, the way the QML engine and a browser "
        "resolve references, and shows, checks or extracts the result.",
        Phase::Report },
};

const Mode& ModeOf(ModeId id)
{
    return *std::find_if(
        std::begin(modes), std::end(modes), [id](const Mode& mode) { return mode.id == id; });
}

QString DescriptionOf(ModeId id)
{
    return QString::fromUtf8(ModeOf(id).description);
}

const Mode* Subcommand(const QStringList& arguments)
{
    const QString word = arguments.value(1);
    const auto mode = std::find_if(std::begin(modes), std::end(modes), [&](const Mode& mode) {
        return mode.phase == Phase::Arguments && word == QLatin1String(mode.name);
    });
    return mode == std::end(modes) ? nullptr : mode;
}

const Mode& Chosen(const Options& options)
{
    if (!options.helpText.isEmpty())
        return ModeOf(ModeId::Help);
    if (options.versionAsked)
        return ModeOf(ModeId::Version);
    if (options.team.init)
        return ModeOf(ModeId::Init);
    if (!options.team.why.isEmpty())
        return ModeOf(ModeId::Why);
    return ModeOf(ModeId::Report);
}

} // namespace Orvanta::Tessary::Tool
