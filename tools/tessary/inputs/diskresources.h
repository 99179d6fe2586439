#ifndef TESSARY_TOOL_DISKRESOURCES_H
#define TESSARY_TOOL_DISKRESOURCES_H

// Resources served from disk files, as a .qrc or a folder lists them, and a storage that reads them
// ahead. Registered bundles are inputs/bundles.h's.

#include <tessary/interfaces.h>

#include <QHash>
#include <QStringList>

#include <memory>

namespace Orvanta::Tessary::Tool {

class MemoryBudget;

/**
 * Resources served straight from disk files, by canonical URL ("qrc:/a/b.qml"), as a .qrc file or
 * a folder names them. Nothing is read until a loader asks for it.
 */
class DiskResources {
public:
    /** Serves @p file as the resource @p url; the first input that names a URL keeps it. */
    bool Add(const QString& url, const QString& file);

    /**
     * Serves every regular file under @p folder as a resource under @p prefix ("/" by default),
     * skipping hidden files as rcc does. A file whose links lead out of @p confinementFolder is
     * left out and named in @p refused, unless @p allowOutside. Links to folders are not followed,
     * so that a cycle of links cannot loop.
     */
    void AddFolder(const QString& folder, const QString& prefix, const QString& confinementFolder,
        bool allowOutside, QStringList& refused);

    /**
     * Serves @p bytes as the resource @p url, with no disk file behind it: what a build would
     * write, such as a generated qmldir. The first input that names a URL keeps it.
     */
    bool AddGenerated(const QString& url, const QByteArray& bytes);

    /** The disk file behind @p url, or an empty string. */
    QString FileOf(const QString& url) const { return files.value(url); }

    /** What AddGenerated() serves as @p url; null when it serves nothing there. */
    QByteArray GeneratedOf(const QString& url) const { return generated.value(url); }

    /** The URL of every resource served from a disk file, sorted. */
    QStringList Urls() const;

    /** The disk file behind every resource served, in the order of their URLs. */
    QStringList Files() const;

    /** The ":/" names of every resource served, sorted, as Qt's resource system names them. */
    QStringList ResourceFiles() const;

    bool IsEmpty() const { return files.isEmpty() && generated.isEmpty(); }

private:
    QHash<QString, QString> files;
    QHash<QString, QByteArray> generated;
};

/**
 * A storage that reads a disk resource the first time a loader asks whether it is stored, so that
 * the library's loaders gather disk resources as if they were compiled in. The bytes are read by
 * the library's own loader, with its checks, and kept under the name that was asked for.
 */
class DiskBackedStorage final : public IStorage {
public:
    DiskBackedStorage(std::shared_ptr<IStorage> inner, const DiskResources& resources);
    ~DiskBackedStorage() override;
    DiskBackedStorage(const DiskBackedStorage&) = delete;
    DiskBackedStorage& operator=(const DiskBackedStorage&) = delete;

    /**
     * Reads the disk files behind the resources on other threads from now on, in the order of
     * their URLs, so that most of them are read by the time a loader asks. Each is read as
     * Contains() would read it, and handed to Contains() once; at most @p maxUnclaimedBytes are
     * read or wait unclaimed at a time, and they are taken from @p memory until Contains() claims
     * them: a file is read ahead only while both have room for the whole of it.
     */
    void ReadAhead(qint64 maxUnclaimedBytes, MemoryBudget* memory = nullptr);
    /** Stops reading ahead, and lets go of whatever no loader has asked for. */
    void StopReadingAhead();

    QStringList Keys() const override;
    bool Contains(const QString& name) const override;
    void Insert(const QString& name, const QByteArray& bytes) override;
    QByteArray Value(const QString& name) const override;
    QByteArray& Entry(const QString& name) override;

private:
    static bool Read(const QString& file, QByteArray& bytes);

    std::shared_ptr<IStorage> inner;
    const DiskResources& resources;

    struct ReadAheadState;
    std::unique_ptr<ReadAheadState> ahead;
};

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_DISKRESOURCES_H
