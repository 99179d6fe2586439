// Feeds the CSS scanner arbitrary text and checks what every reference must satisfy: it lies
// inside the text, names something, and Locate() gives it a position. A Qt style sheet is read
// alike, so its scanner must find the same values at the same places.
//   The same text read through windows of a few bytes must give the same references in the same
// places; the first byte sets the windows' size, and the text ends at its first NUL, as the tool
// reads it.

#include "gather/scan/css.h"
#include "scanwindows.h"

#include <cstddef>
#include <cstdint>

using namespace Orvanta::Tessary::Tool::Scan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const FuzzText input(data, size);
    const QString& text = input.text;
    References references = ScanCss(text);
    const TextWindows windows(input.bytes, input.CutBytes());
    CheckSame(text, references, windows, ScanCss(windows));
    Locate(text, references);
    if (references.size() > text.size() + 1)
        __builtin_trap();
    for (const Reference& reference : references) {
        if (reference.offset < 0 || reference.offset > text.size())
            __builtin_trap();
        if (reference.line < 1 || reference.column < 1)
            __builtin_trap();
        if ((reference.kind != Kind::CssUrl && reference.kind != Kind::CssImport)
            || reference.certainty != Certainty::Certain)
            __builtin_trap();
        // Empty values, fragments and data: URLs are never reported.
        if (reference.value.isEmpty() || reference.value.startsWith(QLatin1Char('#'))
            || reference.value.startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
            __builtin_trap();
    }
    const References qss = ScanQss(text);
    if (qss.size() != references.size())
        __builtin_trap();
    for (qsizetype i = 0; i < qss.size(); ++i) {
        if (qss.at(i).kind != Kind::QssUrl || qss.at(i).value != references.at(i).value
            || qss.at(i).offset != references.at(i).offset)
            __builtin_trap();
    }
    return 0;
}
