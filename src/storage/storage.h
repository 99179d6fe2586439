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

private:
    QMap<QString, QByteArray> entries;
};

} // namespace Orvanta::Tessary

#endif // TESSARY_STORAGE_H
