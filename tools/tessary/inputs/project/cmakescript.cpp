/*
 * Runs one script in a new evaluator, told the profile and script mode before it starts, and
 * returns the messages and error it gathered.
 */
#include "inputs/project/cmakescript.h"

#include "inputs/project/cmakeeval.h"

#include <QFileInfo>

namespace Orvanta::Tessary::Tool::CMake {

ScriptRun RunScript(const QString& file, const BuildProfile& profile)
{
    Settings settings;
    settings.profile = profile;
    settings.script = true;
    Evaluator evaluator(settings);
    evaluator.RunScript(QFileInfo(file).absoluteFilePath());
    return { evaluator.Messages(), evaluator.Error() };
}

} // namespace Orvanta::Tessary::Tool::CMake
