#ifndef TESSARY_RECURSIVELOADER_H
#define TESSARY_RECURSIVELOADER_H

// This header is not installed.

#include "loader.h"

#include <QSet>

#include <memory>

namespace Orvanta::Tessary {

class RecursiveLoader : public Loader {
public:
    explicit RecursiveLoader(std::shared_ptr<IFinder> finder);

    bool Load(const QString& path, IStorage& storage) override;

    void SetScanFilter(const ScanFilter& filter);

private:
    void LoadBatch(const QStringList& paths, IStorage& storage);
    void LoadEach(const QStringList& paths, IStorage& storage);
    QStringList CollectReferences(const QStringList& paths, IStorage& storage) const;
    QStringList SelectForScan(const QStringList& paths) const;

    std::shared_ptr<IFinder> finder;
    QSet<QString> followed;
    ScanFilter scanFilter;
};

} // namespace Orvanta::Tessary

#endif // TESSARY_RECURSIVELOADER_H
