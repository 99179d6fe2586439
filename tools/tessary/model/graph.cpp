/*
 * Gives each outcome its fixed word for messages and reports, and finds a stored resource by its
 * path through the graph's index.
 */
#include "model/graph.h"

namespace Orvanta::Tessary::Tool {

QString OutcomeName(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Found:
        return QStringLiteral("found");
    case Outcome::Missing:
        return QStringLiteral("missing");
    case Outcome::Unverified:
        return QStringLiteral("unverified");
    case Outcome::External:
        return QStringLiteral("external");
    case Outcome::Computed:
        return QStringLiteral("computed");
    case Outcome::Invalid:
        return QStringLiteral("invalid");
    case Outcome::NotBuilt:
        return QStringLiteral("not-built");
    case Outcome::Ignored:
        return QStringLiteral("ignored");
    case Outcome::IconName:
        return QStringLiteral("icon-name");
    }
    // Reached only by a value outside the enumeration.
    return QString();
}

const Resource* Graph::Find(const QString& path) const
{
    const auto it = indexOf.constFind(path);
    // Null for an unknown path. The pointer leads into resources, so it holds only until that list
    // changes, and indexOf has to match the list's order.
    return it == indexOf.constEnd() ? nullptr : &resources.at(*it);
}

} // namespace Orvanta::Tessary::Tool
