#include "storage.h"

namespace Orvanta::Tessary {

QStringList Storage::Keys() const
{
    QStringList keys;
    keys.reserve(entries.size());
    for (auto it = entries.keyBegin(); it != entries.keyEnd(); ++it)
        keys.append(*it);
    return keys;
}

bool Storage::Contains(const QString& name) const
{
    return entries.contains(name);
}

void Storage::Insert(const QString& name, const QByteArray& bytes)
{
    entries[name] = bytes;
}

QByteArray Storage::Value(const QString& name) const
{
    // One lookup answers both whether the name is stored and what is stored under it; the class
    // is final, so no derived Contains() could answer otherwise.
    const auto it = entries.constFind(name);
    return it == entries.constEnd() ? QByteArray() : *it;
}

QByteArray& Storage::Entry(const QString& name)
{
    return entries[name];
}

const QByteArray* Storage::Load(const QString& name, bool (*read)(const QString&, QByteArray&))
{
    // Where the name is or belongs, so that an insertion there needs no second search.
    const auto it = entries.lowerBound(name);
    if (it != entries.end() && !(name < it.key()))
        return &*it;
    QByteArray bytes;
    if (!read(name, bytes))
        return nullptr;
    return &*entries.insert(it, name, bytes);
}

} // namespace Orvanta::Tessary
