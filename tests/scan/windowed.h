#ifndef TESSARY_TESTS_SCAN_WINDOWED_H
#define TESSARY_TESTS_SCAN_WINDOWED_H

#include "gather/scan/textwindows.h"
#include "kinds.h"

#include <QStringList>

namespace Orvanta::Tessary::Tool::Scan {

// Each reference whole, with its offset, in the scanner's order.
inline QStringList Placed(const References& references)
{
    QStringList placed;
    for (const Reference& reference : references) {
        placed.append(QStringLiteral("%1 %2 %3 name=%4 version=%5 flags=%6%7%8 @%9")
                          .arg(KindName(reference.kind))
                          .arg(int(reference.certainty))
                          .arg(reference.value, reference.name, reference.version)
                          .arg(int(reference.singleton))
                          .arg(int(reference.internal))
                          .arg(int(reference.icon))
                          .arg(reference.offset));
    }
    return placed;
}

/**
 * What @p scan, a scanner's two forms, finds in @p text read through windows of a few bytes,
 * where it differs from what it finds in the whole text, as @p describe tells it; empty where it
 * never does. The windows are cut at every size up to a dozen bytes, so that each construct of a
 * small text meets a window's end somewhere.
 */
template <typename Scan, typename Describe>
QString DiffersInWindows(const QString& text, const Scan& scan, const Describe& describe)
{
    const QStringList whole = describe(scan(QStringView(text)));
    const QByteArray bytes = text.toUtf8();
    for (qsizetype cut = 1; cut <= 12; ++cut) {
        const QStringList windowed = describe(scan(TextWindows(bytes, cut)));
        if (windowed != whole) {
            return QStringLiteral("in windows of %1 bytes: %2\nwhole: %3")
                .arg(cut)
                .arg(windowed.join(QStringLiteral("; ")), whole.join(QStringLiteral("; ")));
        }
    }
    return QString();
}

/** The same of references, each placed. */
template <typename Scan> QString DiffersInWindows(const QString& text, const Scan& scan)
{
    return DiffersInWindows(text, scan, Placed);
}

} // namespace Orvanta::Tessary::Tool::Scan

#endif // TESSARY_TESTS_SCAN_WINDOWED_H
