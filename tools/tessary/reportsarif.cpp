#include "report.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace Orvanta::Tessary::Tool {

namespace {

struct Rule {
    const char* id;
    const char* level;
    const char* description;
};

const Rule rules[] = {
    { "missing", "error", "A reference names a resource that is not bundled." },
    { "case", "error", "A reference names a bundled resource with its letter case wrong." },
    { "invalid", "error", "A URL that QML can never load, such as qrc://host/x." },
    { "unverified", "warning", "A path-like string names a resource that is not bundled." },
    { "computed", "note", "A path made at run time; the bundled resources it may name are used." },
    { "outside", "error", "An input names a file outside the project root; it was not read." },
};

const Rule& outsideRule = rules[5];

const Rule& RuleFor(const Edge& edge, const QString& hint)
{
    switch (edge.outcome) {
    case Outcome::Missing:
        return hint.compare(edge.target, Qt::CaseInsensitive) == 0 && !hint.isEmpty() ? rules[1]
                                                                                      : rules[0];
    case Outcome::Invalid:
        return rules[2];
    case Outcome::Unverified:
        return rules[3];
    default:
        return rules[4];
    }
}

QJsonObject Driver(const QString& version)
{
    QJsonArray descriptors;
    for (const Rule& rule : rules)
        descriptors.append(QJsonObject { { QStringLiteral("id"), QLatin1String(rule.id) },
            { QStringLiteral("shortDescription"),
                QJsonObject { { QStringLiteral("text"), QLatin1String(rule.description) } } },
            { QStringLiteral("defaultConfiguration"),
                QJsonObject { { QStringLiteral("level"), QLatin1String(rule.level) } } } });
    return { { QStringLiteral("name"), QStringLiteral("tessary") },
        { QStringLiteral("version"), version }, { QStringLiteral("rules"), descriptors } };
}

// Where a finding stands: the disk file behind the resource, relative to the folder that the run
// started in, or the resource's own URL.
QJsonObject ArtifactLocation(const Resource& resource)
{
    const QString file = resource.file.isEmpty() && QDir::isAbsolutePath(resource.path)
        ? resource.path
        : resource.file;
    if (file.isEmpty())
        return { { QStringLiteral("uri"), resource.path } };
    const QString relative = QDir::current().relativeFilePath(file);
    if (relative.startsWith(QLatin1String("../")))
        return { { QStringLiteral("uri"), QUrl::fromLocalFile(file).toString() } };
    return { { QStringLiteral("uri"), QString::fromUtf8(QUrl::toPercentEncoding(relative, "/")) },
        { QStringLiteral("uriBaseId"), QStringLiteral("SRCROOT") } };
}

// The same finding keeps its fingerprint when its line moves or the rest of its file changes.
QString Fingerprint(const Rule& rule, const Resource& resource, const Edge& edge)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString& part :
        { QString::fromLatin1(rule.id), resource.path, edge.target, edge.text }) {
        hash.addData(part.toUtf8());
        hash.addData(QByteArray(1, '\0'));
    }
    return QString::fromLatin1(hash.result().toHex().left(32));
}

QString Message(const Edge& edge, const QString& hint)
{
    QString text = edge.outcome == Outcome::Computed
        ? QStringLiteral("path made at run time '%1', matching %2 bundled resources")
              .arg(edge.target)
              .arg(edge.matches.size())
        : QStringLiteral("%1 '%2' (%3 \"%4\")")
              .arg(OutcomeName(edge.outcome), edge.target, edge.kind, edge.text);
    if (!hint.isEmpty())
        text += QStringLiteral("; did you mean '%1'?").arg(hint);
    return text;
}

QJsonObject Result(const Resource& resource, const Edge& edge, const QString& hint)
{
    const Rule& rule = RuleFor(edge, hint);
    QJsonObject physical { { QStringLiteral("artifactLocation"), ArtifactLocation(resource) } };
    if (edge.line > 0)
        physical.insert(QStringLiteral("region"),
            QJsonObject { { QStringLiteral("startLine"), edge.line },
                { QStringLiteral("startColumn"), qMax(1, edge.column) } });
    return { { QStringLiteral("ruleId"), QLatin1String(rule.id) },
        { QStringLiteral("level"), QLatin1String(rule.level) },
        { QStringLiteral("message"),
            QJsonObject { { QStringLiteral("text"), Message(edge, hint) } } },
        { QStringLiteral("locations"),
            QJsonArray { QJsonObject { { QStringLiteral("physicalLocation"), physical } } } },
        { QStringLiteral("partialFingerprints"),
            QJsonObject {
                { QStringLiteral("tessaryFinding/v1"), Fingerprint(rule, resource, edge) } } } };
}

// A refused entry is located in the input that names it; a folder's has no line.
QJsonObject RefusalResult(const Refusal& refusal)
{
    Resource input;
    input.path = refusal.input;
    input.file = QFileInfo(refusal.input).absoluteFilePath();
    QJsonObject physical { { QStringLiteral("artifactLocation"), ArtifactLocation(input) } };
    if (refusal.line > 0)
        physical.insert(QStringLiteral("region"),
            QJsonObject { { QStringLiteral("startLine"), refusal.line },
                { QStringLiteral("startColumn"), qMax(1, refusal.column) } });
    const Edge edge { refusal.entry, QStringLiteral("outside"), 0, 0, refusal.entry,
        Outcome::Missing, {} };
    return { { QStringLiteral("ruleId"), QLatin1String(outsideRule.id) },
        { QStringLiteral("level"), QLatin1String(outsideRule.level) },
        { QStringLiteral("message"),
            QJsonObject { { QStringLiteral("text"),
                QStringLiteral("'%1' lies outside the project root; refused")
                    .arg(refusal.entry) } } },
        { QStringLiteral("locations"),
            QJsonArray { QJsonObject { { QStringLiteral("physicalLocation"), physical } } } },
        { QStringLiteral("partialFingerprints"),
            QJsonObject { { QStringLiteral("tessaryFinding/v1"),
                Fingerprint(outsideRule, input, edge) } } } };
}

// The quoted-URL gather keeps no edges: its findings are the missing references, located where
// a diagnostic was made for them.
QVector<Edge> QuotedFindings(const Graph& graph, const Resource& resource)
{
    QVector<Edge> edges;
    for (const QString& reference : resource.references) {
        if (graph.Find(reference))
            continue;
        Edge edge { reference, QStringLiteral("qrc-url"), 0, 0, reference, Outcome::Missing, {} };
        for (const Diagnostic& diagnostic : graph.diagnostics) {
            if (diagnostic.from == resource.path && diagnostic.reference == reference) {
                edge.line = diagnostic.line;
                edge.column = diagnostic.column;
                break;
            }
        }
        edges.append(edge);
    }
    return edges;
}

} // namespace

void WriteSarif(const Graph& graph, const QString& version, QTextStream& out)
{
    QHash<QString, QString> hints;
    for (const Diagnostic& diagnostic : graph.diagnostics)
        hints.insert(diagnostic.reference, diagnostic.hint);
    QJsonArray results;
    for (const Resource& resource : graph.resources) {
        const QVector<Edge> edges
            = graph.detailed ? resource.edges : QuotedFindings(graph, resource);
        for (const Edge& edge : edges) {
            if (edge.outcome == Outcome::Found || edge.outcome == Outcome::External)
                continue;
            results.append(Result(resource, edge, hints.value(edge.target)));
        }
    }
    for (const Resource& source : graph.sources) {
        for (const Edge& edge : source.edges) {
            if (edge.outcome == Outcome::Missing)
                results.append(Result(source, edge, QString()));
        }
    }
    for (const Refusal& refusal : graph.refused)
        results.append(RefusalResult(refusal));
    const QString root = QUrl::fromLocalFile(QDir::currentPath() + QLatin1Char('/')).toString();
    const QJsonObject run { { QStringLiteral("tool"),
                                QJsonObject { { QStringLiteral("driver"), Driver(version) } } },
        { QStringLiteral("originalUriBaseIds"),
            QJsonObject {
                { QStringLiteral("SRCROOT"), QJsonObject { { QStringLiteral("uri"), root } } } } },
        { QStringLiteral("results"), results } };
    const QJsonObject log { { QStringLiteral("$schema"),
                                QStringLiteral("https://json.schemastore.org/sarif-2.1.0.json") },
        { QStringLiteral("version"), QStringLiteral("2.1.0") },
        { QStringLiteral("runs"), QJsonArray { run } } };
    out << QJsonDocument(log).toJson(QJsonDocument::Indented);
}

} // namespace Orvanta::Tessary::Tool
