#ifndef TESSARY_TOOL_BUDGETS_H
#define TESSARY_TOOL_BUDGETS_H

#include "graph.h"
#include "teamoptions.h"

#include <QFuture>
#include <QTextStream>

namespace Orvanta::Tessary::Tool {

class DiskResources;

/** One file that the inputs bundle, reached or not. */
struct BundledFile {
    QString url; // qrc:/...
    qint64 size = 0;
};

/**
 * The bytes rcc would store for @p bytes with its defaults: zlib at zlib's default level, kept
 * only when that makes the file at least 70% smaller, and the file as it is otherwise.
 */
qint64 EstimatedStoredSize(const QByteArray& bytes);

/**
 * Each resource's storedSize: what a registered bundle holds for it, set at once, or for a file
 * served from disk what rcc would store, estimated on other threads until Note() sets it.
 */
class StoredSizes {
public:
    StoredSizes(Graph& graph, const IStorage& storage);
    ~StoredSizes();
    StoredSizes(const StoredSizes&) = delete;
    StoredSizes& operator=(const StoredSizes&) = delete;

    /** Waits for the estimates, and sets them in @p graph, the graph given at construction. */
    void Note(Graph& graph);

private:
    QVector<int> fromDisk; // indexes into the graph's resources
    QFuture<qint64> estimates;
};

/** The ":/" names of @p files with their sizes, from the disk file behind each or from Qt. */
QVector<BundledFile> BundledFiles(const QStringList& files, const DiskResources& disk);

/**
 * Sets graph.bundledBytes, and adds a finding to graph.checks for each budget that @p options set
 * and the graph or the bundled files go past, and says so on @p err with the offenders largest
 * first.
 */
void CheckBudgets(const TeamOptions& options, Graph& graph, const QVector<BundledFile>& bundled,
    QTextStream& err);

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_BUDGETS_H
