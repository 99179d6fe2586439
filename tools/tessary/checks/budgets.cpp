#include "checks/budgets.h"

#include "model/findings.h"
#include "model/resourceurl.h"
#include "util/glob.h"
#include "util/text.h"

#include <algorithm>

namespace Orvanta::Tessary::Tool {

namespace {

// Past this many, a total's largest contributors are only counted.
constexpr int maxOffendersShown = 10;

struct Offender {
    QString path;
    qint64 size;
};

void SortLargestFirst(QVector<Offender>& offenders)
{
    std::stable_sort(offenders.begin(), offenders.end(),
        [](const Offender& a, const Offender& b) { return a.size > b.size; });
}

// "1.2 KiB (1234 B)": exact, for a size close to its budget.
QString Exact(qint64 bytes)
{
    return bytes < 1024 ? HumanSize(bytes)
                        : QStringLiteral("%1 (%2 B)").arg(HumanSize(bytes)).arg(bytes);
}

QString Over(qint64 size, qint64 budget)
{
    return QStringLiteral("%1, over its budget of %2").arg(Exact(size), Exact(budget));
}

// The fingerprint leaves the sizes out, so that a breach known to a baseline stays known as the
// size changes.
Finding BudgetFinding(const QString& option, const QString& path, const QString& message)
{
    return { QStringLiteral("budget"), QStringLiteral("error"), message, path, 0, 0,
        FindingFingerprint(QStringLiteral("budget"), PortablePath(path), option, QString()), {} };
}

QStringList Largest(QVector<Offender> offenders)
{
    SortLargestFirst(offenders);
    QStringList lines;
    for (int i = 0; i < offenders.size() && i < maxOffendersShown; ++i)
        lines.append(
            QStringLiteral("%1  %2").arg(HumanSize(offenders.at(i).size), offenders.at(i).path));
    if (offenders.size() > maxOffendersShown)
        lines.append(QStringLiteral("and %1 more").arg(offenders.size() - maxOffendersShown));
    return lines;
}

void CheckTotal(Graph& graph, const QString& option, const QString& what, qint64 budget,
    const QVector<Offender>& contributors, const QVector<IgnoreRule>& ignores)
{
    if (Ignored(ignores, QStringLiteral("budget"), option))
        return;
    qint64 total = 0;
    for (const Offender& contributor : contributors)
        total += contributor.size;
    if (budget <= 0 || total <= budget)
        return;
    const QString message = QStringLiteral("%1 is %2 (%3)").arg(what, Over(total, budget), option);
    Finding finding
        = BudgetFinding(option, graph.roots.value(0), message + QStringLiteral("; largest first:"));
    finding.details = Largest(contributors);
    graph.checks.append(finding);
}

void CheckFiles(Graph& graph, const FileBudget& budget, const QVector<BundledFile>& bundled,
    const QVector<IgnoreRule>& ignores)
{
    QRegExp wildcard = Wildcard(budget.glob);
    QVector<Offender> offenders;
    for (const BundledFile& file : bundled) {
        const QString name = file.url.mid(file.url.lastIndexOf(QLatin1Char('/')) + 1);
        const bool matches = budget.glob.isEmpty() || wildcard.exactMatch(name)
            || wildcard.exactMatch(file.url.mid(4)) || wildcard.exactMatch(file.url);
        if (matches && file.size > budget.bytes
            && !Ignored(ignores, QStringLiteral("budget"), file.url))
            offenders.append({ file.url, file.size });
    }
    SortLargestFirst(offenders);
    const QString option = budget.glob.isEmpty()
        ? QStringLiteral("--max-file-bytes")
        : QStringLiteral("--max-file-bytes %1").arg(budget.glob);
    for (const Offender& offender : std::as_const(offenders)) {
        const QString message = QStringLiteral("%1 is %2 (%3)")
                                    .arg(offender.path, Over(offender.size, budget.bytes), option);
        graph.checks.append(BudgetFinding(option, offender.path, message));
    }
}

} // namespace

void CheckBudgets(const CheckSettings& options, Graph& graph, const QVector<BundledFile>& bundled)
{
    QVector<Offender> reached;
    for (const Resource& resource : graph.resources)
        reached.append({ resource.path, resource.size });
    CheckTotal(graph, QStringLiteral("--max-bytes"), QStringLiteral("what the roots reach"),
        options.maxBytes, reached, options.ignores);
    QVector<Offender> all;
    graph.bundledBytes = 0;
    for (const BundledFile& file : bundled) {
        all.append({ file.url, file.size });
        graph.bundledBytes += file.size;
    }
    CheckTotal(graph, QStringLiteral("--max-bundle-bytes"), QStringLiteral("everything bundled"),
        options.maxBundleBytes, all, options.ignores);
    for (const FileBudget& budget : options.fileBudgets)
        CheckFiles(graph, budget, bundled, options.ignores);
}

} // namespace Orvanta::Tessary::Tool
