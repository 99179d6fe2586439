// Runs arbitrary bytes as a project's CMakeLists.txt through the evaluator, confined to a folder
// that no disk holds: every run must end, within the evaluator's own limits and libFuzzer's
// timeout, with nothing that the sanitizers catch.

#include "inputs/project/cmakeeval.h"

#include <cstddef>
#include <cstdint>

using namespace Orvanta::Tessary::Tool;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    CMake::Settings settings;
    // A folder that no disk holds, so that globs and reads find nothing but what the code writes.
    const QString folder = QStringLiteral("/\u0001fuzz");
    settings.insideRoots = { folder };
    settings.sourceTop = folder;
    settings.binaryTop = QStringLiteral("/\u0001build");
    // Sanitizers make each command a hundred times slower: a fiftieth of the tool's limit keeps a
    // run within the fuzzer's timeout.
    settings.maxCommands = 20000;
    CMake::Evaluator evaluator(settings);
    const QString file = folder + QStringLiteral("/CMakeLists.txt");
    evaluator.WriteFile(file, text, false);
    evaluator.RunProject(file);
    return 0;
}
