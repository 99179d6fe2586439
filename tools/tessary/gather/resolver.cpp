#include "gather/resolver.h"

#include "model/resourceurl.h"
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <numeric>

namespace Orvanta::Tessary::Tool {

namespace {

const QLatin1String qrcScheme("qrc");

// At most this many URLs are scanned for a pattern as cheaply as they are looked up by their ends.
constexpr qsizetype smallScan = 64;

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

// The catalog's URLs by their ends, read backwards, against an ending that is looked up: a URL
// whose end reads backwards as the ending does is neither before nor after it.
struct EndOrder {
    const QStringList& urls;

    // How the last characters of @p url, as many as @p ending has, compare with @p ending.
    static int Compare(QStringView url, QStringView ending)
    {
        const qsizetype common = std::min(url.size(), ending.size());
        for (qsizetype i = 1; i <= common; ++i) {
            const char16_t a = url.at(url.size() - i).unicode();
            const char16_t b = ending.at(ending.size() - i).unicode();
            if (a != b)
                return a < b ? -1 : 1;
        }
        return url.size() < ending.size() ? -1 : 0;
    }
    bool operator()(int url, QStringView ending) const { return Compare(urls.at(url), ending) < 0; }
    bool operator()(QStringView ending, int url) const { return Compare(urls.at(url), ending) > 0; }
};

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

Resolution Resolver::Classify(const QString& target, bool certain) const
{
    // Only variants are bundled, such as logo@2x.png without logo.png: Qt picks among them; but a
    // file that an input lists and that is gone was meant to be there.
    if (catalog.Contains(target)
        || (!catalog.VariantsOf(target).isEmpty() && !catalog.IsAbsent(target)))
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
    if (!listed.isEmpty() || source.module || source.folder.isEmpty())
        return listed;
    QHash<QString, QString>& files = typeFiles[source.folder];
    const auto known = files.constFind(name);
    if (known != files.constEnd())
        return *known;
    QString found;
    for (const char* suffix : { ".qml", ".ui.qml" }) {
        const QString file = source.folder + name + QLatin1String(suffix);
        if (catalog.Contains(file) || catalog.IsAbsent(file)) {
            found = file;
            break;
        }
    }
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
    const qsizetype star = resolved.indexOf(QLatin1Char('*'));
    const QString fixed = resolved.left(star);
    const QStringList& urls = catalog.Urls();
    const auto from = std::lower_bound(urls.cbegin(), urls.cend(), fixed);
    const auto to = std::partition_point(
        from, urls.cend(), [&](const QString& url) { return url.startsWith(fixed); });
    QStringList matches;
    // What follows the last part made at run time ends every match: the URLs that end so may be
    // fewer than those that begin as the pattern does.
    const QStringView end = star < 0
        ? QStringView()
        : QStringView(resolved).mid(resolved.lastIndexOf(QLatin1Char('*')) + 1);
    if (!end.isEmpty() && UseEndings(to - from)) {
        const auto [first, last]
            = std::equal_range(bySuffix.cbegin(), bySuffix.cend(), end, EndOrder { urls });
        if (last - first < to - from) {
            QVector<int> found;
            for (auto it = first; it != last; ++it) {
                if (urls.at(*it).startsWith(fixed) && GlobMatches(resolved, urls.at(*it)))
                    found.append(*it);
            }
            // In the catalog's order, as a scan of it gives them.
            std::sort(found.begin(), found.end());
            matches.reserve(found.size());
            for (const int at : std::as_const(found))
                matches.append(urls.at(at));
            return matches;
        }
    }
    for (auto it = from; it != to; ++it) {
        if (GlobMatches(resolved, *it))
            matches.append(*it);
    }
    return matches;
}

bool Resolver::UseEndings(qsizetype scanned) const
{
    if (!bySuffix.isEmpty())
        return true;
    // Sorting the catalog by the ends of its URLs costs about what a few scans of it cost, so it
    // is done once the scans that it would have spared add up to the catalog; a scan of a folder's
    // few resources costs no more than a lookup in it.
    if (scanned > smallScan)
        scannedByPrefix += scanned;
    const QStringList& urls = catalog.Urls();
    if (scannedByPrefix < urls.size())
        return false;
    bySuffix.resize(urls.size());
    std::iota(bySuffix.begin(), bySuffix.end(), 0);
    std::sort(bySuffix.begin(), bySuffix.end(), [&](int a, int b) {
        return std::lexicographical_compare(
            urls.at(a).crbegin(), urls.at(a).crend(), urls.at(b).crbegin(), urls.at(b).crend());
    });
    return true;
}

bool Resolver::IsExternal(const QString& url) const
{
    return std::any_of(externals.cbegin(), externals.cend(),
        [&](const QString& prefix) { return UnderPrefix(url, prefix); });
}

} // namespace Orvanta::Tessary::Tool
