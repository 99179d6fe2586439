#ifndef TESSARY_FUZZ_SCANWINDOWS_H
#define TESSARY_FUZZ_SCANWINDOWS_H

// What the scanner fuzzers share: the text as the tool decodes it, and the check that a scan
// through small windows of its bytes finds what the scan of the whole text finds, in the same
// places.

#include "gather/scan/reference.h"
#include "gather/scan/textwindows.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace Orvanta::Tessary::Tool::Scan {

/** The bytes, and their text up to the first NUL, which is all that TextWindows decode. */
struct FuzzText {
    FuzzText(const std::uint8_t* data, std::size_t size)
        : bytes(reinterpret_cast<const char*>(data), int(size))
        , text(QString::fromUtf8(bytes.constData(), TextLength(bytes)))
    {
    }

    /** Windows whose pieces are a few bytes long, as the first byte says. */
    qsizetype CutBytes() const { return bytes.isEmpty() ? 1 : 1 + uchar(bytes.at(0)) % 13; }

    QByteArray bytes;
    QString text;
};

/** Traps unless @p windowed, located, is @p whole, located, reference by reference. */
inline void CheckSame(
    const QString& text, References whole, const TextWindows& windows, References windowed)
{
    Locate(text, whole);
    Locate(windows, windowed);
    if (whole.size() != windowed.size())
        __builtin_trap();
    for (qsizetype i = 0; i < whole.size(); ++i) {
        const Reference& a = whole.at(i);
        const Reference& b = windowed.at(i);
        if (a.kind != b.kind || a.certainty != b.certainty || a.value != b.value || a.name != b.name
            || a.version != b.version || a.icon != b.icon || a.objectType != b.objectType
            || a.property != b.property || a.untyped != b.untyped || a.calleeBase != b.calleeBase
            || a.offset != b.offset || a.line != b.line || a.column != b.column)
            __builtin_trap();
    }
}

} // namespace Orvanta::Tessary::Tool::Scan

#endif // TESSARY_FUZZ_SCANWINDOWS_H
