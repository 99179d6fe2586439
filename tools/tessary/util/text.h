#ifndef TESSARY_TOOL_UTIL_TEXT_H
#define TESSARY_TOOL_UTIL_TEXT_H

// Words and numbers as the tool prints and reads them, and places in a text, for every stage
// alike. Paths and URLs have their own home in model/resourceurl.h, wildcards in util/glob.h.

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace Orvanta::Tessary::Tool {

/**
 * @p text with every control character written out visibly ("\\n", "\\x1b", "\\u2028"), and a
 * leading "::" or "##" escaped, so that names taken from a bundle cannot break lines, colour a
 * terminal or pass for a CI system's command.
 */
QString Printable(const QString& text);

/** "347 B", "1.2 KiB", "3.4 MiB" */
QString HumanSize(qint64 bytes);

/** "1 file", "2 files": @p count with the word that goes with it. */
QString Plural(int count, const char* singular, const char* plural);

/** A byte count as a person writes it: 1073741824, 512MiB, 2GiB; false when it is not one. */
bool ParseBytes(const QString& text, qint64& bytes);

/**
 * How many letters must be inserted, removed or replaced to make @p b of @p a (Levenshtein);
 * limit + 1 as soon as it is sure to be more than @p limit, so that long texts cost little.
 */
int EditDistance(QStringView a, QStringView b, int limit);

/** A place in a text as an editor shows it: both 1-based, the column in the text's own units. */
struct TextPosition {
    int line = 1;
    int column = 1;
};

/** Where @p offset, counted from the start of @p text, stands in it. */
TextPosition PositionOf(QStringView text, qsizetype offset);
/** The same in bytes, for text that is kept as it was read: the column counts bytes. */
TextPosition PositionOf(const QByteArray& text, qsizetype offset);

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_UTIL_TEXT_H
