#include "recursiveloader.h"

#include <cstring>
#include <utility>

namespace Orvanta::Tessary {

namespace {

// UTF-8 up to the first zero byte, which memchr finds faster than a loop over the bytes.
QString DecodeText(const QByteArray& bytes)
{
    const char* data = bytes.constData();
    const void* zero = std::memchr(data, 0, size_t(bytes.size()));
    const qsizetype length = zero ? static_cast<const char*>(zero) - data : bytes.size();
    return QString::fromUtf8(data, length);
}

} // namespace

RecursiveLoader::RecursiveLoader(std::shared_ptr<IFinder> finder)
    : finder(std::move(finder))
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
    while (!generation.isEmpty()) {
        LoadEach(generation, storage);
        QStringList next;
        for (const QString& reference : CollectReferences(generation, storage)) {
            const int before = followed.size();
            followed.insert(reference);
            if (followed.size() != before)
                next.append(reference);
        }
        generation.swap(next);
    }
}

void RecursiveLoader::LoadEach(const QStringList& paths, IStorage& storage)
{
    for (const QString& path : paths)
        Loader::Load(path, storage);
}

QStringList RecursiveLoader::CollectReferences(const QStringList& paths, IStorage& storage) const
{
    QStringList references;
    for (const QString& path : SelectForScan(paths)) {
        // Without a finder there is nothing to search with, so nothing is found.
        if (!finder)
            continue;
        references.append(finder->Find(DecodeText(storage.Value(path))));
    }
    return references;
}

QStringList RecursiveLoader::SelectForScan(const QStringList& paths) const
{
    if (!scanFilter)
        return paths;
    QStringList selected;
    for (const QString& path : paths) {
        if (scanFilter(path))
            selected.append(path);
    }
    return selected;
}

} // namespace Orvanta::Tessary
