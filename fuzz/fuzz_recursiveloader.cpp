// Gathers from a storage prefilled with resources that refer to each other, and checks that the
// gather ends with everything reachable stored and nothing else.
//
// Input: the first byte chooses a scan filter (bit 0: search only paths that do not end in '1').
// The rest is split at line breaks; line i becomes the bytes of "qrc:/f/i", and "qrc:/f/0" is the
// root.

#include <tessary/factory.h>

#include <QSet>
#include <QStringList>

#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace Orvanta::Tessary;

namespace {

QString Decode(const QByteArray& bytes)
{
    const char* zero
        = static_cast<const char*>(std::memchr(bytes.constData(), 0, size_t(bytes.size())));
    return QString::fromUtf8(
        bytes.constData(), zero ? int(zero - bytes.constData()) : bytes.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const bool filtered = data[0] & 1;
    const QList<QByteArray> lines
        = QByteArray(reinterpret_cast<const char*>(data) + 1, int(size - 1)).split('\n').mid(0, 64);

    const Factory factory;
    const auto storage = factory.CreateStorage();
    QStringList prefilled;
    for (int i = 0; i < lines.size(); ++i) {
        prefilled << QStringLiteral("qrc:/f/%1").arg(i);
        storage->Insert(prefilled.last(), lines.at(i));
    }
    const ScanFilter filter = [](const QString& path) { return !path.endsWith(QLatin1Char('1')); };
    const auto finder = factory.CreateFinder();
    const auto loader = filtered ? factory.CreateRecurisveLoader(finder, filter)
                                 : factory.CreateRecurisveLoader(finder);
    const QString root = QStringLiteral("qrc:/f/0");
    if (!loader->Load(root, *storage))
        std::abort();

    // Walk what is reachable from the root: each reference of a searched resource is stored, or
    // cannot be loaded at all.
    QSet<QString> reachable { root };
    QStringList queue { root };
    while (!queue.isEmpty()) {
        const QString path = queue.takeFirst();
        if (!storage->Contains(path)) {
            const auto scratch = factory.CreateStorage();
            if (factory.CreateLoader()->Load(path, *scratch))
                std::abort();
            continue;
        }
        if (filtered && !filter(path))
            continue;
        for (const QString& reference : finder->Find(Decode(storage->Value(path)))) {
            if (!reachable.contains(reference)) {
                reachable.insert(reference);
                queue.append(reference);
            }
        }
    }
    // Nothing unreachable was added.
    for (const QString& key : storage->Keys()) {
        if (!reachable.contains(key) && !prefilled.contains(key))
            std::abort();
    }
    return 0;
}
