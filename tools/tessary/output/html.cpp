#include "output/writers_p.h"

#include "output/comparison.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>

namespace Orvanta::Tessary::Tool {

namespace {

// The page's parts, compiled into the tool.
QString Asset(const QString& name)
{
    QFile file(QStringLiteral(":/org.orvanta.tessary/html/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("the tool was built without its HTML report assets");
    return QString::fromUtf8(file.readAll());
}

// A CSP source that admits exactly this inline script or style, and nothing else.
QString HashSource(const QString& text)
{
    return QStringLiteral("'sha256-%1'")
        .arg(QString::fromLatin1(
            QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toBase64()));
}

// JSON inside a script element ends at the first "</script", and "<!--" changes how the element
// is parsed: every "<" is written as the escape that JSON gives it, which no string can tell apart.
QString ScriptSafeJson(QByteArray json)
{
    return QString::fromUtf8(json.replace('<', "\\u003c"));
}

QByteArray CompactDocument(const ReportContent& content, const JsonMembers& members)
{
    JsonWriter writer(JsonWriter::Layout::Compact);
    WriteJsonDocument(content, true, writer, members);
    return writer.bytes();
}

} // namespace

QStringList WriteHtml(
    const ReportContent& content, const OutputSettings& settings, QTextStream& out)
{
    const Graph& graph = content.graph;
    const QStringList& orphans = content.orphans;
    const QHash<QString, qint64>& unloadedSizes = content.unloadedSizes;
    // Beside the JSON document: the bundled files that a computed path may name, which are neither
    // gathered nor orphans, and the bytes of both kinds, so that the treemap holds every file.
    QStringList possiblyUsed;
    for (const QString& path : graph.possiblyUsed) {
        if (unloadedSizes.contains(path))
            possiblyUsed.append(path);
    }
    possiblyUsed.sort();
    QMap<QString, qint64> sizes;
    for (const QString& path : orphans + possiblyUsed)
        sizes.insert(path, unloadedSizes.value(path));
    JsonMembers members;
    members.insert(
        QStringLiteral("possiblyUsed"), [&](JsonWriter& writer) { writer.Strings(possiblyUsed); });
    members.insert(QStringLiteral("unloadedSizes"), [&](JsonWriter& writer) {
        writer.BeginObject();
        for (auto it = sizes.constBegin(); it != sizes.constEnd(); ++it)
            writer.Key(it.key()).Integer(it.value());
        writer.EndObject();
    });
    QByteArray document = CompactDocument(content, members);
    // The comparison reads the document it belongs to, so that one is written twice.
    if (!settings.compared.isEmpty()) {
        const QJsonObject comparison
            = DiffJson(settings.compared, QJsonDocument::fromJson(document).object());
        members.insert(
            QStringLiteral("compare"), [&](JsonWriter& writer) { writer.Value(comparison); });
        document = CompactDocument(content, members);
    }

    const QString style = Asset(QStringLiteral("report.css"));
    const QString library = Asset(QStringLiteral("d3-hierarchy.min.js"));
    // With several targets, the selector narrows the document before the page is drawn from it.
    const QString script = graph.targets.isEmpty() ? Asset(QStringLiteral("report.js"))
                                                   : Asset(QStringLiteral("targets.js"))
            + QLatin1Char('\n') + Asset(QStringLiteral("report.js"));
    const QString policy
        = QStringLiteral("default-src 'none'; script-src %1 %2; style-src %3; base-uri 'none'; "
                         "form-action 'none'")
              .arg(HashSource(library), HashSource(script), HashSource(style));
    const QHash<QString, QString> parts { { QStringLiteral("POLICY"), policy },
        { QStringLiteral("STYLE"), style }, { QStringLiteral("DATA"), ScriptSafeJson(document) },
        { QStringLiteral("LIBRARY"), library }, { QStringLiteral("SCRIPT"), script } };

    // One pass over the template alone, so that nothing filled in is read for placeholders again.
    const QString page = Asset(QStringLiteral("report.html"));
    static const QRegularExpression placeholder(QStringLiteral("@([A-Z]+)@"));
    qsizetype at = 0;
    for (auto it = placeholder.globalMatch(page); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        out << QStringView(page).mid(at, match.capturedStart() - at)
            << parts.value(match.captured(1));
        at = match.capturedEnd();
    }
    out << QStringView(page).mid(at);
    return {};
}

} // namespace Orvanta::Tessary::Tool
