#include <tessary/factory.h>

#include "finding/finder.h"
#include "loading/loader.h"
#include "loading/recursiveloader.h"
#include "storage/storage.h"

#include <utility>

namespace Orvanta::Tessary {

Factory& Factory::operator=(const Factory&)
{
    return *this;
}

Factory& Factory::operator=(Factory&&) noexcept
{
    return *this;
}

std::shared_ptr<IStorage> Factory::CreateStorage() const
{
    return std::make_shared<Storage>();
}

std::shared_ptr<ILoader> Factory::CreateLoader() const
{
    return std::make_shared<Loader>();
}

std::shared_ptr<IFinder> Factory::CreateFinder(const QStringList& patterns) const
{
    auto finder = std::make_shared<Finder>();
    for (const QString& pattern : patterns)
        finder->AddPattern(pattern, false);
    return finder;
}

std::shared_ptr<IFinder> Factory::CreateFinder() const
{
    return CreateFinder(
        QStringList { Finder::DoubleQuotedPattern(), Finder::SingleQuotedPattern() });
}

std::shared_ptr<ILoader> Factory::CreateRecurisveLoader(std::shared_ptr<IFinder> finder) const
{
    return std::make_shared<RecursiveLoader>(std::move(finder));
}

std::shared_ptr<ILoader> Factory::CreateRecurisveLoader(
    std::shared_ptr<IFinder> finder, ScanFilter scanFilter) const
{
    auto loader = std::make_shared<RecursiveLoader>(std::move(finder));
    loader->SetScanFilter(scanFilter);
    return loader;
}

} // namespace Orvanta::Tessary
