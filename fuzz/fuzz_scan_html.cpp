// Feeds the HTML scanner arbitrary text and checks what every reference must satisfy: it lies
// inside the text, names something, and Locate() gives it a position. Inline CSS is scanned too,
// with offsets carried through decoded attribute values, and inline scripts as JavaScript.
//   The same text read through windows of a few bytes must give the same references in the same
// places; the first byte sets the windows' size, and the text ends at its first NUL, as the tool
// reads it.

#include "gather/scan/html.h"
#include "scanwindows.h"

#include <cstddef>
#include <cstdint>

using namespace Orvanta::Tessary::Tool::Scan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const FuzzText input(data, size);
    const QString& text = input.text;
    References references = ScanHtml(text);
    const TextWindows windows(input.bytes, input.CutBytes());
    CheckSame(text, references, windows, ScanHtml(windows));
    Locate(text, references);
    if (references.size() > text.size() + 1)
        __builtin_trap();
    for (const Reference& reference : references) {
        if (reference.offset < 0 || reference.offset > text.size())
            __builtin_trap();
        if (reference.line < 1 || reference.column < 1)
            __builtin_trap();
        // Inline scripts give what the JavaScript scanner gives; the rest is markup and CSS.
        if (reference.kind != Kind::HtmlAttribute && reference.kind != Kind::CssUrl
            && reference.kind != Kind::CssImport)
            continue;
        if (reference.certainty != Certainty::Certain)
            __builtin_trap();
        // Empty values, fragments and data: URLs are never reported.
        if (reference.value.isEmpty() || reference.value.startsWith(QLatin1Char('#'))
            || reference.value.startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
            __builtin_trap();
    }
    return 0;
}
