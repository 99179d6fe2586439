/*
 * Keeps a table of QDir search prefixes and turns a name written through one into the resource
 * URLs it may stand for. AddSearchPaths fills a table and MergeSearchPaths joins tables;
 * SheetResource and ResolveSearched then look names up through SearchedResources. An empty string
 * among a prefix's folders makes it undecidable, so tables need merging before names are resolved:
 * a folder added later can withdraw an answer.
 */
#include "inputs/searchpaths.h"

#include "inputs/sourcescan.h"
#include "model/resourceurl.h"
#include "util/glob.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>

namespace Orvanta::Tessary::Tool {

namespace {

// A folder as QDir takes it: a resource folder as its "qrc:/" URL ending in '/', else empty.
QString ResourceFolder(const QString& folder)
{
    QString path;
    if (folder.startsWith(QLatin1String("qrc:/")))
        path = folder.mid(4);
    else if (folder.startsWith(QLatin1String(":/")))
        path = folder.mid(1);
    else if (folder.startsWith(QLatin1Char(':')) && folder.size() > 1)
        path = QLatin1Char('/') + folder.mid(1);
    else
        return QString();
    path = QDir::cleanPath(path);
    // cleanPath drops a trailing slash except from the root, so "/themes//Default/" comes back as
    // "/themes/Default" and gets its slash here, while "/" must not get a second one.
    return path.endsWith(QLatin1Char('/')) ? QStringLiteral("qrc:") + path
                                           : QStringLiteral("qrc:") + path + QLatin1Char('/');
}

} // namespace

void AddSearchPaths(
    SearchPaths& paths, const QString& prefix, const QStringList& folders, bool unknown)
{
    // QDir refuses a prefix of one letter, which a drive would be, and one of other characters.
    QString part;
    QString name;
    if (!SplitSearched(prefix + QStringLiteral(":x"), part, name) || part != prefix)
        return;
    // operator[] creates the entry, so the prefix has to be checked before this; a repeated call
    // for one prefix adds to the list it already has.
    QStringList& known = paths[prefix];
    for (const QString& folder : folders) {
        const QString url = ResourceFolder(folder.trimmed());
        if (!known.contains(url) && known.size() < 64)
            known.append(url);
    }
    // This marker is added even past the limit of 64, since without it an incomplete list would
    // look complete.
    if (unknown && !known.contains(QString()))
        known.append(QString());
}

void MergeSearchPaths(SearchPaths& into, const SearchPaths& from)
{
    for (auto it = from.cbegin(); it != from.cend(); ++it) {
        // Folders already listed stay ahead of those added, and an empty string is carried over
        // like a folder, which leaves the merged prefix undecided too.
        QStringList& known = into[it.key()];
        for (const QString& folder : it.value()) {
            if (!known.contains(folder))
                known.append(folder);
        }
    }
}

bool SplitSearched(const QString& text, QString& prefix, QString& name)
{
    static const QRegularExpression searched(
        QStringLiteral("^([A-Za-z0-9]{2,}):([^:\\s\"'<>|*?]+)$"));
    const QRegularExpressionMatch match = searched.match(text);
    // "qrc:" and "file:" are a URL's schemes, not prefixes, whatever QDir's table holds.
    if (!match.hasMatch()
        || match.captured(1).compare(QLatin1String("qrc"), Qt::CaseInsensitive) == 0
        || match.captured(1).compare(QLatin1String("file"), Qt::CaseInsensitive) == 0
        || match.captured(2).startsWith(QLatin1String("//")))
        return false;
    prefix = match.captured(1);
    name = match.captured(2);
    return true;
}

QStringList SearchedResources(const SearchPaths& paths, const QString& text)
{
    QString prefix;
    QString name;
    if (paths.isEmpty() || !SplitSearched(text, prefix, name))
        return QStringList();
    const auto known = paths.constFind(prefix);
    if (known == paths.constEnd() || known->contains(QString()))
        return QStringList();
    QStringList urls;
    for (const QString& folder : *known) {
        const QString url = Canonical(folder + name);
        if (url.startsWith(QLatin1String("qrc:/")) && url.size() > 5
            && !url.endsWith(QLatin1Char('/')))
            urls.append(url);
    }
    return urls;
}

QString SheetResource(const SearchPaths& paths, const QString& value,
    const std::function<bool(const QString&)>& holds)
{
    // Qt reads ":logo.png" as ":/logo.png", in a sheet as anywhere else.
    static const QRegularExpression rootless(QStringLiteral("^:[^/:\\s][^:\\s]*$"));
    if (rootless.match(value).hasMatch())
        return Canonical(QStringLiteral(":/") + value.mid(1));
    const QStringList urls = SearchedResources(paths, value);
    for (const QString& url : urls) {
        if (holds(url))
            return url;
    }
    return urls.isEmpty() ? QString() : urls.constFirst();
}

QVector<CodeReference> ResolveSearched(
    const SearchPaths& paths, const QVector<CodeReference>& searched)
{
    QVector<CodeReference> resolved;
    for (const CodeReference& reference : searched) {
        QStringList urls = SearchedResources(paths, reference.text);
        if (urls.isEmpty())
            continue;
        // With two folders the url is the file under the first and the alternatives hold the one
        // under the second; with a single folder they are empty, and SearchedInBundle skips the
        // reference.
        CodeReference named = reference;
        named.url = urls.takeFirst();
        named.alternatives = urls;
        resolved.append(named);
    }
    return resolved;
}

QStringList SearchedInBundle(
    const QVector<CodeReference>& references, const QStringList& bundleFiles)
{
    QStringList used;
    QSet<QString> files;
    for (const CodeReference& reference : references) {
        if (reference.alternatives.isEmpty())
            continue;
        if (files.isEmpty())
            files = QSet<QString>(bundleFiles.cbegin(), bundleFiles.cend());
        for (const QString& url : QStringList { reference.url } + reference.alternatives) {
            // "qrc:/a.png" without its first three characters is ":/a.png", the form of the
            // bundle's names. Stopping at the first hit leaves out files that an earlier folder
            // hides.
            if (files.contains(url.mid(3))) {
                used.append(EscapedWildcard(url));
                break;
            }
        }
    }
    return used;
}

} // namespace Orvanta::Tessary::Tool
