// Gathers the same resources twice: once with the default finder, which the recursive loader
// searches in the resources' UTF-8 bytes, and once through a finder of the caller's own that only
// passes decoded text on to the default one. Both must follow the same references, whatever the
// bytes hold: ill-formed UTF-8, zero bytes, quotes cut off.
//
// Input: split at line breaks; line i becomes the bytes of "qrc:/f/i", and "qrc:/f/0" is the root.

#include <tessary/factory.h>

#include <QSet>
#include <QStringList>

#include <cstdint>
#include <cstdlib>
#include <memory>

using namespace Orvanta::Tessary;

namespace {

// Not the library's own type, so the loader decodes each resource and calls Find().
class Forwarding : public IFinder {
public:
    explicit Forwarding(std::shared_ptr<IFinder> finder)
        : finder(std::move(finder))
    {
    }
    QStringList Find(const QString& text) const override { return finder->Find(text); }

private:
    std::shared_ptr<IFinder> finder;
};

// Every path that the gather followed, loaded or not: the scan filter is asked about each.
QSet<QString> Followed(const QList<QByteArray>& lines, std::shared_ptr<IFinder> finder)
{
    const Factory factory;
    const auto storage = factory.CreateStorage();
    for (int i = 0; i < lines.size(); ++i)
        storage->Insert(QStringLiteral("qrc:/f/%1").arg(i), lines.at(i));
    auto followed = std::make_shared<QSet<QString>>();
    const auto loader
        = factory.CreateRecurisveLoader(std::move(finder), [followed](const QString& path) {
              followed->insert(path);
              return true;
          });
    if (!loader->Load(QStringLiteral("qrc:/f/0"), *storage))
        std::abort();
    return *followed;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QList<QByteArray> lines
        = QByteArray(reinterpret_cast<const char*>(data), int(size)).split('\n').mid(0, 64);
    const Factory factory;
    const auto finder = factory.CreateFinder();
    if (Followed(lines, finder) != Followed(lines, std::make_shared<Forwarding>(finder)))
        std::abort();
    return 0;
}
