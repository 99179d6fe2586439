#ifndef TESSARY_LOADER_H
#define TESSARY_LOADER_H

// This header is not installed.

#include <tessary/interfaces.h>

namespace Orvanta::Tessary {

class Loader : public ILoader {
public:
    bool Load(const QString& path, IStorage& storage) override;

protected:
    static bool ReadResource(const QString& path, QByteArray& bytes);
};

} // namespace Orvanta::Tessary

#endif // TESSARY_LOADER_H
