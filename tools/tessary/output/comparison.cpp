#include "output/comparison.h"

#include "checks/baseline.h"
#include "model/findings.h"
#include "util/files.h"
#include "util/text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdlib>

namespace Orvanta::Tessary::Tool {

namespace {

// What a diff needs of one JSON report.
struct Report {
    QMap<QString, qint64> sizes; // by resource path
    qint64 bytes = 0;
    qint64 bundledBytes = -1;
    QVector<Finding> findings;
};

struct Change {
    QString path;
    qint64 before; // -1 when the resource is new
    qint64 after; // -1 when it is gone
    qint64 Delta() const { return qMax<qint64>(after, 0) - qMax<qint64>(before, 0); }
};

struct Comparison {
    QVector<Change> added;
    QVector<Change> removed;
    QVector<Change> changed;
    qint64 bytesBefore = 0;
    qint64 bytesAfter = 0;
    qint64 bundledBefore = -1;
    qint64 bundledAfter = -1;
    QVector<Finding> newFindings;
    QVector<Finding> fixedFindings;
};

bool ReadJsonFile(const QString& fileName, QJsonObject& root, QString& error)
{
    JsonFileError fault;
    if (ReadJsonObject(fileName, root, fault))
        return true;
    error = fault.kind == JsonFileError::Kind::Unreadable
        ? QStringLiteral("cannot read '%1': %2").arg(fileName, fault.reason)
        : QStringLiteral("'%1' is not a report of 'tessary --format json'").arg(fileName);
    return false;
}

bool ReportFromJson(
    const QJsonObject& root, const QString& fileName, Report& report, QString& error)
{
    if (!root.value(QStringLiteral("resources")).isArray()
        || !root.value(QStringLiteral("summary")).isObject()) {
        error = QStringLiteral("'%1' is not a report of 'tessary --format json'").arg(fileName);
        return false;
    }
    for (const QJsonValue& resource : root.value(QStringLiteral("resources")).toArray())
        report.sizes.insert(resource[QStringLiteral("path")].toString(),
            qint64(resource[QStringLiteral("size")].toDouble()));
    const QJsonObject summary = root.value(QStringLiteral("summary")).toObject();
    report.bytes = qint64(summary.value(QStringLiteral("bytes")).toDouble());
    report.bundledBytes = qint64(summary.value(QStringLiteral("bundledBytes")).toDouble(-1));
    return FindingsFromJson(
        root.value(QStringLiteral("findings")).toArray(), fileName, report.findings, error);
}

void LargestFirst(QVector<Change>& changes)
{
    std::stable_sort(changes.begin(), changes.end(), [](const Change& a, const Change& b) {
        return std::llabs(a.Delta()) > std::llabs(b.Delta());
    });
}

Comparison Compare(const Report& before, const Report& after)
{
    Comparison comparison;
    for (auto it = after.sizes.constBegin(); it != after.sizes.constEnd(); ++it) {
        const qint64 old = before.sizes.value(it.key(), -1);
        if (old < 0)
            comparison.added.append({ it.key(), -1, it.value() });
        else if (old != it.value())
            comparison.changed.append({ it.key(), old, it.value() });
    }
    for (auto it = before.sizes.constBegin(); it != before.sizes.constEnd(); ++it) {
        if (!after.sizes.contains(it.key()))
            comparison.removed.append({ it.key(), it.value(), -1 });
    }
    LargestFirst(comparison.added);
    LargestFirst(comparison.removed);
    LargestFirst(comparison.changed);
    comparison.bytesBefore = before.bytes;
    comparison.bytesAfter = after.bytes;
    comparison.bundledBefore = before.bundledBytes;
    comparison.bundledAfter = after.bundledBytes;
    const BaselineComparison findings = CompareWithBaseline(after.findings, before.findings);
    comparison.newFindings = findings.fresh;
    comparison.fixedFindings = findings.fixed;
    return comparison;
}

QString Signed(qint64 bytes)
{
    if (bytes == 0)
        return QStringLiteral("±0 B");
    return (bytes > 0 ? QStringLiteral("+") : QStringLiteral("-")) + HumanSize(std::llabs(bytes));
}

// The pull request's one line: "+38.0 KiB, 2 added, 1 new error".
QString Headline(const Comparison& comparison)
{
    const int newErrors
        = int(std::count_if(comparison.newFindings.cbegin(), comparison.newFindings.cend(),
            [](const Finding& finding) { return finding.level == QLatin1String("error"); }));
    QStringList parts { Signed(comparison.bytesAfter - comparison.bytesBefore) };
    if (!comparison.added.isEmpty())
        parts.append(Plural(comparison.added.size(), "resource added", "resources added"));
    if (!comparison.removed.isEmpty())
        parts.append(Plural(comparison.removed.size(), "resource removed", "resources removed"));
    if (newErrors > 0)
        parts.append(Plural(newErrors, "new error", "new errors"));
    if (comparison.newFindings.size() > newErrors)
        parts.append(
            Plural(comparison.newFindings.size() - newErrors, "new warning", "new warnings"));
    if (!comparison.fixedFindings.isEmpty())
        parts.append(Plural(comparison.fixedFindings.size(), "finding fixed", "findings fixed"));
    return parts.join(QStringLiteral(", "));
}

QString Total(qint64 before, qint64 after)
{
    return QStringLiteral("%1 -> %2 (%3)")
        .arg(HumanSize(before), HumanSize(after), Signed(after - before));
}

void WriteText(const Comparison& comparison, QTextStream& out)
{
    out << Headline(comparison) << "\n\n";
    out << "Reached:  " << Total(comparison.bytesBefore, comparison.bytesAfter) << '\n';
    if (comparison.bundledBefore >= 0 && comparison.bundledAfter >= 0)
        out << "Bundled:  " << Total(comparison.bundledBefore, comparison.bundledAfter) << '\n';
    const auto section = [&out](const char* title, const QVector<Change>& changes) {
        if (changes.isEmpty())
            return;
        out << '\n' << title << " (" << changes.size() << "):\n";
        for (const Change& change : changes) {
            out << "  " << Signed(change.Delta()) << "  " << Printable(change.path);
            if (change.before >= 0 && change.after >= 0)
                out << " (" << HumanSize(change.before) << " -> " << HumanSize(change.after) << ')';
            out << '\n';
        }
    };
    section("Added", comparison.added);
    section("Removed", comparison.removed);
    section("Changed, largest first", comparison.changed);
    const auto findings = [&out](const char* title, const QVector<Finding>& list) {
        if (list.isEmpty())
            return;
        out << '\n' << title << " (" << list.size() << "):\n";
        for (const Finding& finding : list)
            out << "  " << finding.level << ": " << Printable(finding.path) << ": "
                << Printable(finding.message) << '\n';
    };
    findings("New findings", comparison.newFindings);
    findings("Fixed findings", comparison.fixedFindings);
}

QJsonArray ChangesJson(const QVector<Change>& changes)
{
    QJsonArray array;
    for (const Change& change : changes) {
        QJsonObject entry { { QStringLiteral("path"), change.path },
            { QStringLiteral("change"), change.Delta() } };
        if (change.before >= 0)
            entry.insert(QStringLiteral("before"), change.before);
        if (change.after >= 0)
            entry.insert(QStringLiteral("after"), change.after);
        array.append(entry);
    }
    return array;
}

QJsonObject TotalJson(qint64 before, qint64 after)
{
    return { { QStringLiteral("before"), before }, { QStringLiteral("after"), after },
        { QStringLiteral("change"), after - before } };
}

QJsonObject ComparisonJson(const Comparison& comparison)
{
    QJsonObject document { { QStringLiteral("summary"), Headline(comparison) },
        { QStringLiteral("bytes"), TotalJson(comparison.bytesBefore, comparison.bytesAfter) },
        { QStringLiteral("added"), ChangesJson(comparison.added) },
        { QStringLiteral("removed"), ChangesJson(comparison.removed) },
        { QStringLiteral("changed"), ChangesJson(comparison.changed) },
        { QStringLiteral("newFindings"), FindingsJson(comparison.newFindings) },
        { QStringLiteral("fixedFindings"), FindingsJson(comparison.fixedFindings) } };
    if (comparison.bundledBefore >= 0 && comparison.bundledAfter >= 0)
        document.insert(QStringLiteral("bundledBytes"),
            TotalJson(comparison.bundledBefore, comparison.bundledAfter));
    return document;
}

// Both were read, or written here, as reports: neither can fail to be one.
Comparison CompareReports(const QJsonObject& before, const QJsonObject& after)
{
    Report old;
    Report current;
    QString error;
    ReportFromJson(before, QString(), old, error);
    ReportFromJson(after, QString(), current, error);
    return Compare(old, current);
}

} // namespace

bool ReadJsonReport(const QString& fileName, QJsonObject& report, QString& error)
{
    Report checked;
    return ReadJsonFile(fileName, report, error)
        && ReportFromJson(report, fileName, checked, error);
}

QJsonObject DiffJson(const QJsonObject& before, const QJsonObject& after)
{
    return ComparisonJson(CompareReports(before, after));
}

void WriteDiffText(const QJsonObject& before, const QJsonObject& after, QTextStream& out)
{
    WriteText(CompareReports(before, after), out);
}

} // namespace Orvanta::Tessary::Tool
