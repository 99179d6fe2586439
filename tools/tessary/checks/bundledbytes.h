#ifndef TESSARY_TOOL_CHECKS_BUNDLEDBYTES_H
#define TESSARY_TOOL_CHECKS_BUNDLEDBYTES_H

// The bundled files' sizes and, for those of one size, their hashes, which the budgets and the
// duplicates check. What a bundle stores for them is gather/storedsizes.h's.

#include "checks/ignore.h"

#include <tessary/interfaces.h>

#include <QByteArray>
#include <QFuture>
#include <QMap>
#include <QStringList>
#include <QVector>

#include <utility>

namespace Orvanta::Tessary::Tool {

class DiskResources;
class MemoryBudget;

/** One file that the inputs bundle, reached or not. */
struct BundledFile {
    QString url; // qrc:/...
    qint64 size = 0;
};

/** The ":/" names of @p files with their sizes, from the disk file behind each or from Qt. */
QVector<BundledFile> BundledFiles(const QStringList& files, const DiskResources& disk);

/** The SHA-256 of the bytes of each bundled file that shares its size with another, by size. */
using SameSized = QMap<qint64, QVector<std::pair<QString, QByteArray>>>; // URL and hash

/**
 * The bundled files' sizes, worked out on another thread from construction on, as nothing but the
 * files decides them, and the hashes of those of one size. Nothing may change @p disk meanwhile.
 * A file that a gather holds is hashed in the bytes it holds; any other is read, each thread
 * holding it in windows, which it takes from @p budget while there is room.
 */
class BundledBytes {
public:
    BundledBytes(const QStringList& files, const DiskResources& disk,
        const QVector<IgnoreRule>& ignores, MemoryBudget* budget = nullptr);
    ~BundledBytes();
    BundledBytes(const BundledBytes&) = delete;
    BundledBytes& operator=(const BundledBytes&) = delete;

    /** Each file with its size: the ":/" names of the files given, from the disk or from Qt. */
    const QVector<BundledFile>& Files();
    /**
     * The files of one size, each with its hash, but those that the rules ignore or are empty;
     * hashed the first time in the bytes that @p gathered holds for them, which nothing may change
     * meanwhile.
     */
    const SameSized& Hashes(const IStorage* gathered = nullptr);

private:
    QVector<BundledFile> files;
    QVector<std::pair<qint64, QString>> alike; // size and URL, of those to hash
    QVector<int> readAs; // for each of alike, its index into read
    QVector<QString> read; // the file names that those are read from, each once
    MemoryBudget* budget;
    SameSized hashes;
    bool hashed = false;
    QFuture<void> work;
};

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_CHECKS_BUNDLEDBYTES_H
