#ifndef TESSARY_TOOL_COMPONENTURLS_H
#define TESSARY_TOOL_COMPONENTURLS_H

// What a literal given to a bundled document's own text property names: a string is no URL, but
// the document's code may make one of it, and that URL resolves against the document, not
// against the text that gave the literal. Finding those expressions is
// gather/scan/propertyuses.h's.

#include "gather/scan/propertyuses.h"
#include "gather/scan/reference.h"
#include "model/graph.h"

#include <tessary/interfaces.h>

#include <QHash>

#include <functional>

namespace Orvanta::Tessary::Tool {

class ComponentUrls {
public:
    // Adds the edges of a URL reference that @p base's text makes, as the walk judges them.
    using AddUrl = std::function<void(
        const QString& base, const Scan::Reference& reference, QVector<Edge>& edges)>;

    ComponentUrls(ILoader& loader, IStorage& storage);

    /** Whether the bundled document @p document declares @p property as a string or var. */
    bool DeclaresText(const QString& document, const QString& property);

    /**
     * Adds through @p add each URL that @p document's expressions make of @p literal, the value
     * given to its property, located at the literal with a note at the expression. False when
     * they make none.
     */
    bool Follow(const QString& document, const Scan::Reference& literal, QVector<Edge>& edges,
        const AddUrl& add);

private:
    const Scan::PropertyUses& UsesOf(const QString& document);

    ILoader& loader;
    IStorage& storage;
    QHash<QString, Scan::PropertyUses> uses; // by document, read once
};

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_COMPONENTURLS_H
