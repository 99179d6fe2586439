// Scans arbitrary text as a script and as a module, and checks that every reference lies inside
// the text, that Locate() places it on a real line and column, and that the scan never reports
// more references than the text has characters.
//
// Input: the bytes of the text, as UTF-8.

#include "gather/scan/javascript.h"

#include <QString>

#include <cstdint>

using namespace Orvanta::Tessary::Tool::Scan;

namespace {

void Check(const QString& text, bool module)
{
    References references = ScanJavaScript(text, module);
    if (references.size() > text.size() + 1)
        __builtin_trap();
    Locate(text, references);
    for (const Reference& reference : references) {
        if (reference.offset < 0 || reference.offset > text.size())
            __builtin_trap();
        if (reference.line < 1 || reference.column < 1)
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    Check(text, false);
    Check(text, true);
    return 0;
}
