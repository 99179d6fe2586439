#ifndef TESSARY_TESTS_SCAN_DESCRIBE_H
#define TESSARY_TESTS_SCAN_DESCRIBE_H

#include "reference.h"

#include <QStringList>

namespace Orvanta::Tessary::Tool::Scan {

inline QString KindName(Kind kind)
{
    switch (kind) {
    case Kind::Url:
        return QStringLiteral("Url");
    case Kind::ResolvedUrl:
        return QStringLiteral("ResolvedUrl");
    case Kind::ImportDirectory:
        return QStringLiteral("ImportDirectory");
    case Kind::ImportScript:
        return QStringLiteral("ImportScript");
    case Kind::ImportModule:
        return QStringLiteral("ImportModule");
    case Kind::Type:
        return QStringLiteral("Type");
    case Kind::InlineComponent:
        return QStringLiteral("InlineComponent");
    case Kind::ScriptImport:
        return QStringLiteral("ScriptImport");
    case Kind::Include:
        return QStringLiteral("Include");
    case Kind::ModuleImport:
        return QStringLiteral("ModuleImport");
    case Kind::String:
        return QStringLiteral("String");
    default:
        return QStringLiteral("Other");
    }
}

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

// "Kind Certainty value[ version][ as name]", as the test tables spell their expectations.
inline QString Describe(const Reference& reference)
{
    QString text = KindName(reference.kind) + QLatin1Char(' ') + CertaintyName(reference.certainty)
        + QLatin1Char(' ') + reference.value;
    if (!reference.version.isEmpty())
        text += QLatin1Char(' ') + reference.version;
    if (!reference.name.isEmpty())
        text += QLatin1String(" as ") + reference.name;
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

inline QStringList Sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace Orvanta::Tessary::Tool::Scan

#endif // TESSARY_TESTS_SCAN_DESCRIBE_H
