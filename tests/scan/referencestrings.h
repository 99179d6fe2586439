#ifndef TESSARY_TESTS_SCAN_REFERENCESTRINGS_H
#define TESSARY_TESTS_SCAN_REFERENCESTRINGS_H

#include "kinds.h"

#include <QStringList>

#include <algorithm>

namespace Orvanta::Tessary::Tool::Scan {

// "QmldirType Foo.qml name=Foo version=1.0 singleton": what a row expects of one reference, with
// only the parts that it has. A certainty other than Certain is named too, so that a scanner that
// grows unsure is caught by rows that never mention it.
inline QString Describe(const Reference& reference)
{
    QString text = KindName(reference.kind) + QLatin1Char(' ') + reference.value;
    if (!reference.name.isEmpty())
        text += QStringLiteral(" name=") + reference.name;
    if (!reference.version.isEmpty())
        text += QStringLiteral(" version=") + reference.version;
    if (reference.singleton)
        text += QStringLiteral(" singleton");
    if (reference.internal)
        text += QStringLiteral(" internal");
    if (reference.certainty == Certainty::Unverified)
        text += QStringLiteral(" unverified");
    else if (reference.certainty == Certainty::Computed)
        text += QStringLiteral(" computed");
    return text;
}

// Sorted, so that rows need not care in which order a scanner reports.
inline QStringList Described(const References& references)
{
    QStringList list;
    for (const Reference& reference : references)
        list.append(Describe(reference));
    list.sort();
    return list;
}

// "value@line:column" for each reference, after Locate(), in the order of the text.
inline QStringList Positions(QStringView text, References references)
{
    Locate(text, references);
    std::stable_sort(references.begin(), references.end(),
        [](const Reference& a, const Reference& b) { return a.offset < b.offset; });
    QStringList list;
    for (const Reference& reference : references)
        list.append(QStringLiteral("%1@%2:%3")
                        .arg(reference.value)
                        .arg(reference.line)
                        .arg(reference.column));
    return list;
}

} // namespace Orvanta::Tessary::Tool::Scan

#endif // TESSARY_TESTS_SCAN_REFERENCESTRINGS_H
