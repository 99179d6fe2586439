// Feeds the bundle validator arbitrary bytes. Every input must be accepted or refused, within the
// fuzzer's time and memory limits, and a refusal must say where the fault is.

#include "inputs/rccvalidator.h"

#include <cstddef>
#include <cstdint>

using namespace Orvanta::Tessary::Tool;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bundle
        = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
    // Small enough that an input which expands to the limits still runs in milliseconds.
    RccLimits limits;
    limits.maxEntryBytes = qint64(1) << 20;
    limits.maxTotalBytes = qint64(4) << 20;
    QString error;
    if (ValidateRcc(bundle, limits, error)) {
        if (!error.isEmpty())
            __builtin_trap();
    } else if (!error.startsWith(QLatin1String("header: "))
        && !error.startsWith(QLatin1String("node "))) {
        __builtin_trap();
    }
    return 0;
}
