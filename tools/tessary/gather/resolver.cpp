/*
 * Decides what a reference made by one resource points at and whether the catalog holds it.
 * ResolveUrl turns a URL or path into a canonical target and hands it to Classify, which picks the
 * outcome; Match resolves a pattern the same way and then filters the catalog's URLs. Names take
 * another path: ResolveModule looks for a qmldir along the import paths, and ResolveType goes
 * through a document's sources with TypeInFolder. The const methods fill mutable caches, so two
 * threads must not use one resolver at once without a lock.
 */
#include "gather/resolver.h"

#include "model/resourceurl.h"
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>

namespace Orvanta::Tessary::Tool {

namespace {

const QLatin1String qrcScheme("qrc");

// Folders of resources that Qt itself provides to every application.
const char* const qtResourcePrefixes[] = {
    "qrc:/qt-project.org/",
    "qrc:/qt/etc/",
    "qrc:/particleresources/",
    "qrc:/qtwebchannel/",
    "qrc:/qt/qml/QtQuick/",
    "qrc:/qt/qml/QtQml/",
    "qrc:/qt/qml/Qt/",
};

// Extensions of files that Qt applications load, beyond those that the bundles themselves use.
const char* const qtExtensions[] = { "qml", "js", "mjs", "json", "qmldir", "qmltypes", "png", "jpg",
    "jpeg", "gif", "svg", "svgz", "webp", "bmp", "ico", "ktx", "pkm", "astc", "qsb", "frag", "vert",
    "ttf", "otf", "woff", "woff2", "wav", "mp3", "ogg", "mp4", "webm", "html", "htm", "css", "qm",
    "txt", "xml", "mesh", "obj", "hdr", "csv" };

// '*' matches any text, '/' included: a part made at run time may hold folders.
bool GlobMatches(QStringView pattern, QStringView text)
{
    // On a mismatch the last '*' takes one more character and matching resumes after it. For "a*c"
    // and "abcc", the '*' first takes nothing, then "b", then "bc", and the final "c" ends both
    // strings.
    qsizetype p = 0, t = 0, star = -1, resume = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern.at(p) == QLatin1Char('*')) {
            star = p++;
            resume = t;
        } else if (p < pattern.size() && pattern.at(p) == text.at(t)) {
            ++p;
            ++t;
        } else if (star >= 0) {
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern.at(p) == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

QString WithSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// The referrer as a base URL: a canonical qrc: URL, or a disk path.
QUrl BaseUrl(const QString& referrer)
{
    if (referrer.startsWith(QLatin1String("qrc:")))
        return QUrl(referrer);
    // A relative disk path is taken from the working directory, as relative references need an
    // absolute base.
    return QUrl::fromLocalFile(QFileInfo(referrer).absoluteFilePath());
}

} // namespace

// Keeps a reference to the catalog, which must outlive the resolver.
Resolver::Resolver(
    const Catalog& catalog, const QStringList& importPaths, const QStringList& externals)
    : catalog(catalog)
    , externals(externals)
{
    // Qt 6.5 puts modules under qrc:/qt/qml, Qt's own under qrc:/qt-project.org/imports, and
    // applications of Qt 6.4 and earlier at the root, which they add as an import path.
    for (const QString& path : importPaths)
        this->importPaths.append(WithSlash(Canonical(path)));
    // These follow the caller's paths, and ResolveModule stops at the first hit, so a caller's
    // path wins over them.
    for (const char* path : { "qrc:/qt/qml/", "qrc:/qt-project.org/imports/", "qrc:/" })
        this->importPaths.append(QLatin1String(path));
    for (const char* prefix : qtResourcePrefixes)
        this->externals.append(QLatin1String(prefix));
}

Resolution Resolver::ResolveUrl(const QString& referrer, const QString& value, bool certain) const
{
    // A plain relative path from a plain resource is the resource's folder and the path.
    if (PlainSegments(value) && PlainlyCanonical(referrer))
        return Classify(referrer.left(referrer.lastIndexOf(QLatin1Char('/')) + 1) + value, certain);
    const QUrl url = ParseUrl(value);
    if (!url.isValid())
        return { value, Outcome::Invalid };
    // A null and an empty QString compare equal, so the isNull() test is what makes the first call
    // compute the base even for an empty referrer.
    if (referrer != baseReferrer || baseReferrer.isNull()) {
        baseUrl = BaseUrl(referrer);
        baseReferrer = referrer;
    }
    const QUrl& base = baseUrl;
    QString target;
    if (url.scheme() == qrcScheme) {
        // QML cannot load a qrc: URL that names a host.
        if (!url.host().isEmpty())
            return { value, Outcome::Invalid };
        target = Canonical(value);
    } else if (url.scheme().isEmpty() || (url.scheme() == QLatin1String("file"))) {
        const QUrl resolved = base.resolved(url);
        if (resolved.scheme() == qrcScheme) {
            if (!resolved.host().isEmpty())
                return { value, Outcome::Invalid };
            // path() leaves out any query and fragment, so the catalog is asked for the bare
            // resource. From "qrc:/ui/Main.qml", "../img/a.png" becomes "qrc:/img/a.png".
            target = QStringLiteral("qrc:") + resolved.path();
        } else if (resolved.isLocalFile() && base.isLocalFile()) {
            target = QDir::cleanPath(resolved.toLocalFile());
        } else {
            // A file: URL in a bundled resource ends here: a disk target is looked up only when
            // the referrer is on disk too.
            return { resolved.toString(), Outcome::External };
        }
    } else {
        return { value, Outcome::External };
    }
    return Classify(target, certain);
}

// The order matters: a bundled resource is Found even under an external prefix, and an external
// one is never reported as not built. The certain flag only decides what a target that fails every
// test is called.
Resolution Resolver::Classify(const QString& target, bool certain) const
{
    if (catalog.Contains(target) || !catalog.VariantsOf(target).isEmpty())
        return { target, Outcome::Found };
    if (catalog.IsFolder(target))
        return { WithSlash(target), Outcome::Found };
    if (IsExternal(target))
        return { target, Outcome::External };
    if (catalog.IsNotBuilt(target))
        return { target, Outcome::NotBuilt };
    return { target, certain ? Outcome::Missing : Outcome::Unverified };
}

Resolution Resolver::ResolveModule(const QString& module) const
{
    const auto known = modules.constFind(module);
    if (known != modules.constEnd())
        return *known;
    // External stands unless some import path has the qmldir, and that answer is cached as well.
    // "A.B" is tried as "qrc:/qt/qml/A/B/qmldir", for example.
    Resolution resolution { module, Outcome::External };
    const QString relative = QString(module).replace(QLatin1Char('.'), QLatin1Char('/'));
    for (const QString& path : importPaths) {
        const QString qmldir = path + relative + QStringLiteral("/qmldir");
        if (catalog.Contains(qmldir)) {
            resolution = { qmldir, Outcome::Found };
            break;
        }
    }
    modules.insert(module, resolution);
    return resolution;
}

QString Resolver::TypeInFolder(const TypeSource& source, const QString& name) const
{
    const QString listed = source.types.value(name);
    // A qmldir entry wins over a file name. A module's source stops here even without an entry,
    // since its unlisted files are not types.
    if (!listed.isEmpty() || source.module || source.folder.isEmpty())
        return listed;
    QHash<QString, QString>& files = typeFiles[source.folder];
    const auto known = files.constFind(name);
    if (known != files.constEnd())
        return *known;
    QString found;
    for (const char* suffix : { ".qml", ".ui.qml" }) {
        const QString file = source.folder + name + QLatin1String(suffix);
        if (catalog.Contains(file)) {
            found = file;
            break;
        }
    }
    // Misses are stored as empty strings, so a name that the folder lacks is looked up only once.
    files.insert(name, found);
    return found;
}

QString Resolver::ResolveType(const TypeScope& scope, const QString& name) const
{
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    const QString qualifier = dot < 0 ? QString() : name.left(dot);
    const QString type = dot < 0 ? name : name.mid(dot + 1);
    // An inline component has no file of its own, and it hides a file of the same name in any
    // source. A qualified name skips this test.
    if (qualifier.isEmpty() && scope.inlineComponents.contains(type))
        return QString();
    for (const TypeSource& source : scope.sources) {
        if (source.qualifier != qualifier)
            continue;
        const QString file = TypeInFolder(source, type);
        if (!file.isEmpty())
            return file;
    }
    return QString();
}

bool Resolver::LooksLikeFile(const QString& value) const
{
    if (value.startsWith(QLatin1String("qrc:")) || value.startsWith(QLatin1String(":/")))
        return true;
    const QString name = BaseNameOf(QString(value).section(QLatin1Char('?'), 0, 0));
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Rejects names without an extension and those whose only dot comes first. "qmldir" has no
    // dot, so it is let through by name here and below.
    if (dot <= 0 && name != QLatin1String("qmldir"))
        return false;
    const QString extension = name.mid(dot + 1).toLower();
    if (catalog.UsesExtension(extension) || name == QLatin1String("qmldir"))
        return true;
    return std::any_of(std::begin(qtExtensions), std::end(qtExtensions),
        [&](const char* known) { return extension == QLatin1String(known); });
}

QStringList Resolver::Match(
    const QString& referrer, const QString& pattern, QString& resolved) const
{
    // A pattern that begins with a part made at run time may lie anywhere.
    resolved = pattern.startsWith(QLatin1Char('*')) ? pattern
                                                    : ResolveUrl(referrer, pattern, false).target;
    const QString fixed = resolved.left(resolved.indexOf(QLatin1Char('*')));
    // The binary search below needs these URLs in ascending order, which also keeps those that
    // share a prefix together.
    const QStringList& urls = catalog.Urls();
    QStringList matches;
    for (auto it = std::lower_bound(urls.cbegin(), urls.cend(), fixed);
         it != urls.cend() && it->startsWith(fixed); ++it) {
        if (GlobMatches(resolved, *it))
            matches.append(*it);
    }
    return matches;
}

// A plain text prefix test: "qrc:/lib" also covers "qrc:/library/a.js", so a prefix meant for one
// folder must end with '/'.
bool Resolver::IsExternal(const QString& url) const
{
    return std::any_of(externals.cbegin(), externals.cend(),
        [&](const QString& prefix) { return url.startsWith(prefix); });
}

} // namespace Orvanta::Tessary::Tool
