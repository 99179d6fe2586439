#include "gather/catalog.h"

#include "model/resourceurl.h"
#include "util/text.h"
#include <QFileInfo>

#include <algorithm>

namespace Orvanta::Tessary::Tool {

namespace {

const QLatin1String qrcScheme("qrc:");

bool IsQrc(const QString& url)
{
    return url.startsWith(qrcScheme);
}

// "logo" for "logo@2x", "logo@1.5x": the name that Qt's image loading looks for first.
QString WithoutPixelRatio(const QString& stem)
{
    const qsizetype at = stem.lastIndexOf(QLatin1Char('@'));
    if (at <= 0 || !stem.endsWith(QLatin1Char('x')))
        return stem;
    const QStringView ratio = QStringView(stem).mid(at + 1, stem.size() - at - 2);
    const bool numeric = !ratio.isEmpty() && std::all_of(ratio.begin(), ratio.end(), [](QChar c) {
        return c.isDigit() || c == QLatin1Char('.');
    });
    return numeric ? stem.left(at) : stem;
}

// The resource that @p url varies: file selectors ("+android/") dropped from its folders, and a
// pixel ratio from its name. Answers @p url itself when it varies nothing.
QString BaseOf(const QString& url)
{
    // As most resources vary nothing: no folder of theirs is a selector, and no ratio is named.
    const qsizetype nameAt = url.lastIndexOf(QLatin1Char('/')) + 1;
    if (!url.contains(QLatin1String("/+")) && url.indexOf(QLatin1Char('@'), nameAt) < 0)
        return url;
    const QString folder = FolderOf(url);
    QStringList segments = folder.split(QLatin1Char('/'));
    segments.erase(std::remove_if(segments.begin(), segments.end(),
                       [](const QString& s) { return s.startsWith(QLatin1Char('+')); }),
        segments.end());
    const QString name = BaseNameOf(url);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    const QString stem = dot < 0 ? name : name.left(dot);
    const QString rest = dot < 0 ? QString() : name.mid(dot);
    return segments.join(QLatin1Char('/')) + WithoutPixelRatio(stem) + rest;
}

} // namespace

QString FolderOf(const QString& url)
{
    return url.left(url.lastIndexOf(QLatin1Char('/')) + 1);
}

QString BaseNameOf(const QString& url)
{
    return url.mid(url.lastIndexOf(QLatin1Char('/')) + 1);
}

Catalog::Catalog(const QStringList& files)
{
    urls.reserve(files.size());
    for (const QString& file : files)
        urls.append(UrlOfFile(file));
    // The inputs list their files sorted, mostly.
    if (!std::is_sorted(urls.cbegin(), urls.cend()))
        std::sort(urls.begin(), urls.end());
    for (const QString& url : std::as_const(urls)) {
        present.insert(url);
        byLowerCase.insert(url.toLower(), url);
        byFolder[FolderOf(url)].append(url);
        byName[BaseNameOf(url)].append(url);
        for (QString folder = FolderOf(url); folder.size() > qrcScheme.size() + 1;
             folder = FolderOf(folder.left(folder.size() - 1))) {
            if (folders.contains(folder))
                break;
            folders.insert(folder);
        }
        const QString name = BaseNameOf(url);
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        if (dot > 0)
            extensions.insert(name.mid(dot + 1).toLower());
        const QString base = BaseOf(url);
        if (base != url) {
            variants[base].append(url);
            variantOf.insert(url);
        }
    }
}

bool Catalog::Contains(const QString& url) const
{
    if (IsQrc(url))
        return present.contains(url);
    return QFileInfo(url).isFile();
}

bool Catalog::IsFolder(const QString& url) const
{
    if (IsQrc(url)) {
        const QString folder = url.endsWith(QLatin1Char('/')) ? url : url + QLatin1Char('/');
        return folder == QLatin1String("qrc:/") ? !urls.isEmpty() : folders.contains(folder);
    }
    return QFileInfo(url).isDir();
}

QString Catalog::Hint(const QString& url) const
{
    const QString sameButCase = byLowerCase.value(url.toLower());
    if (!sameButCase.isEmpty() && sameButCase != url)
        return sameButCase;
    const QString name = BaseNameOf(url);
    // One slip in a short name already makes another word; two are allowed in longer ones.
    const int limit = name.size() < 8 ? 1 : 2;
    QString best;
    int bestDistance = limit + 1;
    for (const QString& candidate : byFolder.value(FolderOf(url))) {
        const int distance = EditDistance(name, BaseNameOf(candidate), limit);
        if (distance > 0 && distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    if (best.isEmpty() && byName.value(name).size() == 1)
        best = byName.value(name).constFirst();
    return best;
}

QStringList Catalog::Stemmed(const QString& url) const
{
    QStringList stemmed;
    const QString name = BaseNameOf(url);
    if (name.isEmpty())
        return stemmed;
    const QStringList siblings = byFolder.value(FolderOf(url));
    for (const QString& sibling : siblings) {
        const QStringView other
            = QStringView(sibling).mid(sibling.lastIndexOf(QLatin1Char('/')) + 1);
        if (other.size() > name.size() && other.startsWith(name)
            && QStringView(u"_-.").contains(other.at(name.size())))
            stemmed.append(sibling);
    }
    return stemmed;
}

QStringList Catalog::Named(const QString& url) const
{
    return byName.value(BaseNameOf(url));
}

QString Catalog::OnlyNamed(const QString& url) const
{
    const QStringList named = byName.value(BaseNameOf(url));
    return named.size() == 1 && named.constFirst() != url ? named.constFirst() : QString();
}

} // namespace Orvanta::Tessary::Tool
