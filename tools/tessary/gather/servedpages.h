#ifndef TESSARY_TOOL_GATHER_SERVEDPAGES_H
#define TESSARY_TOOL_GATHER_SERVEDPAGES_H

// The pages of the folders that an application's own web server serves, as the walk starts from
// them and resolves what they name. Which folders code serves is inputs/servedfolders.h's.

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace Orvanta::Tessary::Tool {

/**
 * Of the @p served folders ("qrc:/" URLs ending in '/'), those that resolve what served texts
 * name. A folder that code joins request paths onto is used whole, by its wildcard among
 * @p usedGlobs; when @p bundleFiles (":/" names) hold HTML pages under it, each page is added to
 * @p usedGlobs instead, to be walked as a root, with the favicon that browsers ask a server for
 * unbidden, and the wildcard is taken out, so that what no page reaches is unused. A folder
 * without a wildcard, whose files a table of routes names one by one, only resolves.
 */
QStringList ServePages(
    const QStringList& served, const QStringList& bundleFiles, QStringList& usedGlobs);

/**
 * What @p value, written in @p referrer, asks a server for: "/css/a.css" in a page under one of
 * the served @p folders is that folder's "css/a.css", as the server's root is the folder. Any
 * other value is returned as it is.
 */
QString ServedValue(const QStringList& folders, const QString& referrer, const QString& value);

/**
 * Where else a reference of a served text may be resolved from, when it names nothing where it
 * resolves. A server that serves one URL from several folders, such as a signed-in user's pages
 * and everyone's, finds a path in whichever holds it: the same place under each of the others. A
 * script, and a page's fragment that a script loads into the page, resolve against the page that
 * loads them: the top of the folder that serves them.
 */
class ServedBases {
public:
    explicit ServedBases(const QStringList& folders);

    /**
     * Referrers to resolve the reference again from, in the order to try them; @p bytes gives
     * @p referrer's text, and is asked for only for a page, to tell whether it is a fragment.
     */
    const QStringList& Of(const QString& referrer, const std::function<QByteArray()>& bytes);

    /** Whether Of() found @p referrer to resolve against the page that loads it, which the first
     * of its referrers stands for. */
    bool FromPage(const QString& referrer) const;

private:
    QStringList folders;
    QHash<QString, QStringList> known;
    QSet<QString> fromPage;
};

/** Whether an HTML text is a fragment of a page, which another page loads into itself: it begins
 * with no doctype, html, head or body of its own. */
bool IsPageFragment(const QByteArray& html);

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_GATHER_SERVEDPAGES_H
