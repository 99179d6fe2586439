// The quoted-URL search in windows against the default finder on the whole decoded text: the same
// URLs, and each first found in the same place, whatever the bytes and wherever the windows end.
//
// Input: the first byte sets the window's size, 1 to 64 bytes; the rest is the text.

#include "gather/quotedwindows.h"
#include "model/resourceurl.h"

#include <tessary/factory.h>

#include <cstdint>
#include <cstdlib>

using namespace Orvanta::Tessary;
using namespace Orvanta::Tessary::Tool;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static const auto finder = Factory().CreateFinder();
    const qsizetype window = 1 + data[0] % 64;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const QString text = DecodeResource(bytes);
    QStringList whole = finder->Find(text);
    QStringList windowed = FindQuotedInWindows(bytes, *finder, window);
    whole.sort();
    windowed.sort();
    if (windowed != whole)
        std::abort();
    whole << QStringLiteral("qrc:/") << QStringLiteral("\n");
    const QVector<TextPosition> positions = LocateInWindows(bytes, whole, window);
    for (qsizetype i = 0; i < whole.size(); ++i) {
        const TextPosition at = PositionOf(text, qMax<qsizetype>(0, text.indexOf(whole.at(i))));
        if (positions.at(i).line != at.line || positions.at(i).column != at.column)
            std::abort();
    }
    return 0;
}
