#ifndef TESSARY_RECURSIVELOADER_H
#define TESSARY_RECURSIVELOADER_H

// This header is not installed.

#include "loader.h"

#include <QSet>

#include <memory>
#include <vector>

namespace Orvanta::Tessary {

class Finder;
class Storage;

class RecursiveLoader : public Loader {
public:
    explicit RecursiveLoader(std::shared_ptr<IFinder> finder);

    bool Load(const QString& path, IStorage& storage) override;

    void SetScanFilter(const ScanFilter& filter);

private:
    // A path of the generation at hand: where the library's own storage keeps its bytes, if it
    // does, and whether it is to be searched.
    struct Pending {
        const QByteArray* bytes = nullptr;
        bool searched = true;
    };
    using Generation = std::vector<Pending>;

    void LoadBatch(const QStringList& paths, IStorage& storage);
    void LoadEach(const QStringList& paths, IStorage& storage, Generation& pending);
    QStringList CollectReferences(
        const QStringList& paths, IStorage& storage, Generation& pending) const;
    void SelectForScan(const QStringList& paths, Generation& pending) const;

    std::shared_ptr<IFinder> finder;
    const Finder* ownFinder = nullptr;
    QSet<QString> followed;
    ScanFilter scanFilter;
};

} // namespace Orvanta::Tessary

#endif // TESSARY_RECURSIVELOADER_H
