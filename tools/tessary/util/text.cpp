#include "util/text.h"

#include <QVector>

#include <algorithm>
#include <iterator>
#include <limits>
#include <utility>

namespace Orvanta::Tessary::Tool {

namespace {

template <typename Char> TextPosition PositionIn(const Char* text, qsizetype size, qsizetype offset)
{
    const Char* const end = text + qBound(qsizetype(0), offset, size);
    const auto lastBreak
        = std::find(std::make_reverse_iterator(end), std::make_reverse_iterator(text), Char('\n'));
    const qsizetype lineStart = lastBreak.base() - text;
    return { 1 + int(std::count(text, end, Char('\n'))), 1 + int(offset - lineStart) };
}

} // namespace

QString Printable(const QString& text)
{
    QString printable;
    printable.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u'\n')
            printable += QLatin1String("\\n");
        else if (c == u'\r')
            printable += QLatin1String("\\r");
        else if (c == u'\t')
            printable += QLatin1String("\\t");
        else if (c < 0x20 || (c >= 0x7f && c < 0xa0))
            printable += QStringLiteral("\\x%1").arg(int(c), 2, 16, QLatin1Char('0'));
        else if (c == 0x2028 || c == 0x2029)
            printable += QStringLiteral("\\u%1").arg(int(c), 4, 16);
        else if (i == 0 && (c == u':' || c == u'#') && text.size() > 1 && text.at(1) == text.at(0))
            printable += QStringLiteral("\\x%1").arg(int(c), 2, 16);
        else
            printable += text.at(i);
    }
    return printable;
}

QString HumanSize(qint64 bytes)
{
    if (bytes < 1024)
        return QString::number(bytes) + QStringLiteral(" B");
    static const char* const units[] = { "KiB", "MiB", "GiB", "TiB" };
    double value = double(bytes) / 1024;
    int unit = 0;
    while (value >= 1024 && unit < 3) {
        value /= 1024;
        ++unit;
    }
    return QString::number(value, 'f', 1) + QLatin1Char(' ') + QLatin1String(units[unit]);
}

QString Plural(int count, const char* singular, const char* plural)
{
    return QString::number(count) + QLatin1Char(' ')
        + QLatin1String(count == 1 ? singular : plural);
}

bool ParseBytes(const QString& text, qint64& bytes)
{
    static const std::pair<QLatin1String, int> units[] = {
        { QLatin1String("KiB"), 10 },
        { QLatin1String("MiB"), 20 },
        { QLatin1String("GiB"), 30 },
    };
    QString digits = text;
    int shift = 0;
    for (const auto& [unit, unitShift] : units) {
        if (text.endsWith(unit)) {
            digits.chop(unit.size());
            shift = unitShift;
        }
    }
    bool ok = false;
    const qint64 count = digits.toLongLong(&ok);
    // Digits only, and small enough that the unit cannot overflow.
    if (!ok || digits.isEmpty() || !digits.at(0).isDigit() || count <= 0
        || count > (std::numeric_limits<qint64>::max() >> shift))
        return false;
    bytes = count << shift;
    return true;
}

TextPosition PositionOf(QStringView text, qsizetype offset)
{
    return PositionIn(text.utf16(), text.size(), offset);
}

TextPosition PositionOf(const QByteArray& text, qsizetype offset)
{
    return PositionIn(text.constData(), text.size(), offset);
}

int EditDistance(QStringView a, QStringView b, int limit)
{
    if (qAbs(a.size() - b.size()) > limit)
        return limit + 1;
    QVector<int> previous(int(b.size()) + 1);
    QVector<int> current(int(b.size()) + 1);
    for (int j = 0; j <= b.size(); ++j)
        previous[j] = j;
    for (int i = 1; i <= a.size(); ++i) {
        current[0] = i;
        int best = current[0];
        for (int j = 1; j <= b.size(); ++j) {
            const int substitution = previous[j - 1] + (a.at(i - 1) == b.at(j - 1) ? 0 : 1);
            current[j] = std::min({ previous[j] + 1, current[j - 1] + 1, substitution });
            best = std::min(best, current[j]);
        }
        if (best > limit)
            return limit + 1;
        previous.swap(current);
    }
    return previous[int(b.size())];
}

} // namespace Orvanta::Tessary::Tool
