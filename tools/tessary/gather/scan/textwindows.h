#ifndef TESSARY_TOOL_SCAN_TEXTWINDOWS_H
#define TESSARY_TOOL_SCAN_TEXTWINDOWS_H

// A resource's UTF-8 text decoded a window at a time, for the scanners of texts too large to hold
// decoded whole: UTF-16 takes two bytes for each byte of ASCII, beside the bytes themselves.

#include <QByteArray>
#include <QString>

#include <vector>

namespace Orvanta::Tessary::Tool::Scan {

/** How much of @p bytes a resource's text is: up to its first NUL, as the tool decodes it. */
qsizetype TextLength(const QByteArray& bytes);

/**
 * The first place at or after @p at (at least 1) where @p data can be cut so that both sides
 * decode alone to what they decode to together: right after an ASCII byte, which ends any
 * sequence before it, and not before a byte order mark, which a decoder may drop at the start of
 * its input. @p size where there is none.
 */
qsizetype DecodableCut(const char* data, qsizetype size, qsizetype at);

/**
 * The text of @p bytes, up to its first NUL, decoded from UTF-8 as QString::fromUtf8() decodes it
 * whole, a window at a time. The bytes are cut about every @p cutBytes where DecodableCut() allows;
 * a window is a run of whole pieces, and its offsets are the whole text's, in UTF-16 units.
 */
class TextWindows {
public:
    static constexpr qsizetype defaultCutBytes = qsizetype(64) << 10;

    explicit TextWindows(QByteArray bytes, qsizetype cutBytes = defaultCutBytes);

    struct Window {
        QString text;
        qsizetype base = 0; // the whole text's offset of its first unit
        bool last = false; // it reaches the text's end

        qsizetype End() const { return base + text.size(); }
    };

    /**
     * The window from the last cut at or before @p from through at least @p least units past
     * @p from, or to the text's end.
     */
    Window Decode(qsizetype from, qsizetype least) const;

    /** About how many bytes a piece has. */
    qsizetype CutBytes() const { return cutBytes; }

    /** The bytes that are decoded: those before the first NUL. */
    qsizetype Bytes() const { return size; }

private:
    struct Cut {
        qsizetype byte;
        qsizetype at; // in the decoded text
    };

    // Decodes the piece after the last known cut, and notes where the next one begins.
    QString Extend() const;

    QByteArray bytes;
    qsizetype size;
    qsizetype cutBytes;
    // Where the pieces begin, as far as the text has been decoded, and its end once it has been:
    // the first is at 0, and each is found from the one before. A piece of bytes decodes to one
    // unit or more, so the units' offsets rise as the bytes' do.
    mutable std::vector<Cut> cuts;
};

} // namespace Orvanta::Tessary::Tool::Scan

#endif // TESSARY_TOOL_SCAN_TEXTWINDOWS_H
