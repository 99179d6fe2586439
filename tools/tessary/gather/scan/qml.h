#ifndef TESSARY_TOOL_SCAN_QML_H
#define TESSARY_TOOL_SCAN_QML_H

// The QML scanner, which hands its JavaScript to gather/scan/jsreferences.h. A module's qmldir has
// its own scanner.

#include "gather/scan/reference.h"
#include "gather/scan/textwindows.h"

#include <QHash>

namespace Orvanta::Tessary::Tool::Scan {

/**
 * The references in a QML document: imports, string values of properties and bindings,
 * Qt.resolvedUrl(), the types it uses, its inline components, and what its JavaScript refers to.
 * Offsets are relative to @p text; Locate() is not called.
 */
References ScanQml(QStringView text);

/** The same of a text read a window at a time, for one too large to decode whole. */
References ScanQml(const TextWindows& text);

/** What a QML document, used as a type, says of itself to the documents that use it. */
struct QmlDeclarations {
    QString rootType; // its root object's type as written: "Kirigami.Page"; empty when none
    // The properties it declares, by name: "url", "string", "var", "icon" for an alias of an
    // icon's name or source or a url, string or var named as icons are (iconSource), or the type
    // as written.
    QHash<QString, QString> properties;
};

QmlDeclarations ScanQmlDeclarations(QStringView text);
QmlDeclarations ScanQmlDeclarations(const TextWindows& text);

/** Whether a property of that name takes a URL, as the scanner judges one it knows nothing of. */
bool IsUrlPropertyName(QStringView name);

} // namespace Orvanta::Tessary::Tool::Scan

#endif // TESSARY_TOOL_SCAN_QML_H
