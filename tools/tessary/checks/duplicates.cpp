#include "checks/duplicates.h"

#include "model/findings.h"
#include "util/text.h"

#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace Orvanta::Tessary::Tool {

namespace {

QString Located(const QString& file, int line, int column)
{
    return QStringLiteral("%1:%2:%3").arg(Printable(PortablePath(file))).arg(line).arg(column);
}

} // namespace

void PathProviders::Note(
    const QString& url, const QString& lang, const QString& qrc, int line, int column)
{
    sites[{ url, lang }].append({ qrc, line, column });
}

QVector<Finding> PathProviders::Check(const QVector<IgnoreRule>& ignores, QTextStream& err) const
{
    // By path, then language.
    QVector<std::pair<QString, QString>> provided;
    for (auto it = sites.constBegin(); it != sites.constEnd(); ++it) {
        if (it.value().size() >= 2)
            provided.append(it.key());
    }
    std::sort(provided.begin(), provided.end());
    QVector<Finding> findings;
    for (const auto& key : std::as_const(provided)) {
        const QVector<Site> where = sites.value(key);
        const QString& url = key.first;
        if (Ignored(ignores, QStringLiteral("duplicate-path"), url))
            continue;
        const QString language = key.second.isEmpty()
            ? QString()
            : QStringLiteral(" for language '%1'").arg(key.second);
        const QString message
            = QStringLiteral("%1 is provided %2 times%3").arg(url).arg(where.size()).arg(language);
        QStringList related;
        QStringList qrcFiles;
        for (const Site& site : where) {
            related.append(QStringLiteral("%1:%2:%3")
                               .arg(PortablePath(site.qrc))
                               .arg(site.line)
                               .arg(site.column));
            qrcFiles.append(PortablePath(site.qrc));
        }
        err << Located(where.first().qrc, where.first().line, where.first().column)
            << ": error: " << Printable(message) << '\n';
        for (const Site& site : where.mid(1))
            err << Located(site.qrc, site.line, site.column) << ": note: " << Printable(url)
                << " is provided here too\n";
        // A disk path, so that code scanning finds the .qrc file under the checkout.
        const QString qrc = QFileInfo::exists(where.first().qrc)
            ? QFileInfo(where.first().qrc).absoluteFilePath()
            : where.first().qrc;
        Finding finding { QStringLiteral("duplicate-path"), QStringLiteral("error"), message, qrc,
            where.first().line, where.first().column,
            FindingFingerprint(QStringLiteral("duplicate-path"), url, key.second,
                qrcFiles.join(QLatin1Char('\n'))),
            related };
        findings.append(finding);
    }
    return findings;
}

QVector<Finding> IdenticalBytes(const SameSized& sameSized, QTextStream& err)
{
    QVector<Finding> findings;
    for (auto size = sameSized.constBegin(); size != sameSized.constEnd(); ++size) {
        QMap<QByteArray, QStringList> byHash;
        for (const auto& file : size.value())
            byHash[file.second].append(file.first);
        for (const QStringList& same : std::as_const(byHash)) {
            if (same.size() < 2)
                continue;
            const qint64 wasted = size.key() * (same.size() - 1);
            const QString message = QStringLiteral("%1 paths hold the same %2, wasting %3: %4")
                                        .arg(same.size())
                                        .arg(HumanSize(size.key()), HumanSize(wasted),
                                            same.join(QStringLiteral(", ")));
            err << "tessary: warning: " << Printable(message) << '\n';
            findings.append({ QStringLiteral("duplicate-bytes"), QStringLiteral("warning"), message,
                same.first(), 0, 0,
                FindingFingerprint(QStringLiteral("duplicate-bytes"), same.first(),
                    same.join(QLatin1Char('\n')), QString()),
                same });
        }
    }
    return findings;
}

void CheckDuplicates(const PathProviders& providers, const SameSized& sameSized,
    const QVector<IgnoreRule>& ignores, Graph& graph, QTextStream& err)
{
    graph.checks += providers.Check(ignores, err);
    graph.checks += IdenticalBytes(sameSized, err);
}

} // namespace Orvanta::Tessary::Tool
