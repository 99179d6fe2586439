#ifndef TESSARY_TOOL_GATHER_STOREDSIZES_H
#define TESSARY_TOOL_GATHER_STOREDSIZES_H

// What a bundle stores for each gathered resource, or rcc would store for a file served from the
// disk, for the writers to show. The checks count the files' own sizes instead, in
// checks/bundledbytes.h.

#include "model/graph.h"

#include <tessary/interfaces.h>

#include <QByteArray>
#include <QFuture>
#include <QStringList>
#include <QVector>

#include <memory>

namespace Orvanta::Tessary::Tool {

class MemoryBudget;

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
    /**
     * Starts estimating what rcc would store for each of @p likelyFiles, read from the disk in
     * windows that each thread takes from @p memory; a file that finds no room there is left for
     * the bytes the walk loads.
     */
    explicit StoredSizes(
        const QStringList& likelyFiles = QStringList(), MemoryBudget* memory = nullptr);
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

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_GATHER_STOREDSIZES_H
