// Feeds the .qmltypes reader arbitrary text, then asks the model about what it read, and checks
// what every result must satisfy: each component and property has a name, and each export a module
// and a type name, all of them no longer than the text.
//   The same text read through windows of a few bytes must give the same components; the first
// byte sets the windows' size, and the text ends at its first NUL, as the tool reads it.

#include "gather/scan/qmltypes.h"
#include "scanwindows.h"

#include <cstddef>
#include <cstdint>

using namespace Orvanta::Tessary::Tool::Scan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const FuzzText input(data, size);
    const QString& text = input.text;
    const QmlComponents components = ScanQmltypes(text);
    const QmlComponents windowed = ScanQmltypes(TextWindows(input.bytes, input.CutBytes()));
    if (windowed.size() != components.size())
        __builtin_trap();
    for (qsizetype i = 0; i < components.size(); ++i) {
        const QmlComponent& a = components.at(i);
        const QmlComponent& b = windowed.at(i);
        if (a.name != b.name || a.prototype != b.prototype || a.extension != b.extension
            || a.exports.size() != b.exports.size() || a.properties.size() != b.properties.size())
            __builtin_trap();
        for (qsizetype k = 0; k < a.exports.size(); ++k) {
            if (a.exports.at(k).module != b.exports.at(k).module
                || a.exports.at(k).name != b.exports.at(k).name
                || a.exports.at(k).version != b.exports.at(k).version)
                __builtin_trap();
        }
        for (qsizetype k = 0; k < a.properties.size(); ++k) {
            const QmlProperty& p = a.properties.at(k);
            const QmlProperty& q = b.properties.at(k);
            if (p.name != q.name || p.type != q.type || p.isList != q.isList
                || p.isPointer != q.isPointer)
                __builtin_trap();
        }
    }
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
