#include "checks/baseline.h"

#include "model/findings.h"
#include "util/files.h"
#include "util/text.h"
#include "util/verifiedfile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <tuple>
#include <utility>

namespace Orvanta::Tessary::Tool {

namespace {

constexpr int baselineVersion = 1;

bool Before(const Finding& a, const Finding& b)
{
    return std::tie(a.rule, a.path, a.message, a.fingerprint)
        < std::tie(b.rule, b.path, b.message, b.fingerprint);
}

// Lines and columns stay out, so that an edit above a finding leaves the file as it was.
QJsonObject ToJson(const Finding& finding)
{
    return { { QStringLiteral("fingerprint"), finding.fingerprint },
        { QStringLiteral("rule"), finding.rule }, { QStringLiteral("level"), finding.level },
        { QStringLiteral("path"), PortablePath(finding.path) },
        { QStringLiteral("message"), finding.message } };
}

QString Describe(const Finding& finding)
{
    const QString path = PortablePath(finding.path);
    const QString where = finding.line > 0
        ? QStringLiteral("%1:%2:%3").arg(path).arg(finding.line).arg(finding.column)
        : path;
    return Printable(QStringLiteral("%1: %2: %3").arg(where, finding.level, finding.message));
}

QString Counted(int count, const char* what)
{
    return QString::number(count) + QLatin1Char(' ') + QLatin1String(what);
}

QString Findings(int count)
{
    return Counted(count, count == 1 ? "finding" : "findings");
}

} // namespace

QVector<Finding> BaselineFindings(const QVector<Finding>& findings)
{
    QVector<Finding> recorded;
    std::copy_if(findings.cbegin(), findings.cend(), std::back_inserter(recorded),
        [](const Finding& finding) { return finding.level != QLatin1String("note"); });
    return recorded;
}

bool WriteBaseline(const QString& fileName, const QVector<Finding>& findings, QString& error)
{
    QVector<Finding> sorted = findings;
    std::sort(sorted.begin(), sorted.end(), Before);
    QJsonArray entries;
    for (const Finding& finding : std::as_const(sorted))
        entries.append(ToJson(finding));
    const QJsonObject document { { QStringLiteral("version"), baselineVersion },
        { QStringLiteral("findings"), entries } };
    QString reason;
    if (!WriteVerifiedFile(
            fileName, QJsonDocument(document).toJson(QJsonDocument::Indented), reason)) {
        error = QStringLiteral("cannot write baseline '%1': %2").arg(fileName, reason);
        return false;
    }
    return true;
}

bool FindingsFromJson(
    const QJsonArray& array, const QString& fileName, QVector<Finding>& findings, QString& error)
{
    for (const QJsonValue& entry : array) {
        const QJsonObject object = entry.toObject();
        Finding finding;
        finding.fingerprint = object.value(QStringLiteral("fingerprint")).toString();
        finding.rule = object.value(QStringLiteral("rule")).toString();
        finding.level = object.value(QStringLiteral("level")).toString();
        finding.path = object.value(QStringLiteral("path")).toString();
        finding.message = object.value(QStringLiteral("message")).toString();
        finding.line = object.value(QStringLiteral("line")).toInt();
        finding.column = object.value(QStringLiteral("column")).toInt();
        if (finding.fingerprint.isEmpty()) {
            error = QStringLiteral("'%1' holds a finding without a fingerprint").arg(fileName);
            return false;
        }
        findings.append(finding);
    }
    return true;
}

bool ReadBaseline(const QString& fileName, QVector<Finding>& findings, QString& error)
{
    QJsonObject root;
    JsonFileError fault;
    const bool read = ReadJsonObject(fileName, root, fault);
    if (!read && fault.kind == JsonFileError::Kind::Unreadable) {
        error = QStringLiteral("cannot read baseline '%1': %2").arg(fileName, fault.reason);
        return false;
    }
    if (!read || root.value(QStringLiteral("version")).toInt() != baselineVersion
        || !root.value(QStringLiteral("findings")).isArray()) {
        error = QStringLiteral("'%1' is not a tessary baseline").arg(fileName);
        return false;
    }
    return FindingsFromJson(
        root.value(QStringLiteral("findings")).toArray(), fileName, findings, error);
}

BaselineComparison CompareWithBaseline(
    const QVector<Finding>& findings, const QVector<Finding>& baseline)
{
    QHash<QString, QVector<Finding>> unmatched;
    for (const Finding& finding : baseline)
        unmatched[finding.fingerprint].append(finding);
    BaselineComparison comparison;
    for (const Finding& finding : findings) {
        QVector<Finding>& same = unmatched[finding.fingerprint];
        if (same.isEmpty()) {
            comparison.fresh.append(finding);
        } else {
            same.removeFirst();
            comparison.known.append(finding);
        }
    }
    for (const Finding& finding : baseline) {
        QVector<Finding>& left = unmatched[finding.fingerprint];
        comparison.fixed += left;
        left.clear();
    }
    std::sort(comparison.fixed.begin(), comparison.fixed.end(), Before);
    return comparison;
}

bool ApplyBaselines(
    const CheckSettings& options, const QVector<Finding>& all, bool& failing, QStringList& said)
{
    if (options.baselineFile.isEmpty() && options.writeBaselineFile.isEmpty())
        return true;
    const QVector<Finding> findings = BaselineFindings(all);
    QString error;
    if (!options.writeBaselineFile.isEmpty()) {
        if (!WriteBaseline(options.writeBaselineFile, findings, error)) {
            said.append(Printable(error));
            return false;
        }
        said.append(QStringLiteral("recorded %1 in %2")
                        .arg(Findings(findings.size()), Printable(options.writeBaselineFile)));
    }
    if (options.baselineFile.isEmpty())
        return true;
    QVector<Finding> baseline;
    if (!ReadBaseline(options.baselineFile, baseline, error)) {
        said.append(Printable(error));
        return false;
    }
    const BaselineComparison comparison = CompareWithBaseline(findings, baseline);
    for (const Finding& finding : comparison.fresh)
        said.append(QStringLiteral("new: ") + Describe(finding));
    for (const Finding& finding : comparison.fixed)
        said.append(QStringLiteral("fixed: ") + Describe(finding));
    said.append(QStringLiteral("baseline %1: %2, %3, %4")
                    .arg(Printable(options.baselineFile), Counted(comparison.fresh.size(), "new"),
                        Counted(comparison.known.size(), "known"),
                        Counted(comparison.fixed.size(), "fixed")));
    failing = HasErrors(comparison.fresh);
    return true;
}

} // namespace Orvanta::Tessary::Tool
