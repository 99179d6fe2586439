#ifndef TESSARY_TOOL_CMAKESCRIPT_H
#define TESSARY_TOOL_CMAKESCRIPT_H

// A CMake script run on its own, as "cmake -P" runs it: what its message() calls print. The
// evaluator itself, which runs a project's CMakeLists.txt files, is inputs/project/cmakeeval.h's.

#include "inputs/project/buildmodel.h"

#include <QStringList>

namespace Orvanta::Tessary::Tool::CMake {

/** What a script run printed. */
struct ScriptRun {
    /** The text of each message() of no mode, or of mode NOTICE, in the order printed; a
     * message() of mode STATUS gives "-- " and its text. */
    QStringList messages;
    /** What stopped the run early (a FATAL_ERROR message, or a script the evaluator refuses),
     * empty when the script ran to its end. */
    QString error;
};

/** Runs the script in @p file as "cmake -P" would, for @p profile. */
ScriptRun RunScript(const QString& file, const BuildProfile& profile = BuildProfile());

} // namespace Orvanta::Tessary::Tool::CMake

#endif // TESSARY_TOOL_CMAKESCRIPT_H
