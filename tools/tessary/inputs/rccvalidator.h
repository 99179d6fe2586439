#ifndef TESSARY_TOOL_RCCVALIDATOR_H
#define TESSARY_TOOL_RCCVALIDATOR_H

// A binary bundle checked, within bounds, before Qt is given it. Registering it is
// inputs/bundles.h's.

#include <QByteArray>
#include <QString>

namespace Orvanta::Tessary::Tool {

/** How much a bundle may expand to before it is refused; a data block shared by several files
 *  counts once for each, since Qt expands it for each. */
struct RccLimits {
    qint64 maxEntryBytes = qint64(256) << 20; // expanded size of one entry
    qint64 maxTotalBytes = qint64(1) << 30; // expanded size of all entries together
};

/**
 * Whether @p bundle is a well-formed binary bundle, as "rcc -binary" writes it in format version
 * 1, 2 or 3, that expands within @p limits. When it is not, @p error says what is wrong and where,
 * e.g. "node 17: child range 4000..4011 is past the 31 nodes".
 *
 * Only what Qt can reach from the root is looked at. A bundle that passes can be given to
 * QResource::registerResource() and every file in it read whole without Qt reading outside the
 * bundle, looping, or expanding past the limits. The check takes time linear in the bundle and in
 * what it expands to, and memory for a bit per node, a stack as deep as the tree, and fixed
 * buffers for zlib and zstd; zstd's window is held to 8 MiB.
 */
bool ValidateRcc(const QByteArray& bundle, const RccLimits& limits, QString& error);

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_RCCVALIDATOR_H
