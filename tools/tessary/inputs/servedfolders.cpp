/*
 * Judges, from a literal and the C++ text around it, which resource folders a web server hands
 * out. A folder joined onto directly is settled by ServedByJoin; one kept in a name is found by
 * KeptFolderName, and UseOfFolderName then reads what the later text does with that name.
 * ResourceFolderUrl is the common test of what counts as a folder. The source scanner combines
 * these answers with ServesHttp, which decides whether a folder that is merely handed on counts as
 * served.
 */
#include "inputs/servedfolders.h"

#include "model/resourceurl.h"

#include <QRegularExpression>

namespace Orvanta::Tessary::Tool {

QString ResourceFolderUrl(const QString& literal)
{
    QString path = literal.startsWith(QLatin1String("qrc:/")) ? literal.mid(3) : literal;
    if (!path.startsWith(QLatin1String(":/")) || path.size() > 1024)
        return QString();
    static const QRegularExpression unfit(QStringLiteral("[%*?\\s]"));
    if (path.contains(unfit))
        return QString();
    // ":/www/" and ":/www//" both become ":/www", so that the last segment tested below is the
    // folder's name and not an empty string.
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const QString last = path.section(QLatin1Char('/'), -1);
    // ":/" alone is every resource, and ":/a.html" a file.
    if (last.isEmpty() || last.contains(QLatin1Char('.')))
        return QString();
    const QString url = Canonical(QStringLiteral("qrc") + path);
    return url.startsWith(QLatin1String("qrc:/")) && url.size() > 5 ? url + QLatin1Char('/')
                                                                    : QString();
}

bool ServedByJoin(const QString& literal, QStringView following)
{
    if (ResourceFolderUrl(literal).isEmpty())
        return false;
    // What is joined on: a name or a call, not another literal, which makes a name of its own.
    static const QRegularExpression joined(
        QStringLiteral("^\\s*\\)?\\s*[+%]\\s*([A-Za-z_][A-Za-z0-9_.:>()\\[\\]-]{0,120})"));
    const QRegularExpressionMatch match = joined.match(following.left(160).toString());
    if (!match.hasMatch())
        return false;
    // The operand pattern stops at a quote, so + QString("x") leaves "QString(" and + u"x" leaves
    // "u": both show that a literal follows.
    static const QRegularExpression wrapped(QStringLiteral(
        "^(QStringLiteral|QLatin1String|QLatin1StringView|QString|QStringView|u8?|U|L|R)\\($"));
    const QString operand = match.captured(1);
    if (wrapped.match(operand).hasMatch() || operand == QLatin1String("u")
        || operand == QLatin1String("u8"))
        return false;
    // A folder written without its slash takes a part that begins with one: a path.
    if (!literal.endsWith(QLatin1Char('/')))
        return true;
    // With the slash already there, the operand's wording decides: "qrc:/web/" +
    // request.url().path() is served, while ":/icons/" + name is an ordinary lookup.
    static const QRegularExpression urlPath(
        QStringLiteral("path|url|request|route"), QRegularExpression::CaseInsensitiveOption);
    return urlPath.match(operand).hasMatch();
}

QString KeptFolderName(const QString& statement, const QString& literal)
{
    if (ResourceFolderUrl(literal).isEmpty())
        return QString();
    // Anchored at the end, so the name must be what the literal is assigned to: "const QString
    // root = QStringLiteral(" gives "root", while "root == " and "root += " give nothing.
    static const QRegularExpression kept(QStringLiteral(
        "([A-Za-z_][A-Za-z0-9_]*)\\s*(?:=|\\{)\\s*(?:[A-Za-z_][A-Za-z0-9_:]*\\s*[({]\\s*)?"
        "(?:u8|u|U|L)?$"));
    const QRegularExpressionMatch match = kept.match(statement);
    return match.hasMatch() ? match.captured(1) : QString();
}

FolderUse UseOfFolderName(
    const QString& text, const QString& name, qsizetype from, const QString& literal)
{
    // Skips a new assignment and a call of the same name, but "root == x" still counts as a use.
    const QRegularExpression use(
        QStringLiteral("\\b%1\\b(?!\\s*(?:=[^=]|\\())").arg(QRegularExpression::escape(name)));
    static const QRegularExpression slashJoin(QStringLiteral("^\\s*\\)?\\s*/\\s*[A-Za-z_]"));
    FolderUse found = FolderUse::None;
    QRegularExpressionMatchIterator it = use.globalMatch(text, from);
    // A name used more often than this is no folder that one function serves from.
    for (int seen = 0; it.hasNext() && seen < 64; ++seen) {
        const QRegularExpressionMatch match = it.next();
        const QStringView after = QStringView(text).mid(match.capturedEnd());
        if (ServedByJoin(literal, after) || slashJoin.match(after.left(80).toString()).hasMatch())
            return FolderUse::JoinedToPath;
        // Being named is only the provisional answer, as a later use may still join a path on.
        found = FolderUse::Named;
    }
    return found;
}

bool IsUrlFolder(const QString& literal)
{
    static const QRegularExpression folder(QStringLiteral("^(/[A-Za-z_][A-Za-z0-9_-]*)+/?$"));
    return literal.size() < 256 && folder.match(literal).hasMatch();
}

bool IsUrlPath(const QString& literal)
{
    // Unlike IsUrlFolder, this takes "/" alone and segments with dots or leading digits.
    static const QRegularExpression path(QStringLiteral("^/(?:[A-Za-z0-9_.~-]+/?)*$"));
    return literal.size() < 256 && !literal.startsWith(QLatin1String("//"))
        && path.match(literal).hasMatch();
}

QString RouteRoot(const QString& path, const QString& literal)
{
    QString file = literal.startsWith(QLatin1String("qrc:/")) ? literal.mid(4) : literal.mid(1);
    if (!literal.startsWith(QLatin1String(":/")) && !literal.startsWith(QLatin1String("qrc:/")))
        return QString();
    QString folder;
    // For "/css/site.css" and "/www/css/site.css" the 13 characters of the path are cut off,
    // leaving "/www". The path's leading slash keeps the match on a whole segment.
    if (path.size() > 1 && path.section(QLatin1Char('/'), -1).contains(QLatin1Char('.'))
        && file.endsWith(path))
        folder = file.left(file.size() - path.size());
    else if (file.endsWith(QLatin1String(".html"), Qt::CaseInsensitive)
        || file.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive))
        folder = file.left(file.lastIndexOf(QLatin1Char('/')));
    // The top of the resources is where a URL resolves anyway.
    return folder.isEmpty() ? QString() : ResourceFolderUrl(QLatin1Char(':') + folder);
}

bool ServesHttp(const QString& text)
{
    static const QRegularExpression server(
        QStringLiteral("\\b(QHttpServer|QHttpServerResponse|QHttpServerRequest|QAbstractHttpServer|"
                       "QHttpServerResponder)\\b|\\bHttp::[A-Z]|HTTP/1\\.[01]\\b"));
    return server.match(text).hasMatch();
}

} // namespace Orvanta::Tessary::Tool
