#include "checks/duplicates.h"

#include "model/findings.h"
#include "util/text.h"

#include <QCryptographicHash>
#include <QFile>

#include <algorithm>
#include <utility>

namespace Orvanta::Tessary::Tool {

namespace {

// The bytes of @p file, to tell whether two files that give one path are alike; empty when it
// cannot be read.
QByteArray Digest(const QString& file)
{
    QFile in(file);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (file.isEmpty() || !in.open(QIODevice::ReadOnly) || !hash.addData(&in))
        return QByteArray();
    return hash.result();
}

bool SameBytes(const QVector<PathProviders::Site>& where)
{
    const QByteArray first = Digest(where.first().file);
    return !first.isEmpty() && std::all_of(where.cbegin() + 1, where.cend(), [&](const auto& site) {
        return site.file == where.first().file || Digest(site.file) == first;
    });
}

} // namespace

void PathProviders::Note(const QString& url, const QString& lang, const QString& qrc, int line,
    int column, const QString& file)
{
    sites[{ url, lang }].append({ qrc, line, column, file });
}

QVector<Finding> PathProviders::Check(const QVector<IgnoreRule>& ignores) const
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
        const bool same = SameBytes(where);
        const QString message = QStringLiteral("%1 is given %2 times%3, %4; the first is used")
                                    .arg(url)
                                    .arg(where.size())
                                    .arg(language,
                                        same ? QStringLiteral("with the same bytes")
                                             : QStringLiteral("with different bytes"));
        QStringList related;
        QStringList qrcFiles;
        QVector<FindingNote> notes;
        for (const Site& site : where) {
            related.append(QStringLiteral("%1:%2:%3")
                               .arg(ShownPath(site.qrc))
                               .arg(site.line)
                               .arg(site.column));
            qrcFiles.append(PortablePath(site.qrc));
            if (&site != &where.first())
                notes.append({ ShownPath(site.qrc), site.line, site.column,
                    QStringLiteral("%1 is given here too").arg(url) });
        }
        Finding finding { QStringLiteral("duplicate-path"),
            same ? QStringLiteral("warning") : QStringLiteral("error"), message,
            ShownPath(where.first().qrc), where.first().line, where.first().column,
            FindingFingerprint(QStringLiteral("duplicate-path"), url, key.second,
                qrcFiles.join(QLatin1Char('\n'))),
            related };
        finding.notes = notes;
        findings.append(finding);
    }
    return findings;
}

QVector<Finding> IdenticalBytes(const SameSized& sameSized)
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
    const QVector<IgnoreRule>& ignores, Graph& graph)
{
    graph.checks += providers.Check(ignores);
    graph.checks += IdenticalBytes(sameSized);
}

} // namespace Orvanta::Tessary::Tool
