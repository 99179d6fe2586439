#include "model/findings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QSet>

#include <algorithm>

namespace Orvanta::Tessary::Tool {

namespace {

enum RuleIndex { MissingRule, CaseRule, InvalidRule, UnverifiedRule, ComputedRule };

const Rule& RuleFor(const Edge& edge, const QString& hint)
{
    const QVector<Rule>& rules = Rules();
    switch (edge.outcome) {
    case Outcome::Missing:
        return hint.compare(edge.target, Qt::CaseInsensitive) == 0 && !hint.isEmpty()
            ? rules.at(CaseRule)
            : rules.at(MissingRule);
    case Outcome::Invalid:
        return rules.at(InvalidRule);
    case Outcome::Unverified:
        return rules.at(UnverifiedRule);
    default:
        return rules.at(ComputedRule);
    }
}

QString Message(const Edge& edge, const QString& hint)
{
    QString text = edge.outcome == Outcome::Computed
        ? QStringLiteral("path made at run time '%1', matching %2 bundled resources")
              .arg(edge.target)
              .arg(edge.matches.size())
        : QStringLiteral("%1 '%2' (%3 \"%4\")")
              .arg(OutcomeName(edge.outcome), PortablePath(edge.target), edge.kind, edge.text);
    if (!hint.isEmpty())
        text += QStringLiteral("; did you mean '%1'?").arg(hint);
    return text;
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

const QVector<Rule>& Rules()
{
    static const QVector<Rule> rules {
        { "missing", "error", "A reference names a resource that is not bundled." },
        { "case", "error", "A reference names a bundled resource with its letter case wrong." },
        { "invalid", "error", "A URL that QML can never load, such as qrc://host/x." },
        { "unverified", "warning", "A path-like string names a resource that is not bundled." },
        { "computed", "note",
            "A path made at run time; the bundled resources it may name are used." },
        { "duplicate-path", "error",
            "A resource path that several .qrc entries provide; rcc keeps one of them." },
        { "duplicate-bytes", "warning", "The same bytes are bundled under several paths." },
        { "outside", "error", "An input names a file outside the project root; it was not read." },
        { "budget", "error",
            "A file, or all that is gathered or bundled, is over its size budget." },
    };
    return rules;
}

QString FindingFingerprint(
    const QString& ruleId, const QString& path, const QString& target, const QString& text)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString& part : { ruleId, path, target, text }) {
        hash.addData(part.toUtf8());
        hash.addData(QByteArray(1, '\0'));
    }
    return QString::fromLatin1(hash.result().toHex().left(32));
}

QString PortablePath(const QString& path)
{
    return QDir::isAbsolutePath(path) ? QDir::current().relativeFilePath(path) : path;
}

QVector<Finding> FindingsOf(const Graph& graph)
{
    QHash<QString, QString> hints;
    for (const Diagnostic& diagnostic : graph.diagnostics)
        hints.insert(diagnostic.reference, diagnostic.hint);
    QVector<Finding> findings;
    for (const Resource& resource : graph.resources) {
        const QVector<Edge> edges
            = graph.detailed ? resource.edges : QuotedFindings(graph, resource);
        for (const Edge& edge : edges) {
            if (edge.outcome == Outcome::Found || edge.outcome == Outcome::External
                || edge.outcome == Outcome::Ignored || edge.outcome == Outcome::IconName)
                continue;
            const QString hint = hints.value(edge.target);
            const Rule& rule = RuleFor(edge, hint);
            const QString id = QLatin1String(rule.id);
            findings.append({ id, QLatin1String(rule.level), Message(edge, hint), resource.path,
                edge.line, edge.column,
                FindingFingerprint(
                    id, PortablePath(resource.path), PortablePath(edge.target), edge.text),
                {} });
        }
    }
    for (const Resource& source : graph.sources) {
        for (const Edge& edge : source.edges) {
            if (edge.outcome != Outcome::Missing && edge.outcome != Outcome::Unverified)
                continue;
            const Rule& rule = RuleFor(edge, QString());
            const QString id = QLatin1String(rule.id);
            findings.append({ id, QLatin1String(rule.level), Message(edge, QString()), source.path,
                edge.line, edge.column,
                FindingFingerprint(
                    id, PortablePath(source.path), PortablePath(edge.target), edge.text),
                {} });
        }
    }
    // A refused entry is located in the input that names it; a folder's has no line.
    for (const Refusal& refusal : graph.refused) {
        const QString id = QStringLiteral("outside");
        findings.append({ id, QStringLiteral("error"),
            QStringLiteral("'%1' lies outside the project root; refused")
                .arg(PortablePath(refusal.entry)),
            QFileInfo(refusal.input).absoluteFilePath(), refusal.line, refusal.column,
            FindingFingerprint(id, PortablePath(refusal.input), PortablePath(refusal.entry),
                PortablePath(refusal.entry)),
            { refusal.entry } });
    }
    return findings + graph.checks;
}

bool HasErrors(const QVector<Finding>& findings)
{
    return std::any_of(findings.cbegin(), findings.cend(), [](const Finding& finding) {
        return finding.level == QLatin1String("error") && finding.rule != QLatin1String("outside");
    });
}

QJsonArray FindingsJson(const QVector<Finding>& findings)
{
    QJsonArray array;
    for (const Finding& finding : findings) {
        QJsonObject entry { { QStringLiteral("rule"), finding.rule },
            { QStringLiteral("level"), finding.level },
            { QStringLiteral("message"), finding.message },
            { QStringLiteral("path"), finding.path },
            { QStringLiteral("fingerprint"), finding.fingerprint } };
        if (finding.line > 0) {
            entry.insert(QStringLiteral("line"), finding.line);
            entry.insert(QStringLiteral("column"), finding.column);
        }
        if (!finding.related.isEmpty())
            entry.insert(QStringLiteral("related"), QJsonArray::fromStringList(finding.related));
        array.append(entry);
    }
    return array;
}

Counts Count(const Graph& graph)
{
    Counts counts;
    QSet<QString> unverified;
    QSet<QString> external;
    for (const Resource& resource : graph.resources) {
        for (const Edge& edge : resource.edges) {
            if (edge.outcome == Outcome::Unverified)
                unverified.insert(edge.target);
            else if (edge.outcome == Outcome::External)
                external.insert(edge.target);
            else if (edge.outcome == Outcome::Computed)
                ++counts.computed;
            else if (edge.outcome == Outcome::Invalid)
                ++counts.invalid;
        }
    }
    for (const Resource& source : graph.sources) {
        for (const Edge& edge : source.edges) {
            if (edge.outcome == Outcome::Unverified)
                unverified.insert(edge.target);
        }
    }
    counts.missing = graph.missing.size();
    counts.unverified = unverified.size();
    counts.external = external.size();
    return counts;
}

} // namespace Orvanta::Tessary::Tool
