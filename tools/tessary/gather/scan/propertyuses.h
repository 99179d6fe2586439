#ifndef TESSARY_TOOL_SCAN_PROPERTYUSES_H
#define TESSARY_TOOL_SCAN_PROPERTYUSES_H

// Where a QML document, used as a type, makes URLs of the text properties that it declares: what
// a literal given to such a property names is known only through the document's own code.

#include "gather/scan/textwindows.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

namespace Orvanta::Tessary::Tool::Scan {

/** One expression of a document that makes a URL of one of its own text properties. */
struct PropertyUse {
    QString property;
    // The literals around the property's occurrences, one more than those: {"img/", ".png"} for
    // "img/" + icon + ".png".
    QStringList parts;
    bool resolved = false; // Qt.resolvedUrl() of it, rather than a URL property's binding
    qsizetype offset = 0; // where the expression begins
    int line = 0; // 1-based, of the offset
    int column = 0;

    /** The URL that the expression makes of @p value. */
    QString Apply(const QString& value) const { return parts.join(value); }
};

/** The text properties that a document's root object declares, and its uses of them. */
struct PropertyUses {
    QSet<QString> textProperties; // declared string or var
    QVector<PropertyUse> uses; // in the order of the text
};

/**
 * Finds Qt.resolvedUrl() of a text property, and bindings and assignments of URL properties
 * (source, url, iconSource...), whose value is the property alone or joined with string literals.
 * An expression that joins anything else, or two properties, is no use: what it makes is not known.
 */
PropertyUses ScanPropertyUses(QStringView text);
PropertyUses ScanPropertyUses(const TextWindows& text);

} // namespace Orvanta::Tessary::Tool::Scan

#endif // TESSARY_TOOL_SCAN_PROPERTYUSES_H
