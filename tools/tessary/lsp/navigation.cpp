/*
 * Answers an editor's questions about the resource names written in a document, with plain JSON in
 * the shapes of the Language Server Protocol. Definition and hover both go through LinkAt(), which
 * picks from the list that Links() builds, so a change to how links are found reaches all of them.
 * Completion works from the text before the cursor and the workspace's URLs instead, and code
 * actions from the findings already held in current. Where there is nothing to offer, the answer
 * is null or an empty array, not an error.
 */
#include "lsp/server.h"

#include "util/text.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace Orvanta::Tessary::Tool {

namespace {

QJsonObject Position(int line, int character)
{
    return { { QStringLiteral("line"), line }, { QStringLiteral("character"), character } };
}

// A missing or non-numeric value gives -1, which Completion() relies on to turn down a malformed
// position.
int LineOf(const QJsonObject& position)
{
    return position.value(QStringLiteral("line")).toInt(-1);
}

int CharacterOf(const QJsonObject& position)
{
    return position.value(QStringLiteral("character")).toInt(-1);
}

// Whether @p position lies in @p range, its end included: a cursor right after a literal is on it.
bool Within(const QJsonObject& range, const QJsonObject& position)
{
    const QJsonObject start = range.value(QStringLiteral("start")).toObject();
    const QJsonObject end = range.value(QStringLiteral("end")).toObject();
    const int line = LineOf(position);
    const int character = CharacterOf(position);
    // The end's line is not read, so a range is taken to lie on one line.
    return line == LineOf(start) && character >= CharacterOf(start)
        && character <= CharacterOf(end);
}

bool Overlaps(const QJsonObject& range, const QJsonObject& other)
{
    const QJsonObject start = other.value(QStringLiteral("start")).toObject();
    const QJsonObject end = other.value(QStringLiteral("end")).toObject();
    const int first = LineOf(range.value(QStringLiteral("start")).toObject());
    return first >= LineOf(start) && first <= LineOf(end);
}

} // namespace

QJsonArray Server::Links(const QString& key)
{
    QJsonArray links;
    if (key.isEmpty())
        return links;
    // The text goes along with the key, so that links are found in the same text that RangeAt()
    // then measures.
    for (const Link& link : workspace.LinksOf(key, TextOf(key).toUtf8())) {
        links.append(
            QJsonObject { { QStringLiteral("range"), RangeAt(key, link.line, link.column) },
                { QStringLiteral("target"), UriOf(Workspace::Key(link.file)) },
                { QStringLiteral("tooltip"), link.url } });
    }
    return links;
}

// Gives the first link that holds the position, or an empty object, which callers test with
// isEmpty(). Because ends count as inside, a cursor between two touching links gets the earlier
// one.
QJsonObject Server::LinkAt(const QJsonObject& params)
{
    const QJsonObject position = params.value(QStringLiteral("position")).toObject();
    for (const QJsonValue& value : Links(KeyOf(params))) {
        if (Within(value.toObject().value(QStringLiteral("range")).toObject(), position))
            return value.toObject();
    }
    return {};
}

QJsonValue Server::Definition(const QJsonObject& params)
{
    const QJsonObject link = LinkAt(params);
    if (link.isEmpty())
        return QJsonValue();
    // A resource is a whole file, so the target is an empty range at its very start.
    return QJsonObject { { QStringLiteral("uri"), link.value(QStringLiteral("target")) },
        { QStringLiteral("range"),
            QJsonObject { { QStringLiteral("start"), Position(0, 0) },
                { QStringLiteral("end"), Position(0, 0) } } } };
}

QJsonValue Server::Hover(const QJsonObject& params)
{
    const QJsonObject link = LinkAt(params);
    if (link.isEmpty())
        return QJsonValue();
    // The link carries its target as a URI, while QFileInfo needs a local path.
    const QString file = QUrl(link.value(QStringLiteral("target")).toString()).toLocalFile();
    const QString text = QStringLiteral("`%1`\n\n%2 (%3)")
                             .arg(link.value(QStringLiteral("tooltip")).toString(), file,
                                 HumanSize(QFileInfo(file).size()));
    return QJsonObject { { QStringLiteral("contents"),
                             QJsonObject { { QStringLiteral("kind"), QStringLiteral("markdown") },
                                 { QStringLiteral("value"), text } } },
        { QStringLiteral("range"), link.value(QStringLiteral("range")) } };
}

// Inside a literal that begins as a resource path, the next part of the path: the files and
// folders that the bundles hold in the folder written so far.
QJsonValue Server::Completion(const QJsonObject& params)
{
    const QString key = KeyOf(params);
    const QJsonObject position = params.value(QStringLiteral("position")).toObject();
    const int line = LineOf(position);
    const int character = CharacterOf(position);
    const QString text = TextOf(key).section(QLatin1Char('\n'), line, line);
    // This check must come before the text is used: section() counts a negative line from the end,
    // so line -1 would have fetched the last line.
    if (key.isEmpty() || line < 0 || character < 0 || character > text.size())
        return QJsonArray();
    const QString before = text.left(character);
    // The literal that the cursor is in opened at the last quote before it.
    qsizetype opening = -1;
    for (const QChar quote : { QLatin1Char('"'), QLatin1Char('\''), QLatin1Char('`') })
        opening = qMax<qsizetype>(opening, before.lastIndexOf(quote));
    // An even count means that the last quote closed a literal: after load("a") there are two, so
    // the cursor is outside. The test for -1 has to stand first, since at() needs a valid index.
    if (opening < 0 || before.count(before.at(opening)) % 2 == 0)
        return QJsonArray();
    const QString written = before.mid(opening + 1);
    QString path;
    // Both spellings are brought to one path: "qrc:/img/lo" and ":/img/lo" each become "/img/lo".
    if (written.startsWith(QLatin1String("qrc:/")))
        path = written.mid(4);
    else if (written.startsWith(QLatin1String(":/")))
        path = written.mid(1);
    else
        return QJsonArray();
    // Keeps the path up to its last slash: "/img/lo" gives "qrc:/img/". The unfinished "lo" does
    // not narrow the items; it is only replaced by them.
    const QString folder
        = QStringLiteral("qrc:") + path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
    // In x = ":/img/lo the quote is at 4 and the last slash at 5 within the literal, so the part
    // starts at 4 + 1 + 5 + 1 = 11, the "l".
    const int partStart = int(opening + 1 + written.lastIndexOf(QLatin1Char('/')) + 1);
    QJsonArray items;
    QSet<QString> offered;
    for (const QString& url : workspace.Urls()) {
        if (!url.startsWith(folder))
            continue;
        const QString rest = url.mid(folder.size());
        const qsizetype slash = rest.indexOf(QLatin1Char('/'));
        const bool isFolder = slash >= 0;
        const QString part = isFolder ? rest.left(slash + 1) : rest;
        // A folder turns up once for every file below it: "a/1.png" and "a/2.png" both give "a/",
        // which is offered once.
        if (part.isEmpty() || offered.contains(part))
            continue;
        offered.insert(part);
        // The edit replaces only the part begun, up to the cursor, so the folder already typed and
        // the "qrc:/" or ":/" spelling stay. A folder's text keeps its slash, ready for the next
        // part.
        items.append(QJsonObject { { QStringLiteral("label"), part },
            { QStringLiteral("kind"), isFolder ? 19 : 17 },
            { QStringLiteral("detail"), folder + part },
            { QStringLiteral("textEdit"),
                QJsonObject { { QStringLiteral("newText"), part },
                    { QStringLiteral("range"),
                        QJsonObject { { QStringLiteral("start"), Position(line, partStart) },
                            { QStringLiteral("end"), Position(line, character) } } } } } });
    }
    return items;
}

// A hint of "did you mean" becomes an edit of the literal that it is about.
QJsonArray Server::CodeActions(const QJsonObject& params)
{
    static const QRegularExpression meant(QStringLiteral("^did you mean '(.+)'\\?$"));
    const QString key = KeyOf(params);
    const QJsonObject asked = params.value(QStringLiteral("range")).toObject();
    QJsonArray actions;
    if (key.isEmpty())
        return actions;
    // The edit is filed under the URI just as the client sent it, not one rebuilt from the key.
    const QString uri = params.value(QStringLiteral("textDocument"))
                            .toObject()
                            .value(QStringLiteral("uri"))
                            .toString();
    const QVector<Finding> findings = current.value(key);
    // Findings and diagnostics are paired by index below, so DiagnosticsOf() must keep one entry
    // for each finding, in the same order.
    const QJsonArray diagnostics = DiagnosticsOf(key, findings);
    for (int i = 0; i < findings.size(); ++i) {
        const QJsonObject diagnostic = diagnostics.at(i).toObject();
        const QJsonObject range = diagnostic.value(QStringLiteral("range")).toObject();
        // An empty range covers no literal, so putting the hint there would insert text rather
        // than replace it.
        if (!Overlaps(range, asked)
            || range.value(QStringLiteral("start")) == range.value(QStringLiteral("end")))
            continue;
        for (const FindingNote& note : findings.at(i).notes) {
            const QRegularExpressionMatch match = meant.match(note.message);
            if (!match.hasMatch())
                continue;
            const QString hint = match.captured(1);
            const QJsonObject edit { { QStringLiteral("range"), range },
                { QStringLiteral("newText"), hint } };
            actions.append(QJsonObject {
                { QStringLiteral("title"), QStringLiteral("Change to '%1'").arg(hint) },
                { QStringLiteral("kind"), QStringLiteral("quickfix") },
                { QStringLiteral("isPreferred"), true },
                { QStringLiteral("diagnostics"), QJsonArray { diagnostic } },
                { QStringLiteral("edit"),
                    QJsonObject { { QStringLiteral("changes"),
                        QJsonObject { { uri, QJsonArray { edit } } } } } } });
        }
    }
    return actions;
}

} // namespace Orvanta::Tessary::Tool
