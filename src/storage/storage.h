#ifndef TESSARY_STORAGE_H
#define TESSARY_STORAGE_H

// This header is not installed.

#include <tessary/interfaces.h>

#include <QMap>

namespace Orvanta::Tessary {

class Storage final : public IStorage {
public:
    QStringList Keys() const override;
    bool Contains(const QString& name) const override;
    void Insert(const QString& name, const QByteArray& bytes) override;
    QByteArray Value(const QString& name) const override;
    QByteArray& Entry(const QString& name) override;

    /**
     * The bytes stored under @p name, read first by @p read when absent; null when absent and
     * unreadable. One lookup either way. The pointer stays valid as Entry()'s reference does.
     */
    const QByteArray* Load(const QString& name, bool (*read)(const QString&, QByteArray&));

private:
    QMap<QString, QByteArray> entries;
};

} // namespace Orvanta::Tessary

#endif // TESSARY_STORAGE_H
