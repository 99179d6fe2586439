#ifndef TESSARY_TOOL_SCAN_QMLTYPES_H
#define TESSARY_TOOL_SCAN_QMLTYPES_H

// The type descriptions in .qmltypes files, and what they say a property of a QML type holds. Which
// files a document's imports bring in is the walk's to decide; a document's own declarations are
// read by the QML scanner.

#include "gather/scan/textwindows.h"

#include <QHash>
#include <QString>
#include <QStringView>
#include <QVector>

namespace Orvanta::Tessary::Tool::Scan {

/** A name under which a module exports a component: "QtQuick/Image 2.0". */
struct QmlExport {
    QString module; // "QtQuick"
    QString name; // "Image"
    QString version; // "2.0", or empty when the export gives none
};

struct QmlProperty {
    QString name;
    QString type; // as written: "QUrl", "QString", "QQmlComponent", "QList<QUrl>", "QQuickIcon"
    bool isList = false;
    bool isPointer = false;
};

/** One Component of a .qmltypes file. */
struct QmlComponent {
    // The C++ class, which prototypes name; for a document described by a Qt 5 dump, its export
    // ("org.kde.kirigami/AboutPage 2.6").
    QString name;
    QString prototype; // the base's name, empty at the root
    QString extension; // a class whose properties the type shows as its own
    QVector<QmlExport> exports;
    QVector<QmlProperty> properties;
};

using QmlComponents = QVector<QmlComponent>;

/**
 * The components of a .qmltypes file, in the Qt 5 layout (one line per property, "isList: true"
 * on the element type) and the Qt 6 one (one key per line, with file, index, read and notify).
 * Enums, methods and signals are skipped. Malformed text yields what parses of it: the work is
 * linear in the text's size, and nesting beyond what the format uses is skipped, not followed.
 */
QmlComponents ScanQmltypes(QStringView text);

/** The same of a text read a window at a time, for one too large to decode whole. */
QmlComponents ScanQmltypes(const TextWindows& text);

/** What a property's type says about the strings it takes. */
enum class PropertyCategory {
    Url, // QUrl, url, and lists of them
    String, // QString, string, QStringList
    Var, // QVariant, var, QJSValue, and the variant lists and maps
    Component, // QQmlComponent: a string is a URL to load the component from
    Other, // any other type: numbers, enums, objects, groups
    Unknown, // the type or the property is not described
};

/** The category of a type as a .qmltypes file writes it; a list type gives its element's. */
PropertyCategory CategoryOfType(QStringView type);

/** True for the list forms: "QList<X>", "QQmlListProperty<X>", "QStringList", "QVariantList". */
bool IsListType(QStringView type);

struct PropertyType {
    PropertyCategory category = PropertyCategory::Unknown;
    bool isList = false;
    // The property takes a theme icon name as well as a URL. See QmlTypes::Property() for when.
    bool isIcon = false;
    QString type; // as the description writes it; empty when Unknown
};

/**
 * The components of many files, looked up by export and by C++ name, with their prototypes
 * followed across files.
 */
class QmlTypes {
public:
    /**
     * Adds a file's components. A C++ name or an export that an earlier file described keeps that
     * description, so files added first win: add an application's own before Qt's.
     */
    void Add(const QmlComponents& components);

    bool IsEmpty() const { return components.isEmpty(); }

    /** The component that module @p module exports as @p typeName, in any version, or null. */
    const QmlComponent* Find(QStringView module, QStringView typeName) const;

    /** The component of that C++ name (or Qt 5 composite name), or null. */
    const QmlComponent* FindClass(QStringView name) const;

    /**
     * The type of @p property on QML type @p typeName of @p module. The property may be grouped,
     * "icon.name": each part but the last names a property whose type is itself described.
     * Prototypes and extensions are followed, the nearest description first.
     *
     * isIcon holds for a property that takes an icon name or a URL, as these are described:
     * - a part "name" or "source" of a group whose type name has "Icon" in it: Qt Quick Controls'
     *   QQuickIcon (icon.name, icon.source), Qt.labs.platform's QQuickPlatformIcon, and the groups
     *   that Kirigami declares in QML (ActionIconGroup_QMLTYPE_29, IconPropertiesGroup_QMLTYPE_94),
     *   which no file describes further;
     * - "source" or "name" of a type exported as Icon, IconItem or IconImage (Kirigami's Icon and
     *   Plasma's IconItem take a QVariant source; Controls' IconImage a name);
     * - a property named icon, iconName or iconSource, or ending in Icon, IconName or IconSource,
     *   typed url, string or var: Qt Quick Controls 1's and Qt.labs.platform's iconName and
     *   iconSource, Kirigami's Action.iconName and BasicListItem.icon, Plasma's ToolTip.icon.
     * A property typed otherwise (an enum like MessageDialog.icon, a size like iconSize) is none.
     */
    PropertyType Property(QStringView module, QStringView typeName, QStringView property) const;

    /** The same, from a component rather than from an export. */
    PropertyType Property(const QmlComponent& component, QStringView property) const;

private:
    const QmlProperty* FindProperty(
        const QmlComponent& component, QStringView name, const QmlComponent** owner) const;

    QVector<QmlComponent> components;
    QHash<QString, int> byClass;
    QHash<QString, int> byExport; // "module/name"
};

} // namespace Orvanta::Tessary::Tool::Scan

#endif // TESSARY_TOOL_SCAN_QMLTYPES_H
