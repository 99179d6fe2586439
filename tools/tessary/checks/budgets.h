#ifndef TESSARY_TOOL_BUDGETS_H
#define TESSARY_TOOL_BUDGETS_H

#include "checks/checksettings.h"
#include "model/graph.h"

#include <QFuture>
#include <QTextStream>

#include <memory>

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
 * Each resource's storedSize: what a registered bundle holds for it, or for a file served from
 * disk what rcc would store, estimated on other threads. The files that resources are likely to be
 * served from can be estimated from construction on, while the roots are walked.
 */
class StoredSizes {
public:
    /** Starts estimating what rcc would store for each of @p likelyFiles, read from the disk. */
    explicit StoredSizes(const QStringList& likelyFiles = QStringList());
    ~StoredSizes();
    StoredSizes(const StoredSizes&) = delete;
    StoredSizes& operator=(const StoredSizes&) = delete;

    /** Waits until every one of the likely files is estimated, for a caller with nothing to do. */
    void WaitForLikelyFiles();
    /**
     * Sets the storedSize of each resource of @p graph that a registered bundle holds, and of each
     * one served from disk whose file was estimated early with the bytes that were loaded; starts
     * estimating the others from the bytes in @p storage.
     */
    void Estimate(Graph& graph, const IStorage& storage);
    /** Waits for the estimates, and sets them in @p graph, the graph given to Estimate(). */
    void Note(Graph& graph);

private:
    struct Early;
    std::unique_ptr<Early> early;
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
void CheckBudgets(const CheckSettings& options, Graph& graph, const QVector<BundledFile>& bundled,
    QTextStream& err);

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_BUDGETS_H
