#include <tessary/interfaces.h>

namespace Orvanta::Tessary {

// Out of line, so that each interface's vtable and type information live in the library alone.
IFinder::~IFinder() = default;
ILoader::~ILoader() = default;
IStorage::~IStorage() = default;

} // namespace Orvanta::Tessary
