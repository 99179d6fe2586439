#include "gather/servedpages.h"

#include "util/glob.h"

#include <QRegularExpression>

#include <QSet>
#include <QVector>

#include <algorithm>
#include <utility>

namespace Orvanta::Tessary::Tool {

namespace {

bool IsPage(const QString& file)
{
    const QString name = file.section(QLatin1Char('/'), -1).toLower();
    return name.endsWith(QLatin1String(".html")) || name.endsWith(QLatin1String(".htm"))
        || name.endsWith(QLatin1String(".xhtml"));
}

// The served folder that holds @p url, the deepest when they nest; empty when none does.
QString FolderHolding(const QStringList& folders, const QString& url)
{
    QString holding;
    for (const QString& folder : folders) {
        if (url.startsWith(folder) && folder.size() > holding.size())
            holding = folder;
    }
    return holding;
}

// The deepest of @p folders that holds @p folder below itself; empty when none does.
QString ParentOf(const QStringList& folders, const QString& folder)
{
    QString parent;
    for (const QString& other : folders) {
        if (other.size() < folder.size() && folder.startsWith(other)
            && other.size() > parent.size())
            parent = other;
    }
    return parent;
}

} // namespace

QStringList ServePages(
    const QStringList& served, const QStringList& bundleFiles, QStringList& usedGlobs)
{
    QStringList serving;
    if (served.isEmpty())
        return serving;
    // A folder that code joins the paths it is asked for onto is used whole, by its wildcard; one
    // without, whose files a table of routes names one by one, only resolves what they name.
    const QSet<QString> used(usedGlobs.cbegin(), usedGlobs.cend());
    QHash<QString, QStringList> wildcardsOf;
    for (const QString& folder : served) {
        const QString path = folder.mid(4);
        const QStringList wildcards { QStringLiteral("qrc:") + EscapedWildcard(path)
                + QLatin1Char('*'),
            QStringLiteral("qrc:") + EscapedWildcard(path.chopped(1)) + QLatin1Char('*') };
        if (used.contains(wildcards.at(0)) || used.contains(wildcards.at(1)))
            wildcardsOf.insert(folder, wildcards);
        else
            serving.append(folder);
    }
    QSet<QString> withPages;
    QStringList roots;
    for (const QString& file : bundleFiles) {
        const QString url = QStringLiteral("qrc") + file;
        const bool page = IsPage(file);
        const bool favicon = file.section(QLatin1Char('/'), -1)
                                 .compare(QLatin1String("favicon.ico"), Qt::CaseInsensitive)
            == 0;
        if (!page && !favicon)
            continue;
        bool under = false;
        for (auto it = wildcardsOf.cbegin(); it != wildcardsOf.cend(); ++it) {
            if (!url.startsWith(it.key()))
                continue;
            under = true;
            if (page)
                withPages.insert(it.key());
        }
        // The favicon that browsers ask a server's root for unbidden.
        if (under && (page || FolderHolding(wildcardsOf.keys(), url).size() + 11 == url.size()))
            roots.append(EscapedWildcard(url));
    }
    if (withPages.isEmpty())
        return serving;
    QSet<QString> replaced;
    for (const QString& folder : served) {
        if (!withPages.contains(folder))
            continue;
        serving.append(folder);
        for (const QString& wildcard : wildcardsOf.value(folder))
            replaced.insert(wildcard);
    }
    usedGlobs.erase(std::remove_if(usedGlobs.begin(), usedGlobs.end(),
                        [&](const QString& glob) { return replaced.contains(glob); }),
        usedGlobs.end());
    usedGlobs += roots;
    return serving;
}

QString ServedValue(const QStringList& folders, const QString& referrer, const QString& value)
{
    if (folders.isEmpty() || !value.startsWith(QLatin1Char('/'))
        || value.startsWith(QLatin1String("//")))
        return value;
    const QString folder = FolderHolding(folders, referrer);
    return folder.isEmpty() ? value : folder + value.mid(1);
}

ServedBases::ServedBases(const QStringList& folders)
    : folders(folders)
{
}

const QStringList& ServedBases::Of(
    const QString& referrer, const std::function<QByteArray()>& bytes)
{
    static const QStringList none;
    if (folders.isEmpty())
        return none;
    const auto cached = known.constFind(referrer);
    if (cached != known.constEnd())
        return *cached;
    QStringList bases;
    const QString own = FolderHolding(folders, referrer);
    const QString parent = own.isEmpty() ? QString() : ParentOf(folders, own);
    // The folders that serve the same URLs: the others right below the served folder that holds
    // this one.
    QStringList others;
    for (const QString& folder : std::as_const(folders)) {
        if (!parent.isEmpty() && folder != own && !own.startsWith(folder) && !folder.startsWith(own)
            && ParentOf(folders, folder) == parent)
            others.append(folder);
    }
    const QString name = referrer.section(QLatin1Char('/'), -1);
    const bool script = name.endsWith(QLatin1String(".js"), Qt::CaseInsensitive)
        || name.endsWith(QLatin1String(".mjs"), Qt::CaseInsensitive);
    if (!own.isEmpty() && (script || (IsPage(name) && IsPageFragment(bytes())))) {
        // Only the folder matters to what resolves against it.
        bases.append(own + QStringLiteral("index.html"));
        for (const QString& folder : std::as_const(others))
            bases.append(folder + QStringLiteral("index.html"));
        fromPage.insert(referrer);
    }
    for (const QString& folder : std::as_const(others))
        bases.append(folder + referrer.mid(own.size()));
    return *known.insert(referrer, bases);
}

bool ServedBases::FromPage(const QString& referrer) const
{
    return fromPage.contains(referrer);
}

bool IsPageFragment(const QByteArray& html)
{
    // Byte order mark, blanks and comments aside, a page begins with one of these.
    static const QRegularExpression start(
        QStringLiteral(
            "^(?:\\x{FEFF})?(?:\\s|<!--.*?-->)*<(!doctype|html|head|body|title|meta|base)\\b"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return !start.match(QString::fromUtf8(html.left(4096))).hasMatch();
}

} // namespace Orvanta::Tessary::Tool
