#ifndef TESSARY_TESTS_SCAN_KINDS_H
#define TESSARY_TESTS_SCAN_KINDS_H

#include "gather/scan/reference.h"

#include <QStringList>

namespace Orvanta::Tessary::Tool::Scan {

// A kind as the test tables spell it.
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
    case Kind::ModuleComponent:
        return QStringLiteral("ModuleComponent");
    case Kind::Include:
        return QStringLiteral("Include");
    case Kind::ModuleImport:
        return QStringLiteral("ModuleImport");
    case Kind::String:
        return QStringLiteral("String");
    case Kind::QmldirType:
        return QStringLiteral("QmldirType");
    case Kind::QmldirScript:
        return QStringLiteral("QmldirScript");
    case Kind::QmldirPlugin:
        return QStringLiteral("QmldirPlugin");
    case Kind::QmldirTypeInfo:
        return QStringLiteral("QmldirTypeInfo");
    case Kind::QmldirModule:
        return QStringLiteral("QmldirModule");
    case Kind::QmldirDepends:
        return QStringLiteral("QmldirDepends");
    case Kind::HtmlAttribute:
        return QStringLiteral("HtmlAttribute");
    case Kind::CssUrl:
        return QStringLiteral("CssUrl");
    case Kind::CssImport:
        return QStringLiteral("CssImport");
    case Kind::QssUrl:
        return QStringLiteral("QssUrl");
    }
    return QStringLiteral("Kind(%1)").arg(int(kind));
}

inline QStringList Sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace Orvanta::Tessary::Tool::Scan

#endif // TESSARY_TESTS_SCAN_KINDS_H
