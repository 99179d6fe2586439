// Scans arbitrary text as a QML document, and checks that every reference lies inside the text,
// that Locate() places it on a real line and column, that the scan never reports more references
// than the text has characters, and that a scan of the text a small window at a time finds the
// same, declarations and the uses of its own text properties too.
//
// Input: the bytes of the text, as UTF-8, read up to the first NUL as the tool reads them; the
// first byte also sets how small the windows are.

#include "gather/scan/propertyuses.h"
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
    const PropertyUses uses = ScanPropertyUses(text);
    const PropertyUses windowedUses = ScanPropertyUses(windows);
    if (uses.textProperties != windowedUses.textProperties
        || uses.uses.size() != windowedUses.uses.size())
        __builtin_trap();
    for (qsizetype i = 0; i < uses.uses.size(); ++i) {
        const PropertyUse& use = uses.uses.at(i);
        const PropertyUse& windowedUse = windowedUses.uses.at(i);
        if (use.offset != windowedUse.offset || use.parts != windowedUse.parts
            || use.line != windowedUse.line || use.column != windowedUse.column)
            __builtin_trap();
        if (use.offset < 0 || use.offset > text.size() || use.line < 1 || use.column < 1
            || use.parts.size() < 2 || !uses.textProperties.contains(use.property))
            __builtin_trap();
    }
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
