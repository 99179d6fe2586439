#include "diskresources.h"

#include "gather/resolver.h"

#include <tessary/factory.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>

namespace Orvanta::Tessary::Tool {

namespace {

bool Inside(const QString& canonical, const QString& root)
{
    return canonical == root || canonical.startsWith(root + QLatin1Char('/'));
}

} // namespace

bool DiskResources::Add(const QString& url, const QString& file)
{
    if (files.contains(url))
        return false;
    files.insert(url, file);
    return true;
}

void DiskResources::AddFolder(const QString& folder, const QString& prefix, const QString& root,
    bool allowOutside, QStringList& refused)
{
    const QString base = QFileInfo(folder).canonicalFilePath();
    const QString canonicalRoot = QFileInfo(root.isEmpty() ? folder : root).canonicalFilePath();
    QString under = prefix.isEmpty() ? QStringLiteral("/") : prefix;
    if (!under.startsWith(QLatin1Char('/')))
        under.prepend(QLatin1Char('/'));
    if (!under.endsWith(QLatin1Char('/')))
        under.append(QLatin1Char('/'));
    QDirIterator it(base, QDir::Files, QDirIterator::Subdirectories);
    QStringList found;
    while (it.hasNext())
        found.append(it.next());
    std::sort(found.begin(), found.end());
    for (const QString& path : std::as_const(found)) {
        const QFileInfo info(path);
        const QString canonical = info.canonicalFilePath();
        if (canonical.isEmpty() || !QFileInfo(canonical).isFile())
            continue;
        if (!allowOutside && !Inside(canonical, canonicalRoot)) {
            refused.append(path);
            continue;
        }
        Add(Resolver::Canonical(QStringLiteral("qrc:") + under + path.mid(base.size() + 1)),
            canonical);
    }
}

QStringList DiskResources::ResourceFiles() const
{
    QStringList names;
    names.reserve(files.size());
    for (auto it = files.constBegin(); it != files.constEnd(); ++it)
        names.append(it.key().mid(3)); // "qrc:/a" is ":/a"
    names.sort();
    return names;
}

DiskBackedStorage::DiskBackedStorage(
    std::shared_ptr<IStorage> inner, const DiskResources& resources)
    : inner(std::move(inner))
    , resources(resources)
{
}

QStringList DiskBackedStorage::Keys() const
{
    return inner->Keys();
}

bool DiskBackedStorage::Contains(const QString& name) const
{
    if (inner->Contains(name))
        return true;
    const QString file = resources.FileOf(Resolver::Canonical(name));
    if (file.isEmpty())
        return false;
    const auto read = Factory().CreateStorage();
    if (!Factory().CreateLoader()->Load(file, *read))
        return false;
    inner->Insert(name, read->Value(file));
    return true;
}

void DiskBackedStorage::Insert(const QString& name, const QByteArray& bytes)
{
    inner->Insert(name, bytes);
}

QByteArray DiskBackedStorage::Value(const QString& name) const
{
    return inner->Value(name);
}

QByteArray& DiskBackedStorage::Entry(const QString& name)
{
    return inner->Entry(name);
}

} // namespace Orvanta::Tessary::Tool
