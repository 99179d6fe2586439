#include "reference.h"

#include <algorithm>
#include <numeric>

namespace Orvanta::Tessary::Tool::Scan {

void Locate(QStringView text, References& references)
{
    // Visit the references in the order of their offsets, so that the text is walked once
    // however the scanner ordered them.
    QVector<int> order(references.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
        [&](int a, int b) { return references.at(a).offset < references.at(b).offset; });
    qsizetype at = 0;
    int line = 1;
    qsizetype lineStart = 0;
    for (const int index : order) {
        Reference& reference = references[index];
        const qsizetype offset = qBound(qsizetype(0), reference.offset, text.size());
        for (; at < offset; ++at) {
            if (text.at(at) == QLatin1Char('\n')) {
                ++line;
                lineStart = at + 1;
            }
        }
        reference.line = line;
        reference.column = int(offset - lineStart) + 1;
    }
}

} // namespace Orvanta::Tessary::Tool::Scan
