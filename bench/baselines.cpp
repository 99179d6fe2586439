#include "baselines.h"

#include <QFile>
#include <QRegExp>
#include <QRegularExpression>
#include <QResource>
#include <QSet>

#include <benchmark/benchmark.h>

namespace Baseline {

qint64 ReadAndDecode(const QStringList& fileNames, QVector<QByteArray>& kept)
{
    qint64 bytes = 0;
    for (const QString& fileName : fileNames) {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        kept.append(file.readAll());
        const QString text = QString::fromUtf8(kept.last().constData(), kept.last().size());
        benchmark::DoNotOptimize(text.constData());
        bytes += kept.last().size();
    }
    return bytes;
}

qint64 ReadAndKeep(const QStringList& fileNames, QVector<QByteArray>& kept)
{
    qint64 bytes = 0;
    for (const QString& fileName : fileNames) {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        kept.append(file.readAll());
        bytes += kept.last().size();
    }
    return bytes;
}

qint64 ReadResourcesAndKeep(const QStringList& fileNames, QVector<QByteArray>& kept)
{
    qint64 bytes = 0;
    for (const QString& fileName : fileNames) {
        const QResource resource(fileName);
        if (!resource.isValid())
            continue;
        if (resource.compressionAlgorithm() != QResource::NoCompression)
            kept.append(resource.uncompressedData());
        else
            kept.append(
                QByteArray(reinterpret_cast<const char*>(resource.data()), int(resource.size())));
        bytes += kept.last().size();
    }
    return bytes;
}

QHash<QString, QByteArray> GatherWithQRegularExpression(const QString& root)
{
    static const QRegularExpression patterns[] = {
        QRegularExpression(
            QStringLiteral("\"(qrc:/.+?)\""), QRegularExpression::DotMatchesEverythingOption),
        QRegularExpression(
            QStringLiteral("'(qrc:/.+?)'"), QRegularExpression::DotMatchesEverythingOption),
    };
    QHash<QString, QByteArray> stored;
    QSet<QString> seen { root };
    QStringList queue { root };
    while (!queue.isEmpty()) {
        const QString path = queue.takeFirst();
        QFile file(QString(path).replace(QLatin1String("qrc:/"), QLatin1String(":/")));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        stored.insert(path, bytes);
        const QString text = QString::fromUtf8(bytes);
        for (const QRegularExpression& pattern : patterns) {
            QRegularExpressionMatchIterator it = pattern.globalMatch(text);
            while (it.hasNext()) {
                const QString reference = it.next().captured(1);
                if (!seen.contains(reference)) {
                    seen.insert(reference);
                    queue.append(reference);
                }
            }
        }
    }
    return stored;
}

QStringList FindWithQRegExp(const QString& text)
{
    QSet<QString> found;
    for (const QString& pattern :
        { QStringLiteral("\"(qrc:/.+)\""), QStringLiteral("'(qrc:/.+)'") }) {
        QRegExp expression(pattern, Qt::CaseSensitive, QRegExp::RegExp);
        expression.setMinimal(true);
        int position = expression.indexIn(text, 0, QRegExp::CaretAtZero);
        while (position != -1) {
            found.insert(expression.cap(1));
            position = expression.indexIn(
                text, position + expression.matchedLength(), QRegExp::CaretAtZero);
        }
    }
    return found.values();
}

} // namespace Baseline
