#ifndef TESSARY_TOOL_INPUTS_BUNDLEENTRIES_H
#define TESSARY_TOOL_INPUTS_BUNDLEENTRIES_H

// The files of registered bundles as the tool reads them itself: in pieces, without holding a large
// entry whole, and for the walk with one expansion for all the entries that share their data.
// Checking and registering the bundles is inputs/bundles.h's.

#include <tessary/interfaces.h>

#include <QByteArray>
#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>

namespace Orvanta::Tessary::Tool {

/** The most bytes that ReadEntryInPieces() hands over, or holds expanded, at a time. */
constexpr qint64 entryPieceBytes = qint64(1) << 20;

/**
 * Where the data of the Qt resource @p file lies in its bundle, the same for every entry that
 * shares it; null when @p file is not a file of a registered bundle.
 */
const void* SharedDataOf(const QString& file);

/**
 * Hands the bytes of the Qt resource @p file to @p take in pieces of at most entryPieceBytes,
 * expanding zlib and zstd data as it goes. False when @p file is not a file, when its data does not
 * expand to what it declares, or when @p take answers false.
 */
bool ReadEntryInPieces(const QString& file, const std::function<bool(const char*, qint64)>& take);

/**
 * A storage that serves the files of registered bundles as the library's loader would read them,
 * without copying them: a stored entry shares the bundle's own memory, and the entries that share
 * one compressed block share one expansion of it. Whatever it does not serve, the loader reads as
 * it always does. The bundles must stay registered while the storage and its bytes live.
 */
class BundleBackedStorage final : public IStorage {
public:
    explicit BundleBackedStorage(std::shared_ptr<IStorage> inner);

    QStringList Keys() const override;
    bool Contains(const QString& name) const override;
    void Insert(const QString& name, const QByteArray& bytes) override;
    QByteArray Value(const QString& name) const override;
    QByteArray& Entry(const QString& name) override;

private:
    std::shared_ptr<IStorage> inner;
    mutable std::mutex lock;
    mutable QHash<const void*, QByteArray> expanded; // by SharedDataOf()
};

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_INPUTS_BUNDLEENTRIES_H
