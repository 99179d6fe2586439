#ifndef TESSARY_FACTORY_H
#define TESSARY_FACTORY_H

#include <tessary/interfaces.h>
#include <tessary/tessary_export.h>

#include <QString>
#include <QStringList>

#include <memory>

namespace Orvanta::Tessary {

/**
 * Creates every object of the library.
 *
 * The factory holds no state: copies behave like a fresh one, and its operations may be called
 * from any thread. Each operation returns a new object whose only owner is the returned pointer.
 * None reports a failure of its own; only std::bad_alloc can leave them.
 */
class TESSARY_EXPORT Factory {
public:
    Factory() = default;
    Factory(const Factory&) = default;
    Factory(Factory&&) noexcept = default;
    ~Factory() = default;

    Factory& operator=(const Factory& other);
    Factory& operator=(Factory&& other) noexcept;

    /** A new, empty storage. */
    std::shared_ptr<IStorage> CreateStorage() const;

    /**
     * A loader that reads one resource per Load(). It keeps no state and calls only
     * IStorage::Contains() and IStorage::Insert() of the storage it is given.
     */
    std::shared_ptr<ILoader> CreateLoader() const;

    /**
     * A finder with the caller's own @p patterns, in QRegExp syntax with minimal matching.
     * Duplicates collapse into one; a pattern that is not a valid expression matches nothing.
     * After a match of length zero the search resumes one character further on.
     */
    std::shared_ptr<IFinder> CreateFinder(const QStringList& patterns) const;

    /**
     * A finder with the default patterns: a "qrc:/" URL between double quotes, or between single
     * quotes. Each match captures the URL without its quotes.
     */
    std::shared_ptr<IFinder> CreateFinder() const;

    /**
     * A loader that loads a resource and, generation by generation, everything its text refers to
     * according to @p finder, searching every loaded resource.
     *
     * The loader keeps a share of @p finder for its whole life. It also remembers every reference
     * it has followed, across calls and storages, and never loads one twice: use a new loader for
     * each independent gather. An empty @p finder is accepted and finds nothing.
     */
    std::shared_ptr<ILoader> CreateRecurisveLoader(std::shared_ptr<IFinder> finder) const;

    /**
     * As the other overload, but searches only the resources for which @p scanFilter answers true
     * (every resource, if it is empty). The others are still loaded. The loader keeps a copy of
     * @p scanFilter, so whatever it refers to must outlive the loader. Exceptions thrown by it
     * leave Load().
     */
    std::shared_ptr<ILoader> CreateRecurisveLoader(
        std::shared_ptr<IFinder> finder, ScanFilter scanFilter) const;
};

} // namespace Orvanta::Tessary

#endif // TESSARY_FACTORY_H
