#include "output/extractor.h"

#include "model/graph.h"
#include "model/resourceurl.h"
#include "util/text.h"
#include "util/verifiedfile.h"

#include <QDir>
#include <QFileInfo>

namespace Orvanta::Tessary::Tool {

Extractor::Extractor(const QString& folder, bool force)
    : folder(folder)
    , force(force)
{
}

bool Extractor::ExtractAll(const IStorage& storage)
{
    if (!QDir().mkpath(folder)) {
        said.append(QStringLiteral("cannot create folder '%1'").arg(Printable(folder)));
        ++failed;
        return false;
    }
    base = QFileInfo(folder).canonicalFilePath();
    bool ok = true;
    for (const QString& name : storage.Keys())
        ok = Extract(name, storage.Value(name)) && ok;
    return ok;
}

bool Extractor::Extract(const QString& name, const QByteArray& content)
{
    QString reason;
    const QString target = TargetFor(name, reason);
    if (target.isEmpty()) {
        Refuse(name, reason);
        return false;
    }
    if (targets.contains(target))
        return true;
    const QFileInfo info(target);
    if (info.exists() && !force) {
        said.append(QStringLiteral("kept existing ") + Printable(target));
        ++kept;
        targets.insert(target);
        return true;
    }
    QString failure;
    if (!WriteVerifiedFile(target, content, failure)) {
        Say(name, QStringLiteral("cannot write '%1': %2").arg(target, failure));
        ++failed;
        return false;
    }
    said.append(QStringLiteral("wrote %1 (%2)").arg(Printable(target), HumanSize(content.size())));
    targets.insert(target);
    ++written;
    bytes += content.size();
    return true;
}

QString Extractor::TargetFor(const QString& name, QString& reason) const
{
    QString path = FileNameOf(name);
    if (path.startsWith(QLatin1String(":/"))) {
        path.remove(0, 2);
    } else if (QDir::isAbsolutePath(path)) {
        reason = QStringLiteral("an absolute path");
        return QString();
    }
    QStringList segments = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    segments.removeAll(QStringLiteral("."));
    if (segments.isEmpty()) {
        reason = QStringLiteral("it names no file");
        return QString();
    }
    if (segments.contains(QStringLiteral(".."))) {
        reason = QStringLiteral("a '..' segment would leave the folder");
        return QString();
    }
    if (path.contains(QChar(0))) {
        reason = QStringLiteral("a zero character in the path");
        return QString();
    }

    // Every folder on the way must be, or lead by links to, a folder inside; the last one is the
    // folder the file is written in.
    QString current = base;
    for (int i = 0; i < segments.size(); ++i) {
        const QString next = current + QLatin1Char('/') + segments.at(i);
        const QFileInfo info(next);
        const bool last = i == segments.size() - 1;
        if (info.isSymLink()) {
            const QString resolved = info.canonicalFilePath();
            if (resolved.isEmpty() || !Inside(resolved)) {
                reason = QStringLiteral("'%1' is a link leading out of the folder").arg(next);
                return QString();
            }
        }
        if (last) {
            if (info.isDir()) {
                reason = QStringLiteral("'%1' is a folder").arg(next);
                return QString();
            }
            return next;
        }
        if (info.exists() && !info.isDir()) {
            reason = QStringLiteral("'%1' is not a folder").arg(next);
            return QString();
        }
        // Another run may make the same folder at the same moment: a folder that is there is all
        // that is asked for.
        if (!info.exists() && !QDir().mkdir(next) && !QFileInfo(next).isDir()) {
            reason = QStringLiteral("cannot create folder '%1'").arg(next);
            return QString();
        }
        current = QFileInfo(next).canonicalFilePath();
    }
    return QString();
}

bool Extractor::Inside(const QString& canonicalPath) const
{
    return canonicalPath == base || canonicalPath.startsWith(base + QLatin1Char('/'));
}

void Extractor::Refuse(const QString& name, const QString& reason)
{
    Say(name, reason);
    ++refused;
}

void Extractor::Say(const QString& name, const QString& reason)
{
    said.append(
        QStringLiteral("refused to extract '%1': %2").arg(Printable(name), Printable(reason)));
}

} // namespace Orvanta::Tessary::Tool
