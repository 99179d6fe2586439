#include "recursiveloader.h"

#include "finding/finder.h"
#include "storage/storage.h"

#include <utility>

namespace Orvanta::Tessary {

RecursiveLoader::RecursiveLoader(std::shared_ptr<IFinder> finder)
    : finder(std::move(finder))
    , ownFinder(dynamic_cast<const Finder*>(this->finder.get()))
{
}

bool RecursiveLoader::Load(const QString& path, IStorage& storage)
{
    LoadBatch(QStringList { path }, storage);
    return storage.Contains(path);
}

void RecursiveLoader::SetScanFilter(const ScanFilter& filter)
{
    scanFilter = filter;
}

void RecursiveLoader::LoadBatch(const QStringList& paths, IStorage& storage)
{
    // Generations are walked in a loop rather than by recursion, so that no chain of references is
    // long enough to exhaust the stack.
    QStringList generation = paths;
    Generation pending;
    // With its own storage and finder and no scan filter, nothing outside the loader can tell
    // when each resource is searched, so each is searched as soon as it is loaded, while its bytes
    // are still in the cache. The references come in the same order either way.
    auto* const own = dynamic_cast<Storage*>(&storage);
    const bool searchWhileHot = own && ownFinder && !scanFilter;
    while (!generation.isEmpty()) {
        QStringList next;
        const auto follow = [this, &next](const QStringList& references) {
            for (const QString& reference : references) {
                const int before = followed.size();
                followed.insert(reference);
                if (followed.size() != before)
                    next.append(reference);
            }
        };
        if (searchWhileHot) {
            for (const QString& path : std::as_const(generation)) {
                if (const QByteArray* bytes = own->Load(path, &ReadResource))
                    follow(ownFinder->FindInUtf8(*bytes));
            }
        } else {
            LoadEach(generation, storage, pending);
            follow(CollectReferences(generation, storage, pending));
        }
        generation.swap(next);
    }
}

void RecursiveLoader::LoadEach(const QStringList& paths, IStorage& storage, Generation& pending)
{
    pending.assign(size_t(paths.size()), Pending());
    // The library's own storage is asked once per path, and its answer kept for the search; a
    // caller's storage sees the calls that the interface describes.
    auto* const own = dynamic_cast<Storage*>(&storage);
    for (qsizetype i = 0; i < paths.size(); ++i) {
        if (own)
            pending[size_t(i)].bytes = own->Load(paths.at(i), &ReadResource);
        else
            Loader::Load(paths.at(i), storage);
    }
}

QStringList RecursiveLoader::CollectReferences(
    const QStringList& paths, IStorage& storage, Generation& pending) const
{
    SelectForScan(paths, pending);
    // Without a finder there is nothing to search with, so nothing is found.
    if (!finder)
        return {};
    QStringList references;
    QByteArray held;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const Pending& path = pending[size_t(i)];
        if (!path.searched)
            continue;
        // A path that failed to load is looked up again: the scan filter may have stored it since.
        const QByteArray& bytes = path.bytes ? *path.bytes : (held = storage.Value(paths.at(i)));
        references.append(
            ownFinder ? ownFinder->FindInUtf8(bytes) : finder->Find(Finder::TextOf(bytes)));
    }
    return references;
}

void RecursiveLoader::SelectForScan(const QStringList& paths, Generation& pending) const
{
    if (!scanFilter)
        return;
    for (qsizetype i = 0; i < paths.size(); ++i)
        pending[size_t(i)].searched = scanFilter(paths.at(i));
}

} // namespace Orvanta::Tessary
