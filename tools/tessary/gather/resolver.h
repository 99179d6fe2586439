#ifndef TESSARY_TOOL_RESOLVER_H
#define TESSARY_TOOL_RESOLVER_H

// What one reference names, by the rules of the text that makes it: URLs, imports and types.
// Finding the references is the scanners', in gather/scan/.

#include "gather/catalog.h"
#include "model/graph.h"

#include <QHash>
#include <QStringList>
#include <QUrl>
#include <QVector>

namespace Orvanta::Tessary::Tool {

/** Where a reference leads. */
struct Resolution {
    QString target; // a canonical URL or disk path; a folder ends with '/'
    Outcome outcome = Outcome::Found;
};

/** One place that a QML document takes types from. */
struct TypeSource {
    QString qualifier; // the "as X" of its import; empty for an unqualified one
    QString folder; // where it lies, ending with '/'; empty for a module that is not bundled
    bool module = false; // found through the import paths: only its qmldir's types count
    QHash<QString, QString> types; // what its qmldir lists: type name to file URL
};

/** Every place that a QML document takes types from, in the order that names are looked up. */
struct TypeScope {
    QSet<QString> inlineComponents; // types that the document defines itself
    QVector<TypeSource> sources; // its own folder first, then its imports in the order written
};

/**
 * Turns a reference and the resource that makes it into a resource, the way Qt's QML engine and
 * a browser resolve URLs: RFC 3986 relative resolution against the referrer, where ".." never
 * climbs above the root, and "qrc:/x", "qrc:///x", "qrc:x" and ":/x" are one resource.
 */
class Resolver {
public:
    Resolver(const Catalog& catalog, const QStringList& importPaths, const QStringList& externals);

    /**
     * Resolves a URL or path. A target that is not there is Missing when @p certain, and
     * Unverified otherwise; one that Qt provides itself, or that lies beyond the bundles, is
     * External.
     */
    Resolution ResolveUrl(const QString& referrer, const QString& value, bool certain) const;

    /** The qmldir of module "A.B" in the first import path that bundles it, or External. */
    Resolution ResolveModule(const QString& module) const;

    /** The file that defines type @p name ("Foo" or "D.Foo") in @p scope; empty when none does. */
    QString ResolveType(const TypeScope& scope, const QString& name) const;

    /** The file that defines type @p name in one folder, by its qmldir or by its file name. */
    QString TypeInFolder(const TypeSource& source, const QString& name) const;

    /**
     * Whether an unverified literal names a file at all: a qrc: URL or ":/" path, or a name with an
     * extension that the bundles or Qt use.
     */
    bool LooksLikeFile(const QString& value) const;

    /** The bundled resources that a computed reference's pattern may name, '*' being any text. */
    QStringList Match(const QString& referrer, const QString& pattern, QString& resolved) const;

private:
    bool IsExternal(const QString& url) const;
    // Whether a pattern is matched among the URLs that end as it does, rather than among the
    // @p scanned that begin as it does; sorts the catalog by their ends the first time it is.
    bool UseEndings(qsizetype scanned) const;
    // What a resolved URL is to the bundle: found, a folder, external, not built, or absent.
    Resolution Classify(const QString& target, bool certain) const;

    const Catalog& catalog;
    QStringList importPaths;
    QStringList externals;

    // What has been worked out already. The answers depend only on the catalog, which does not
    // change while a resolver lives, and a walk asks the same questions of every document: the
    // modules that each imports, the base URL of the referrer for each of its references, and the
    // type names of a folder, asked by every document of it.
    mutable QHash<QString, Resolution> modules;
    mutable QString baseReferrer;
    mutable QUrl baseUrl;
    mutable QHash<QString, QHash<QString, QString>> typeFiles; // folder, then type name
    // The catalog's URLs, as indexes into it, sorted by their ends read backwards, for patterns
    // that begin with a part made at run time; and how many URLs were scanned before it was made.
    mutable QVector<int> bySuffix;
    mutable qsizetype scannedByPrefix = 0;
};

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_RESOLVER_H
