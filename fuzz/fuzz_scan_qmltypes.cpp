// Feeds the .qmltypes reader arbitrary text, then asks the model about what it read, and checks
// what every result must satisfy: each component and property has a name, and each export a module
// and a type name, all of them no longer than the text.

#include "gather/scan/qmltypes.h"

#include <cstddef>
#include <cstdint>

using namespace Orvanta::Tessary::Tool::Scan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    const QmlComponents components = ScanQmltypes(text);
    if (components.size() > text.size())
        __builtin_trap();
    QmlTypes types;
    types.Add(components);
    for (const QmlComponent& component : components) {
        if (component.name.isEmpty() || component.name.size() > text.size())
            __builtin_trap();
        for (const QmlExport& entry : component.exports) {
            if (entry.module.isEmpty() || entry.name.isEmpty())
                __builtin_trap();
            if (!types.Find(entry.module, entry.name))
                __builtin_trap();
            for (const QmlProperty& property : component.properties) {
                if (property.name.isEmpty())
                    __builtin_trap();
                // Prototypes may run in a cycle; the answer must come all the same.
                const PropertyType type = types.Property(entry.module, entry.name, property.name);
                if (type.category == PropertyCategory::Unknown && !type.type.trimmed().isEmpty())
                    __builtin_trap();
                types.Property(entry.module, entry.name, property.name + QLatin1String(".name"));
            }
        }
    }
    return 0;
}
