#ifndef TESSARY_TESTS_SCAN_LARGETEXT_H
#define TESSARY_TESTS_SCAN_LARGETEXT_H

#include "describe.h"
#include "gather/scan/jslexer.h"

#include <functional>

namespace Orvanta::Tessary::Tool::Scan {

// A text so long that its tokens are read through a window that moves: a head, then several
// copies of a part, each after enough filler lines to move the window on by a chunk and a little
// more (so that each copy meets a chunk's end at another place), then a tail. The same head, one
// part and the tail, read alone, fit in the window whole, and tell what the long one must yield.
class LargeText {
public:
    using Scanner = std::function<References(QStringView)>;

    LargeText(const QString& head, const QString& part, const QString& tail, const QString& filler,
        int fillerTokens)
        : head(head)
        , part(part)
        , tail(tail)
    {
        constexpr int copies = 5;
        const std::size_t window = Js::Tokens::chunkSize * Js::Tokens::heldChunks;
        text = head;
        for (int copy = 0; copy < copies; ++copy) {
            const std::size_t tokens = (copy == 0 ? window : Js::Tokens::chunkSize) + 37 * copy;
            text += filler.repeated(int(tokens / std::size_t(fillerTokens)) + 1);
            starts.append(text.size());
            text += part;
        }
        tailStart = text.size();
        text += tail;
    }

    const QString& Text() const { return text; }
    QString Short() const { return head + part + tail; }

    /** What @p scan finds in the short text, with each reference in the part once per copy. */
    QStringList Expected(const Scanner& scan) const
    {
        const QString alone = Short();
        const qsizetype partStart = head.size();
        const qsizetype partEnd = partStart + part.size();
        QStringList expected;
        for (const Reference& reference : scan(alone)) {
            if (reference.offset < partStart) {
                expected.append(Located(reference, reference.offset));
            } else if (reference.offset < partEnd) {
                for (const qsizetype start : starts)
                    expected.append(Located(reference, start + reference.offset - partStart));
            } else {
                expected.append(Located(reference, tailStart + reference.offset - partEnd));
            }
        }
        expected.sort();
        return expected;
    }

    /** What @p scan finds in the long text. */
    QStringList Found(const Scanner& scan) const
    {
        QStringList found;
        for (const Reference& reference : scan(text))
            found.append(Located(reference, reference.offset));
        found.sort();
        return found;
    }

private:
    static QString Located(const Reference& reference, qsizetype offset)
    {
        QString located = Describe(reference) + QStringLiteral(" @%1").arg(offset);
        if (!reference.objectType.isEmpty())
            located += QStringLiteral(" on %1.%2").arg(reference.objectType, reference.property);
        return located;
    }

    QString head;
    QString part;
    QString tail;
    QString text;
    QList<qsizetype> starts;
    qsizetype tailStart = 0;
};

} // namespace Orvanta::Tessary::Tool::Scan

#endif // TESSARY_TESTS_SCAN_LARGETEXT_H
