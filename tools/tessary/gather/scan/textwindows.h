#ifndef TESSARY_TOOL_SCAN_TEXTWINDOWS_H
#define TESSARY_TOOL_SCAN_TEXTWINDOWS_H

// A resource's UTF-8 text decoded a window at a time, for the scanners of texts too large to hold
// decoded whole: UTF-16 takes two bytes for each byte of ASCII, beside the bytes themselves.

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <algorithm>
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

/** The most bytes of a text that the tool decodes whole: a larger one it reads in TextWindows. */
constexpr qsizetype maxWholeTextBytes = qsizetype(1) << 20;

/** What @p scan finds in the text of @p bytes: decoded whole if it is small, else in windows. */
template <typename Scan> auto ScanBytes(const QByteArray& bytes, const Scan& scan)
{
    if (bytes.size() > maxWholeTextBytes)
        return scan(TextWindows(bytes));
    return scan(QStringView(QString::fromUtf8(bytes.constData(), int(TextLength(bytes)))));
}

/**
 * What ScanWith() reads a scanner through: the window that it reads, where that window stands in
 * the whole text, and where in the window the scanner stands. A scanner adds Step(), Mark() and
 * Restore().
 */
class WindowReader {
public:
    void SetWindow(QStringView window, qsizetype windowBase, qsizetype from)
    {
        text = window;
        size = window.size();
        base = windowBase;
        at = from;
    }
    qsizetype At() const { return at; }

protected:
    QStringView text;
    qsizetype size = 0;
    qsizetype base = 0; // where the text stands in the whole
    qsizetype at = 0;
};

/**
 * Runs @p scanner over the text of @p windows, a window at a time. The scanner is a WindowReader
 * whose Step() reads one construct on from At(); Mark() and Restore() keep and put back its state.
 * A construct that ends less than @p margin units from a window's end, but for the last, could end
 * otherwise in the whole text: it is put back and read again in the next window, which begins where
 * it began and is twice as long as what was left of the last one at the least. Unless Step()
 * answers that it is settled: what it passed over is the same however the text goes on, as a run
 * without markup.
 */
template <typename Scanner>
void ScanWith(const TextWindows& windows, Scanner& scanner, qsizetype margin = 8)
{
    const qsizetype least = 4 * windows.CutBytes();
    TextWindows::Window window = windows.Decode(0, least);
    qsizetype from = 0; // where the scanner goes on, in the whole text
    for (;;) {
        scanner.SetWindow(window.text, window.base, from - window.base);
        const qsizetype size = window.text.size();
        while (scanner.At() < size) {
            if (!window.last && size - scanner.At() < margin)
                break;
            const auto mark = scanner.Mark();
            const bool settled = scanner.Step();
            if (!window.last && !settled && size - scanner.At() < margin) {
                scanner.Restore(mark);
                break;
            }
        }
        if (window.last)
            return;
        from = window.base + scanner.At();
        window = windows.Decode(from, std::max(least, 2 * (window.End() - from)));
    }
}

/** Runs @p scanner over @p text whole. */
template <typename Scanner> void ScanWith(QStringView text, Scanner& scanner)
{
    scanner.SetWindow(text, 0, 0);
    while (scanner.At() < text.size())
        scanner.Step();
}

} // namespace Orvanta::Tessary::Tool::Scan

#endif // TESSARY_TOOL_SCAN_TEXTWINDOWS_H
