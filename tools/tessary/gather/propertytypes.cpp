#include "gather/propertytypes.h"

#include "gather/scan/qmldir.h"
#include "model/resourceurl.h"
#include "util/files.h"

#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>

#include <utility>

namespace Orvanta::Tessary::Tool {

// The table's text, generated from gather/qmlproperties.tsv into the build.
extern const char* const qmlPropertiesTable;

namespace {

// A description larger than this is no type description: Qt's largest are a few MiB.
constexpr qint64 maxDescriptionBytes = qint64(32) << 20;

QByteArray ReadBytes(const QString& file)
{
    if (QFileInfo(file).size() > maxDescriptionBytes)
        return QByteArray();
    QByteArray bytes;
    QString reason;
    return ReadRegularFile(file, bytes, reason) ? bytes : QByteArray();
}

// The table by "module/type/property", for this Qt.
QHash<QString, Scan::PropertyType> ReadTable()
{
    QHash<QString, Scan::PropertyType> table;
    const QString qt = QString::number(QT_VERSION_MAJOR);
    const QStringList lines = QString::fromUtf8(qmlPropertiesTable).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList columns = line.split(QLatin1Char('\t'));
        if (columns.size() < 6 || columns.at(0) != qt)
            continue;
        Scan::PropertyType type;
        const QStringList typeParts = columns.at(4).split(QLatin1Char(' '));
        type.type = typeParts.value(0);
        type.isList = typeParts.size() > 1;
        type.category = Scan::CategoryOfType(type.type);
        type.isIcon = columns.at(5) == QLatin1String("icon");
        table.insert(
            columns.at(1) + QLatin1Char('/') + columns.at(2) + QLatin1Char('/') + columns.at(3),
            type);
    }
    return table;
}

} // namespace

Scan::PropertyType BuiltInPropertyType(
    const QString& module, const QString& type, const QString& property)
{
    static const QHash<QString, Scan::PropertyType> table = ReadTable();
    return table.value(module + QLatin1Char('/') + type + QLatin1Char('/') + property);
}

PropertyTypes::PropertyTypes(const QStringList& folders, BundledTexts bundled)
    : folders(folders)
    , bundled(std::move(bundled))
{
}

QString PropertyTypes::QtImportFolder()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return QLibraryInfo::path(QLibraryInfo::QmlImportsPath);
#else
    return QLibraryInfo::location(QLibraryInfo::Qml2ImportsPath);
#endif
}

// The first folder of the import paths that holds the module, as the engine picks it: "A/B",
// else a versioned "A/B.2".
QList<QByteArray> PropertyTypes::DiskTexts(const QString& module, QStringList& imports) const
{
    const QString relative = QString(module).replace(QLatin1Char('.'), QLatin1Char('/'));
    for (const QString& folder : folders) {
        QStringList candidates { folder + QLatin1Char('/') + relative };
        const QFileInfo plain(candidates.constFirst());
        const QDir parent(plain.path());
        for (const QString& versioned : parent.entryList(
                 { plain.fileName() + QStringLiteral(".*") }, QDir::Dirs | QDir::NoDotAndDotDot))
            candidates.append(parent.filePath(versioned));
        for (const QString& candidate : std::as_const(candidates)) {
            const QDir dir(candidate);
            if (!dir.exists())
                continue;
            QStringList files;
            const QString qmldir
                = DecodeResource(ReadBytes(dir.filePath(QStringLiteral("qmldir"))));
            for (const Scan::Reference& entry : Scan::ScanQmldir(qmldir)) {
                if (entry.kind == Scan::Kind::QmldirTypeInfo
                    && !entry.value.contains(QLatin1String("..")))
                    files.append(dir.filePath(entry.value));
                else if (entry.kind == Scan::Kind::QmldirDepends)
                    imports.append(entry.value);
            }
            if (files.isEmpty())
                for (const QString& name :
                    dir.entryList({ QStringLiteral("*.qmltypes") }, QDir::Files))
                    files.append(dir.filePath(name));
            if (files.isEmpty() && qmldir.isEmpty())
                continue;
            QList<QByteArray> texts;
            for (const QString& file : std::as_const(files)) {
                const QByteArray bytes = ReadBytes(file);
                if (!bytes.isEmpty())
                    texts.append(bytes);
            }
            return texts;
        }
    }
    return {};
}

void PropertyTypes::Read(const QString& module)
{
    if (read.contains(module))
        return;
    read.insert(module);
    QStringList imports;
    QList<QByteArray> texts = bundled ? bundled(module) : QList<QByteArray>();
    texts += DiskTexts(module, imports);
    bool any = false;
    const auto scan = [](const auto& text) { return Scan::ScanQmltypes(text); };
    for (const QByteArray& text : std::as_const(texts)) {
        const Scan::QmlComponents components = Scan::ScanBytes(text, scan);
        any = any || !components.isEmpty();
        types.Add(components);
    }
    if (any)
        described.insert(module);
    // Prototypes name the classes of the modules that this one depends on.
    for (const QString& imported : std::as_const(imports))
        Read(imported);
}

Scan::PropertyType PropertyTypes::Property(
    const QString& module, const QString& type, const QString& property)
{
    Read(module);
    if (!described.contains(module))
        return BuiltInPropertyType(module, type, property);
    Scan::PropertyType found = types.Property(module, type, property);
    if (found.category == Scan::PropertyCategory::Unknown && !types.Find(module, type))
        return BuiltInPropertyType(module, type, property);
    return found;
}

} // namespace Orvanta::Tessary::Tool
