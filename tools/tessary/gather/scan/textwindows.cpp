#include "gather/scan/textwindows.h"

#include <algorithm>
#include <cstring>

namespace Orvanta::Tessary::Tool::Scan {

qsizetype TextLength(const QByteArray& bytes)
{
    const char* data = bytes.constData();
    const void* zero = std::memchr(data, 0, size_t(bytes.size()));
    return zero ? static_cast<const char*>(zero) - data : bytes.size();
}

qsizetype DecodableCut(const char* data, qsizetype size, qsizetype at)
{
    at = std::max<qsizetype>(at, 1);
    while (at < size && (uchar(data[at - 1]) >= 0x80 || uchar(data[at]) == 0xef))
        ++at;
    return std::min(at, size);
}

TextWindows::TextWindows(QByteArray bytes, qsizetype cutBytes)
    : bytes(std::move(bytes))
    , size(TextLength(this->bytes))
    , cutBytes(std::max<qsizetype>(cutBytes, 1))
    , cuts { { 0, 0 } }
{
}

QString TextWindows::Extend() const
{
    const Cut from = cuts.back();
    const qsizetype end = DecodableCut(bytes.constData(), size, from.byte + cutBytes);
    QString piece = QString::fromUtf8(bytes.constData() + from.byte, end - from.byte);
    cuts.push_back({ end, from.at + piece.size() });
    return piece;
}

TextWindows::Window TextWindows::Decode(qsizetype from, qsizetype least) const
{
    // Where the pieces up to from begin: a reader that moves on asks within what it was given,
    // so these are nearly always known already.
    while (cuts.back().byte < size && cuts.back().at <= from)
        Extend();
    const auto after = std::upper_bound(
        cuts.cbegin(), cuts.cend(), from, [](qsizetype at, const Cut& cut) { return at < cut.at; });
    std::size_t index = std::size_t(after - cuts.cbegin()) - 1;
    Window window;
    window.base = cuts[index].at;
    const qsizetype goal = from + std::max<qsizetype>(least, 0);
    for (; cuts[index].byte < size; ++index) {
        if (index + 1 < cuts.size()) {
            window.text += QString::fromUtf8(
                bytes.constData() + cuts[index].byte, cuts[index + 1].byte - cuts[index].byte);
        } else {
            window.text += Extend();
        }
        if (window.End() >= goal) {
            ++index;
            break;
        }
    }
    window.last = cuts[index].byte >= size;
    return window;
}

} // namespace Orvanta::Tessary::Tool::Scan
