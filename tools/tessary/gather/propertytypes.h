#ifndef TESSARY_TOOL_PROPERTYTYPES_H
#define TESSARY_TOOL_PROPERTYTYPES_H

// The declared types of the properties of the QML types that modules export, read from each
// module's .qmltypes files once, with the table built into the tool for Qt's own modules where no
// description is installed. Which module a document's type comes from is the walk's to decide;
// reading the files is gather/scan/qmltypes.h's.

#include "gather/scan/qmltypes.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace Orvanta::Tessary::Tool {

class PropertyTypes {
public:
    // The bytes of the type descriptions that the bundles hold for a module.
    using BundledTexts = std::function<QList<QByteArray>(const QString& module)>;

    /**
     * @p folders are disk folders laid out as import paths, where module "A.B" lies in "A/B" (or
     * "A/B.2", as Qt 5 versions a folder), searched in order after what @p bundled gives.
     */
    PropertyTypes(const QStringList& folders, BundledTexts bundled);

    /** Qt's own QML import path, where the modules of the Qt that the tool is built with lie. */
    static QString QtImportFolder();

    /**
     * The type of @p property ("source", "icon.name") of type @p type that module @p module
     * exports. A module that no description covers is looked up in the built-in table.
     */
    Scan::PropertyType Property(
        const QString& module, const QString& type, const QString& property);

    /** Reads a module's descriptions, if that has not been done, so that prototypes reach it. */
    void Read(const QString& module);

private:
    QList<QByteArray> DiskTexts(const QString& module, QStringList& imports) const;

    QStringList folders;
    BundledTexts bundled;
    Scan::QmlTypes types;
    QSet<QString> read; // modules whose descriptions have been looked for
    QSet<QString> described; // among them, those that some description covers
};

/** The built-in table's type of a property, for the Qt that the tool is built with. */
Scan::PropertyType BuiltInPropertyType(
    const QString& module, const QString& type, const QString& property);

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_PROPERTYTYPES_H
