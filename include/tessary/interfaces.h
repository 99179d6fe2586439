#ifndef TESSARY_INTERFACES_H
#define TESSARY_INTERFACES_H

#include <tessary/tessary_export.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace Orvanta::Tessary {

class IStorage;

/** Chooses, by resource path, which loaded resources a recursive loader searches for references. */
using ScanFilter = std::function<bool(const QString& path)>;

/**
 * Finds resource references in text.
 *
 * Obtain one from Factory::CreateFinder(). Find() changes nothing, so several threads may call it
 * on one finder at once.
 */
class TESSARY_EXPORT IFinder {
public:
    virtual ~IFinder();

    /**
     * Searches @p text with every pattern of the finder and answers the distinct strings captured
     * by the first group of each match. The order of the list is unspecified. A text without
     * matches, and a finder without patterns, answer an empty list.
     */
    virtual QStringList Find(const QString& text) const = 0;
};

/**
 * Loads resources into a storage.
 *
 * Obtain one from Factory::CreateLoader() or Factory::CreateRecurisveLoader().
 */
class TESSARY_EXPORT ILoader {
public:
    virtual ~ILoader();

    /**
     * Loads the resource named by @p path into @p storage, under @p path exactly as given.
     *
     * A path may be a "qrc:/" URL, a ":/" resource path or a file-system path; every "qrc:/" in it
     * is read as ":/". A path the storage already holds is not read again. The storage is borrowed
     * for the call only.
     *
     * @return whether @p storage holds @p path afterwards; false when it could not be read.
     */
    virtual bool Load(const QString& path, IStorage& storage) = 0;
};

/**
 * An in-memory table from resource path to the resource's bytes.
 *
 * Obtain one from Factory::CreateStorage(), or implement it to give loaders a storage of your
 * own. Entries are never removed. Keys(), Contains() and Value() change nothing, so several threads
 * may call them at once as long as none changes the storage.
 */
class TESSARY_EXPORT IStorage {
public:
    virtual ~IStorage();

    /** Every stored name, in ascending order of QString comparison. */
    virtual QStringList Keys() const = 0;

    /** Whether a resource is stored under @p name. */
    virtual bool Contains(const QString& name) const = 0;

    /** Stores @p bytes under @p name, replacing what was stored there. */
    virtual void Insert(const QString& name, const QByteArray& bytes) = 0;

    /** The bytes stored under @p name, or a null byte array when there are none. Adds nothing. */
    virtual QByteArray Value(const QString& name) const = 0;

    /**
     * The stored byte array for @p name, which is added holding a null byte array when absent.
     * The reference stays valid for the life of the storage and shows later Insert()s under the
     * same name; writing through it changes what Value() answers.
     */
    virtual QByteArray& Entry(const QString& name) = 0;
};

} // namespace Orvanta::Tessary

#endif // TESSARY_INTERFACES_H
