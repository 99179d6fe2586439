#ifndef TESSARY_TOOL_CATALOG_H
#define TESSARY_TOOL_CATALOG_H

// What the bundles hold, for the walk to look things up in. Resolving a reference against it is
// gather/resolver.h's.

#include <QHash>
#include <QSet>
#include <QStringList>

namespace Orvanta::Tessary::Tool {

/**
 * What the registered bundles hold, by canonical URL ("qrc:/a/b.qml"): which resources and folders
 * there are, the variants that Qt picks among at run time, and which bundled resource a mistyped
 * name probably means. Disk paths are looked up on disk.
 */
class Catalog {
public:
    /** @p files are the ":/" file names of every bundled resource. */
    explicit Catalog(const QStringList& files);

    /** Every bundled resource, as canonical URLs, sorted. */
    const QStringList& Urls() const { return urls; }

    /** Whether a resource, bundled or a regular file on disk, is there. */
    bool Contains(const QString& url) const;

    /** Whether @p url names a folder that holds at least one resource. */
    bool IsFolder(const QString& url) const;

    /** The file name extensions (without the dot, in lower case) that the bundles use. */
    bool UsesExtension(const QString& extension) const { return extensions.contains(extension); }

    /**
     * The resources that Qt may pick in place of @p url: high-DPI images ("logo@2x.png" beside
     * "logo.png") and file-selector variants ("+android/Main.qml" beside "Main.qml").
     */
    QStringList VariantsOf(const QString& url) const { return variants.value(url); }

    /** Names resources that a .qrc lists and a build step makes, but that are not there yet. */
    void SetNotBuilt(const QStringList& urls)
    {
        notBuilt = QSet<QString>(urls.cbegin(), urls.cend());
    }

    /** Whether @p url is such a resource. */
    bool IsNotBuilt(const QString& url) const { return notBuilt.contains(url); }

    /**
     * Names resources that an input lists and that are not there, as another input or another
     * language's entry may still give: a use of one that none gives is missing.
     */
    void SetAbsent(const QStringList& urls)
    {
        absent.clear();
        for (const QString& url : urls) {
            if (!present.contains(url))
                absent.insert(url);
        }
    }

    /** Whether @p url is such a resource. */
    bool IsAbsent(const QString& url) const { return absent.contains(url); }

    /** Whether @p url is itself such a variant of another resource. */
    bool IsVariant(const QString& url) const { return variantOf.contains(url); }

    /**
     * A bundled resource that @p url probably means: one that differs only in letter case, or by a
     * slip of one or two letters in the file name, or the only one of that name in another folder;
     * empty when there is none.
     */
    QString Hint(const QString& url) const;

    /** The one bundled resource with the file name of @p url, elsewhere; empty when not one. */
    QString OnlyNamed(const QString& url) const;

    /**
     * The bundled resources of @p url's folder whose names begin with its name and then '_', '-'
     * or '.': what code that completes the name at run time may load ("sky" for sky_posx.png).
     */
    QStringList Stemmed(const QString& url) const;

    /** Every bundled resource with the file name of @p url. */
    QStringList Named(const QString& url) const;

    /** The bundled resources right in @p folder ("qrc:/a/"), not in its subfolders, sorted. */
    QStringList InFolder(const QString& folder) const { return byFolder.value(folder); }

private:
    QStringList urls;
    QSet<QString> present;
    QSet<QString> folders;
    QSet<QString> extensions;
    QHash<QString, QStringList> variants;
    QSet<QString> variantOf;
    QSet<QString> notBuilt;
    QSet<QString> absent;
    QHash<QString, QString> byLowerCase;
    QHash<QString, QStringList> byFolder;
    QHash<QString, QStringList> byName;
};

/** The folder of a URL or path, with its trailing slash: "qrc:/a/" for "qrc:/a/b.qml". */
QString FolderOf(const QString& url);

/** The last segment of a URL or path: "b.qml" for "qrc:/a/b.qml". */
QString BaseNameOf(const QString& url);

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_CATALOG_H
