/*
 * Turns the run's findings into one SARIF log with a single run. WriteSarif() makes each finding a
 * result through Result(), which places it with PhysicalLocation() and ArtifactLocation(), and
 * Driver() describes the rules that the results name by id. Relative locations resolve against the
 * SRCROOT base that WriteSarif() declares, so the two must agree on the name and the folder. The
 * log is built whole as Qt JSON values before it is written.
 */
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
    // Every rule is listed, whether or not a finding uses it; a result's ruleId is matched to a
    // descriptor by this id.
    for (const Rule& rule : Rules())
        descriptors.append(QJsonObject { { QStringLiteral("id"), QLatin1String(rule.id) },
            { QStringLiteral("shortDescription"),
                QJsonObject { { QStringLiteral("text"), QLatin1String(rule.description) } } },
            { QStringLiteral("defaultConfiguration"),
                QJsonObject { { QStringLiteral("level"), QLatin1String(rule.level) } } } });
    return { { QStringLiteral("name"), QStringLiteral("tessary") },
        { QStringLiteral("version"), version },
        { QStringLiteral("informationUri"), QStringLiteral(TESSARY_HOMEPAGE) },
        { QStringLiteral("rules"), descriptors } };
}

// Where a finding stands, as model/findings.h shows it: a disk file under the folder that the run
// started in is relative to SRCROOT, so that code scanning places it in the checkout; one outside
// it is a file: URL, and a resource without a disk file keeps its qrc: URL.
QJsonObject ArtifactLocation(const QString& place)
{
    // Tested before the absolute check, since Qt counts a ":/" path as absolute and would turn it
    // into a file: URL.
    if (place.startsWith(QLatin1String("qrc:")) || place.startsWith(QLatin1String(":/")))
        return { { QStringLiteral("uri"), place } };
    if (QDir::isAbsolutePath(place))
        return { { QStringLiteral("uri"), QUrl::fromLocalFile(place).toString() } };
    // Slashes stay as separators while other reserved characters are escaped: "my dir/a.qml"
    // becomes "my%20dir/a.qml".
    return { { QStringLiteral("uri"), QString::fromUtf8(QUrl::toPercentEncoding(place, "/")) },
        { QStringLiteral("uriBaseId"), QStringLiteral("SRCROOT") } };
}

// A finding about a whole file, such as a budget's, stands at its first line: code scanning
// places a result only by a region.
QJsonObject PhysicalLocation(const QString& place, int line, int column)
{
    const QJsonObject region = line > 0 ? QJsonObject { { QStringLiteral("startLine"), line },
        { QStringLiteral("startColumn"), qMax(1, column) } }
                                        : QJsonObject { { QStringLiteral("startLine"), 1 } };
    return { { QStringLiteral("artifactLocation"), ArtifactLocation(place) },
        { QStringLiteral("region"), region } };
}

QJsonObject Result(const Finding& finding)
{
    // The file is preferred; the resource's path stands in when the finding names none.
    const QString& place = finding.file.isEmpty() ? finding.path : finding.file;
    QJsonObject result { { QStringLiteral("ruleId"), finding.rule },
        { QStringLiteral("level"), finding.level },
        { QStringLiteral("message"), QJsonObject { { QStringLiteral("text"), finding.message } } },
        { QStringLiteral("locations"),
            QJsonArray { QJsonObject { { QStringLiteral("physicalLocation"),
                PhysicalLocation(place, finding.line, finding.column) } } } },
        { QStringLiteral("partialFingerprints"),
            QJsonObject { { QStringLiteral("tessaryFinding/v1"), finding.fingerprint } } } };
    QJsonArray related;
    // The id is the array's size before the append, so notes number 0, 1, 2. A note on the
    // finding's own resource takes the same place as the finding, so both point at one file.
    for (const FindingNote& note : finding.notes)
        related.append(QJsonObject { { QStringLiteral("id"), related.size() },
            { QStringLiteral("physicalLocation"),
                PhysicalLocation(
                    note.path == finding.path ? place : note.path, note.line, note.column) },
            { QStringLiteral("message"),
                QJsonObject { { QStringLiteral("text"), note.message } } } });
    // Left out altogether when the finding has no notes.
    if (!related.isEmpty())
        result.insert(QStringLiteral("relatedLocations"), related);
    return result;
}

} // namespace

QStringList WriteSarif(const ReportContent& content, const OutputSettings&, QTextStream& out)
{
    // Stays an empty array when nothing was found, so the log still carries its results member.
    QJsonArray results;
    for (const Finding& finding : content.findings)
        results.append(Result(finding));
    // The closing slash matters: without it, resolving a relative URI would replace the folder's
    // last segment instead of adding to it.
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
    // No lines for stderr: everything this format has to say is in the log.
    return {};
}

} // namespace Orvanta::Tessary::Tool
