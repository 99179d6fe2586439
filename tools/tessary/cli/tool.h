#ifndef TESSARY_TOOL_TOOL_H
#define TESSARY_TOOL_TOOL_H

// The driver: the pipeline from the command line to the exit status, stage by stage. The stages
// are their own folders; the modes that take over from it are cli/modes.h's.

#include <QStringList>
#include <QTextStream>

namespace Orvanta::Tessary::Tool {

/**
 * The tessary command line: registers the bundles it is given, gathers the roots with one recursive
 * loader into one storage, and reports the result on @p out, with diagnostics on @p err.
 */
class Tool {
public:
    Tool(QTextStream& out, QTextStream& err);

    /** Runs the tool on @p arguments, the program name first, and answers its exit status. */
    int Run(const QStringList& arguments);

private:
    QTextStream& out;
    QTextStream& err;
};

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_TOOL_H
