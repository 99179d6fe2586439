// Scans arbitrary text as a script and as a module, and checks that every reference lies inside
// the text, that Locate() places it on a real line and column, that the scan never reports more
// references than the text has characters, and that a scan of the text a small window at a time
// finds the same.
//
// Input: the bytes of the text, as UTF-8, read up to the first NUL as the tool reads them; the
// first byte also sets how small the windows are.

#include "gather/scan/javascript.h"
#include "scanwindows.h"

#include <QString>

#include <cstdint>

using namespace Orvanta::Tessary::Tool::Scan;

namespace {

void Check(const FuzzText& input, bool module)
{
    const QString& text = input.text;
    References references = ScanJavaScript(text, module);
    const TextWindows windows(input.bytes, input.CutBytes());
    CheckSame(text, references, windows, ScanJavaScript(windows, module));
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
    const FuzzText input(data, size);
    Check(input, false);
    Check(input, true);
    return 0;
}
