// Feeds the qmldir scanner arbitrary text and checks what every reference must satisfy: it lies
// inside the text, where its value stands verbatim, and Locate() gives it a position.
//   The same text read through windows of a few bytes must give the same references in the same
// places; the first byte sets the windows' size, and the text ends at its first NUL, as the tool
// reads it.

#include "gather/scan/qmldir.h"
#include "scanwindows.h"

#include <cstddef>
#include <cstdint>

using namespace Orvanta::Tessary::Tool::Scan;

namespace {

bool IsQmldirKind(Kind kind)
{
    switch (kind) {
    case Kind::QmldirType:
    case Kind::QmldirScript:
    case Kind::QmldirPlugin:
    case Kind::QmldirTypeInfo:
    case Kind::QmldirModule:
    case Kind::QmldirDepends:
        return true;
    default:
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const FuzzText input(data, size);
    const QString& text = input.text;
    References references = ScanQmldir(text);
    const TextWindows windows(input.bytes, input.CutBytes());
    CheckSame(text, references, windows, ScanQmldir(windows));
    Locate(text, references);
    if (references.size() > text.size() + 1)
        __builtin_trap();
    for (const Reference& reference : references) {
        if (reference.offset < 0 || reference.offset > text.size())
            __builtin_trap();
        if (reference.line < 1 || reference.column < 1)
            __builtin_trap();
        // Only a type description may be absent without fault: tools read it, the engine never.
        const Certainty expected
            = reference.kind == Kind::QmldirTypeInfo ? Certainty::Unverified : Certainty::Certain;
        if (!IsQmldirKind(reference.kind) || reference.certainty != expected)
            __builtin_trap();
        // A qmldir has no quoting or escapes, so a value is the token that the offset points at.
        if (reference.value.isEmpty() || reference.offset + reference.value.size() > text.size()
            || QStringView(text).mid(reference.offset, reference.value.size()) != reference.value)
            __builtin_trap();
    }
    return 0;
}
