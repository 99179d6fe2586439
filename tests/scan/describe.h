#ifndef TESSARY_TESTS_SCAN_DESCRIBE_H
#define TESSARY_TESTS_SCAN_DESCRIBE_H

#include "kinds.h"

#include <QStringList>

namespace Orvanta::Tessary::Tool::Scan {

inline QString CertaintyName(Certainty certainty)
{
    switch (certainty) {
    case Certainty::Certain:
        return QStringLiteral("Certain");
    case Certainty::Unverified:
        return QStringLiteral("Unverified");
    case Certainty::Computed:
        return QStringLiteral("Computed");
    }
    return QString();
}

// "Kind Certainty value[ version][ as name][ icon]", as the test tables spell their expectations.
inline QString Describe(const Reference& reference)
{
    QString text = KindName(reference.kind) + QLatin1Char(' ') + CertaintyName(reference.certainty)
        + QLatin1Char(' ') + reference.value;
    if (!reference.version.isEmpty())
        text += QLatin1Char(' ') + reference.version;
    if (!reference.name.isEmpty())
        text += QLatin1String(" as ") + reference.name;
    if (reference.icon)
        text += QLatin1String(" icon");
    return text;
}

inline QStringList Describe(const References& references)
{
    QStringList list;
    for (const Reference& reference : references)
        list.append(Describe(reference));
    list.sort();
    return list;
}

} // namespace Orvanta::Tessary::Tool::Scan

#endif // TESSARY_TESTS_SCAN_DESCRIBE_H
