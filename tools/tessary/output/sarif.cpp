#include "output/writers_p.h"

#include "model/findings.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace Orvanta::Tessary::Tool {

namespace {

QJsonObject Driver(const QString& version)
{
    QJsonArray descriptors;
    for (const Rule& rule : Rules())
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
QJsonObject ArtifactLocation(const Graph& graph, const QString& path)
{
    Resource unknown;
    unknown.path = path;
    const Resource* found = graph.Find(path);
    // A project's code is no resource, and keeps its disk file.
    for (const Resource& source : graph.sources) {
        if (!found && source.path == path)
            found = &source;
    }
    const Resource& resource = found ? *found : unknown;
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

QJsonObject Result(const Graph& graph, const Finding& finding)
{
    QJsonObject physical { { QStringLiteral("artifactLocation"),
        ArtifactLocation(graph, finding.path) } };
    if (finding.line > 0)
        physical.insert(QStringLiteral("region"),
            QJsonObject { { QStringLiteral("startLine"), finding.line },
                { QStringLiteral("startColumn"), qMax(1, finding.column) } });
    return { { QStringLiteral("ruleId"), finding.rule }, { QStringLiteral("level"), finding.level },
        { QStringLiteral("message"), QJsonObject { { QStringLiteral("text"), finding.message } } },
        { QStringLiteral("locations"),
            QJsonArray { QJsonObject { { QStringLiteral("physicalLocation"), physical } } } },
        { QStringLiteral("partialFingerprints"),
            QJsonObject { { QStringLiteral("tessaryFinding/v1"), finding.fingerprint } } } };
}

} // namespace

QStringList WriteSarif(const ReportContent& content, const OutputSettings&, QTextStream& out)
{
    const Graph& graph = content.graph;
    QJsonArray results;
    for (const Finding& finding : FindingsOf(graph))
        results.append(Result(graph, finding));
    const QString root = QUrl::fromLocalFile(QDir::currentPath() + QLatin1Char('/')).toString();
    const QJsonObject run { { QStringLiteral("tool"),
                                QJsonObject { { QStringLiteral("driver"),
                                    Driver(QCoreApplication::applicationVersion()) } } },
        { QStringLiteral("originalUriBaseIds"),
            QJsonObject {
                { QStringLiteral("SRCROOT"), QJsonObject { { QStringLiteral("uri"), root } } } } },
        { QStringLiteral("results"), results } };
    const QJsonObject log { { QStringLiteral("$schema"),
                                QStringLiteral("https://json.schemastore.org/sarif-2.1.0.json") },
        { QStringLiteral("version"), QStringLiteral("2.1.0") },
        { QStringLiteral("runs"), QJsonArray { run } } };
    out << QJsonDocument(log).toJson(QJsonDocument::Indented);
    return {};
}

} // namespace Orvanta::Tessary::Tool
