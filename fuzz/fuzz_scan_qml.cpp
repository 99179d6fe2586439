// Scans arbitrary text as a QML document, and checks that every reference lies inside the text,
// that Locate() places it on a real line and column, that the scan never reports more references
// than the text has characters, and that a scan of the text a small window at a time finds the
// same, declarations too.
//
// Input: the bytes of the text, as UTF-8, read up to the first NUL as the tool reads them; the
// first byte also sets how small the windows are.

#include "gather/scan/qml.h"
#include "scanwindows.h"

#include <QString>

#include <cstdint>

using namespace Orvanta::Tessary::Tool::Scan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const FuzzText input(data, size);
    const QString& text = input.text;
    References references = ScanQml(text);
    const TextWindows windows(input.bytes, input.CutBytes());
    CheckSame(text, references, windows, ScanQml(windows));
    const QmlDeclarations whole = ScanQmlDeclarations(text);
    const QmlDeclarations windowed = ScanQmlDeclarations(windows);
    if (whole.rootType != windowed.rootType || whole.properties != windowed.properties)
        __builtin_trap();
    if (references.size() > text.size() + 1)
        __builtin_trap();
    Locate(text, references);
    for (const Reference& reference : references) {
        if (reference.offset < 0 || reference.offset > text.size())
            __builtin_trap();
        if (reference.line < 1 || reference.column < 1)
            __builtin_trap();
    }
    return 0;
}
