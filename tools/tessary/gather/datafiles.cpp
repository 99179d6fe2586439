/*
 * Finds bundled files that only other bundled files name, and marks them as possibly used. The
 * data files that are in use already start a queue; the strings of each are turned into URLs and
 * looked up among the orphans of the graph. A match leaves the set of unused files and, when it is
 * a data file itself, joins the queue, so chains of indexes are followed to their end. Each data
 * file that matched something leaves one note in the graph's checks.
 */
#include "gather/datafiles.h"

#include "gather/catalog.h"
#include "gather/unreached.h"
#include "model/findings.h"
#include "model/resourceurl.h"

#include <QDir>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QXmlStreamReader>

namespace Orvanta::Tessary::Tool {

namespace {

// A data file larger than this is no index of its folder.
constexpr qsizetype maxDataBytes = qsizetype(4) << 20;

// How many named files a note lists before it counts the rest.
constexpr qsizetype listedInNote = 5;

bool IsDataFile(const QString& url)
{
    const QString name = BaseNameOf(url).toLower();
    return name.endsWith(QLatin1String(".xml")) || name.endsWith(QLatin1String(".ini"))
        || name.endsWith(QLatin1String(".json")) || name.endsWith(QLatin1String(".theme"));
}

// Walks arrays and objects to any depth. Object keys are not collected, and numbers, booleans and
// nulls add nothing.
void JsonStrings(const QJsonValue& value, QStringList& strings)
{
    if (value.isString()) {
        strings.append(value.toString());
    } else if (value.isArray()) {
        for (const QJsonValue& item : value.toArray())
            JsonStrings(item, strings);
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.constBegin(); it != object.constEnd(); ++it)
            JsonStrings(it.value(), strings);
    }
}

// The texts of a data file that may name a file: an XML file's attribute values and texts, a JSON
// file's strings, an .ini file's values, each of a comma-separated list.
QStringList StringsOf(const QString& url, const QByteArray& bytes)
{
    QStringList strings;
    const QString name = BaseNameOf(url).toLower();
    if (name.endsWith(QLatin1String(".xml"))) {
        QXmlStreamReader reader(bytes);
        // atEnd() is also true after a parse error, so a malformed file still gives the strings
        // read before it.
        while (!reader.atEnd()) {
            const QXmlStreamReader::TokenType token = reader.readNext();
            if (token == QXmlStreamReader::StartElement) {
                for (const QXmlStreamAttribute& attribute : reader.attributes())
                    strings.append(attribute.value().toString());
            } else if (token == QXmlStreamReader::Characters && !reader.isWhitespace()) {
                strings.append(reader.text().toString());
            }
        }
    } else if (name.endsWith(QLatin1String(".json"))) {
        // Bytes that do not parse give a null document, which is taken as an empty object and
        // yields no strings.
        const QJsonDocument document = QJsonDocument::fromJson(bytes);
        JsonStrings(
            document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object()),
            strings);
    } else {
        // Both .ini and .theme files come here. "Sizes=a.png, b.png" gives "a.png" and " b.png";
        // the caller trims the space, and a carriage return at the line's end. Section headers and
        // other lines without '=' give nothing.
        for (const QString& line : QString::fromUtf8(bytes).split(QLatin1Char('\n'))) {
            const qsizetype equals = line.indexOf(QLatin1Char('='));
            if (equals > 0 && !line.startsWith(QLatin1Char('#'))
                && !line.startsWith(QLatin1Char(';')))
                strings += line.mid(equals + 1).split(QLatin1Char(','));
        }
    }
    return strings;
}

} // namespace

void AddNamedByDataFiles(Graph& graph, const QStringList& bundleFiles,
    const std::function<QByteArray(const QString& url)>& bytesOf,
    const std::function<QString(const QString& url)>& fileOf)
{
    const QStringList orphans = Orphans(graph, bundleFiles);
    QSet<QString> unused(orphans.cbegin(), orphans.cend());
    QStringList queue;
    QSet<QString> bundled;
    QHash<QString, QStringList> byStem; // a file's URL without its extension
    for (const QString& file : bundleFiles) {
        const QString url = UrlOfFile(file);
        bundled.insert(url);
        const qsizetype dot = url.lastIndexOf(QLatin1Char('.'));
        // Needs at least one character before the dot: "qrc:/a/b.png" is kept under "qrc:/a/b",
        // while "qrc:/a/.b" has no stem.
        if (dot > url.lastIndexOf(QLatin1Char('/')) + 1)
            byStem[url.left(dot)].append(url);
        // A data file that is itself unused does not start the search; what it names counts only
        // once a used file leads to it.
        if (IsDataFile(url) && !unused.contains(url))
            queue.append(url);
    }
    if (queue.isEmpty() || unused.isEmpty())
        return;
    // Goes by index because the queue grows inside the loop. It ends even when data files name
    // each other, as a file is queued here only on leaving the unused set, which happens once.
    for (qsizetype next = 0; next < queue.size() && !unused.isEmpty(); ++next) {
        const QString data = queue.at(next);
        const QByteArray bytes = bytesOf(data);
        if (bytes.isEmpty() || bytes.size() > maxDataBytes)
            continue;
        const QString folder = FolderOf(data);
        QStringList named;
        for (QString text : StringsOf(data, bytes)) {
            text = text.trimmed();
            // The size check keeps a lone quote from being taken as both the opening and the
            // closing one.
            if (text.size() > 1 && text.startsWith(QLatin1Char('"'))
                && text.endsWith(QLatin1Char('"')))
                text = text.mid(1, text.size() - 2);
            if (text.isEmpty() || text.size() > 1024)
                continue;
            // Stays empty, and the text is skipped, for absolute paths, other texts with a colon
            // and paths with a ".." segment. In "qrc:/icons/index.theme", the text "a/./b.png"
            // becomes ":/icons/a/./b.png", is cleaned, and ends as "qrc:/icons/a/b.png".
            QString url;
            if (text.startsWith(QLatin1String("qrc:/")) || text.startsWith(QLatin1String(":/")))
                url = Canonical(text);
            else if (!text.startsWith(QLatin1Char('/')) && !text.contains(QLatin1String(":"))
                && !text.split(QLatin1Char('/')).contains(QLatin1String("..")))
                url = QStringLiteral("qrc") + QDir::cleanPath(folder.mid(3) + text);
            if (url.isEmpty())
                continue;
            // "smile" stands for "smile.png" when that is the only file with this stem; with
            // "smile.svg" beside it the name is ambiguous and matches neither.
            if (!bundled.contains(url) && !BaseNameOf(url).contains(QLatin1Char('.'))) {
                const QStringList stemmed = byStem.value(url);
                if (stemmed.size() == 1)
                    url = stemmed.constFirst();
            }
            // False for a URL that is not bundled, is used already or was named before, so a file
            // is credited only to the first data file that names it.
            if (!unused.remove(url))
                continue;
            named.append(url);
            graph.possiblyUsed.insert(url);
            if (IsDataFile(url))
                queue.append(url);
        }
        if (named.isEmpty())
            continue;
        // With seven names, the first five are listed, then "and 2 more"; those under the data
        // file's folder are shown relative to it.
        QStringList shown;
        for (const QString& url : named.mid(0, listedInNote))
            shown.append(url.startsWith(folder) ? url.mid(folder.size()) : url);
        if (named.size() > listedInNote)
            shown.append(QStringLiteral("and %1 more").arg(named.size() - listedInNote));
        const QString file = fileOf(data);
        graph.checks.append(InputFinding(file.isEmpty() ? data : file, 0, 0, QStringLiteral("note"),
            QStringLiteral("input"),
            QStringLiteral("'%1' names %2 that nothing else uses, which count as used: %3")
                .arg(data,
                    named.size() == 1 ? QStringLiteral("1 bundled file")
                                      : QStringLiteral("%1 bundled files").arg(named.size()),
                    shown.join(QStringLiteral(", ")))));
    }
}

} // namespace Orvanta::Tessary::Tool
