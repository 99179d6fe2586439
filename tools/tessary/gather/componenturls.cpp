/*
 * Works out which URLs a document's own expressions make of a literal given to one of its
 * properties. Follow() turns each matching expression into a reference and hands it to the
 * caller's callback, which appends the edges. It and DeclaresText() share UsesOf(), which scans a
 * document at first need and keeps the result by document name.
 */
#include "gather/componenturls.h"

namespace Orvanta::Tessary::Tool {

ComponentUrls::ComponentUrls(ILoader& loader, IStorage& storage)
    : loader(loader)
    , storage(storage)
{
}

const Scan::PropertyUses& ComponentUrls::UsesOf(const QString& document)
{
    const auto cached = uses.constFind(document);
    if (cached != uses.constEnd())
        return *cached;
    Scan::PropertyUses read;
    if (loader.Load(document, storage)) {
        read = Scan::ScanBytes(
            storage.Value(document), [](const auto& text) { return Scan::ScanPropertyUses(text); });
    }
    // A document that does not load is kept as an empty result, so it is not tried again. The
    // reference points into the hash, where a later insertion may move it.
    return *uses.insert(document, read);
}

bool ComponentUrls::DeclaresText(const QString& document, const QString& property)
{
    return UsesOf(document).textProperties.contains(property);
}

bool ComponentUrls::Follow(const QString& document, const Scan::Reference& literal,
    QVector<Edge>& edges, const AddUrl& add)
{
    bool followed = false;
    for (const Scan::PropertyUse& use : UsesOf(document).uses) {
        if (use.property != literal.property)
            continue;
        // Set even if the callback then appends no edge.
        followed = true;
        Scan::Reference made;
        made.kind = use.resolved ? Scan::Kind::ResolvedUrl : Scan::Kind::Url;
        made.certainty = Scan::Certainty::Certain;
        made.value = use.Apply(literal.value);
        // What Qt.resolvedUrl() makes is a URL; only a property given the word itself may take a
        // theme icon's name.
        made.icon = literal.icon && !use.resolved;
        made.offset = literal.offset;
        made.line = literal.line;
        made.column = literal.column;
        // The callback may append no edge or several; the old size marks off the new ones, so that
        // earlier edges keep their text and notes.
        const qsizetype before = edges.size();
        add(document, made, edges);
        for (qsizetype i = before; i < edges.size(); ++i) {
            edges[i].text = literal.value;
            edges[i].notes.append({ document, use.line, use.column,
                QStringLiteral("made into '%1' here").arg(made.value) });
        }
    }
    return followed;
}

} // namespace Orvanta::Tessary::Tool
