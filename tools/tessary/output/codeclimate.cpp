#include "output/writers_p.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace Orvanta::Tessary::Tool {

namespace {

// GitLab's five severities; an error breaks the build, so it is major, and a note is only info.
QString Severity(const QString& level)
{
    if (level == QLatin1String("error"))
        return QStringLiteral("major");
    if (level == QLatin1String("warning"))
        return QStringLiteral("minor");
    return QStringLiteral("info");
}

} // namespace

QStringList WriteCodeClimate(const ReportContent& content, const OutputSettings&, QTextStream& out)
{
    QJsonArray report;
    for (const Finding& finding : content.findings) {
        // GitLab places an entry by a path in the checkout; a resource without a disk file keeps
        // its URL, and the first line stands for a finding that no line makes.
        const QString& place = finding.file.isEmpty() ? finding.path : finding.file;
        report.append(QJsonObject { { QStringLiteral("type"), QStringLiteral("issue") },
            { QStringLiteral("description"), finding.message },
            { QStringLiteral("check_name"), finding.rule },
            { QStringLiteral("categories"), QJsonArray { QStringLiteral("Bug Risk") } },
            { QStringLiteral("fingerprint"), finding.fingerprint },
            { QStringLiteral("severity"), Severity(finding.level) },
            { QStringLiteral("location"),
                QJsonObject { { QStringLiteral("path"), place },
                    { QStringLiteral("lines"),
                        QJsonObject { { QStringLiteral("begin"), qMax(1, finding.line) } } } } } });
    }
    out << QJsonDocument(report).toJson(QJsonDocument::Indented);
    return {};
}

} // namespace Orvanta::Tessary::Tool
