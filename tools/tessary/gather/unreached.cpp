#include "gather/unreached.h"

#include "model/resourceurl.h"

#include <QFileInfo>
#include <QSet>

namespace Orvanta::Tessary::Tool {

QStringList Orphans(const Graph& graph, const QStringList& bundleFiles)
{
    // The walk's resources are known by their URLs already; the quoted URLs' by the names they
    // were loaded under.
    QSet<QString> reached;
    if (!graph.detailed) {
        for (const Resource& resource : graph.resources)
            reached.insert(UrlOfFile(FileNameOf(resource.path)));
    }
    QStringList unused;
    for (const QString& file : bundleFiles) {
        const QString url = UrlOfFile(file);
        if (!graph.possiblyUsed.contains(url) && !reached.contains(url)
            && !(graph.detailed && graph.indexOf.contains(url)))
            unused.append(url);
    }
    return unused;
}

QHash<QString, qint64> UnloadedSizes(
    const DiskResources& disk, const Graph& graph, const QStringList& bundleFiles)
{
    QHash<QString, qint64> sizes;
    for (const QString& file : bundleFiles) {
        const QString url = UrlOfFile(file);
        if (graph.indexOf.contains(url))
            continue;
        const QString diskFile = disk.FileOf(Canonical(url));
        sizes.insert(url, QFileInfo(diskFile.isEmpty() ? file : diskFile).size());
    }
    return sizes;
}

} // namespace Orvanta::Tessary::Tool
