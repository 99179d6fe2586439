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
    // Asked through the virtual call, so that a derived storage that answers Contains() otherwise
    // answers Value() the same way.
    if (!Contains(name))
        return QByteArray();
    return entries.value(name);
}

QByteArray& Storage::Entry(const QString& name)
{
    return entries[name];
}

} // namespace Orvanta::Tessary
