/*
 * Checks a compiled resource bundle held in memory and stops at the first thing that does not fit,
 * leaving one message that says where and why. The header is read first, because it fixes the
 * offsets, the node size and the node count that every later read is bounded by. A depth-first
 * walk from node 0 then takes each node it reaches through its visit mark, flags and name, and
 * after that through its child range if it is a directory or its data if it is a file. Compressed
 * data is charged to the limits by its declared size before it is expanded, then expanded in
 * chunks to prove that size. The visit marks, the running total and the zlib and zstd streams are
 * shared by the whole walk.
 */
#include "inputs/rccvalidator.h"

#include <QtEndian>

#define ZLIB_CONST
#include <zlib.h>
#include <zstd.h>

#include <limits>
#include <memory>
#include <vector>

namespace Orvanta::Tessary::Tool {

namespace {

// The node flags, as Qt's resource code reads them.
constexpr quint16 compressedZlib = 0x01;
// Decides how the rest of a node is read: a directory has its child count at byte 6 and its first
// child at byte 10, while a file has its data offset at byte 10.
constexpr quint16 directory = 0x02;
constexpr quint16 compressedZstd = 0x04;
constexpr quint16 knownNodeFlags = compressedZlib | directory | compressedZstd;

// A version 3 header names the algorithms that its entries use, so that a Qt without one of them
// refuses the bundle instead of failing on the entry.
constexpr quint32 knownBundleFlags = compressedZlib | compressedZstd;

// Output is counted and thrown away, so the buffer only sets how often zlib and zstd are called.
constexpr size_t chunkBytes = 64 * 1024;

// zstd keeps a window of the frame's own choosing while it streams. 8 MiB is what every level up
// to 19 picks, rcc's strongest default; a larger window only comes from the experimental levels.
constexpr int zstdWindowLogMax = 23;

// Deeper paths cost Qt time in the square of their length for every file listed beneath them,
// and no file system hands out longer ones.
constexpr qint64 maxPathLength = 4096;

// Offsets are 32-bit and Qt reads them as signed.
constexpr qint64 maxBundleBytes = std::numeric_limits<qint32>::max();

// Does no bounds check, so the caller must have proved that the bytes are there. Nodes of 14 or 22
// bytes and names can start at odd addresses, which qFromBigEndian copes with when it is given a
// pointer.
quint16 Read16(const uchar* at)
{
    return qFromBigEndian<quint16>(at);
}

quint32 Read32(const uchar* at)
{
    return qFromBigEndian<quint32>(at);
}

// Qt's own qt_hash, which it keeps private; rcc stores it for each name and Qt looks names up
// by it.
quint32 NameHash(const uchar* characters, quint16 length, bool& slash, bool& nul)
{
    quint32 hash = 0;
    for (quint16 i = 0; i < length; ++i) {
        const quint16 unit = Read16(characters + 2 * i);
        // Both flags are only ever raised here, so the caller has to pass them in as false.
        slash |= unit == u'/';
        nul |= unit == 0;
        hash = (hash << 4) + unit;
        // Folds the four bits above bit 27 back in before the mask drops them. With 0x1000000 so
        // far and the character 0x61, the sum is 0x10000061; its top bit comes down as 0x20, which
        // gives 0x10000041, and the mask leaves 0x41.
        hash ^= (hash & 0xf0000000) >> 23;
        hash &= 0x0fffffff;
    }
    return hash;
}

// A name for a message, which may end up on a terminal or in a CI log: anything that does not
// print is spelled out, so that a crafted name cannot move the cursor or fake a line.
QString NameText(const uchar* characters, quint16 length)
{
    QString name;
    name.reserve(length);
    for (quint16 i = 0; i < length; ++i) {
        const QChar character(Read16(characters + 2 * i));
        if (character.isPrint() && character != u'\\')
            name.append(character);
        else
            name.append(QStringLiteral("\\u%1").arg(character.unicode(), 4, 16, QLatin1Char('0')));
    }
    return name;
}

QString Hex(quint32 value)
{
    return QStringLiteral("0x") + QString::number(value, 16);
}

// Must not be copied, since both copies would end the same stream. The zeroed z_stream leaves the
// allocator hooks null, which makes zlib use its own.
struct ZlibStream {
    z_stream stream {};
    bool ready = false;
    ~ZlibStream()
    {
        if (ready)
            inflateEnd(&stream);
    }
};

struct ZstdStreamDeleter {
    void operator()(ZSTD_DStream* stream) const { ZSTD_freeDStream(stream); }
};

// A directory whose children are being walked.
struct Frame {
    quint32 node;
    // The children still to visit are the half-open range from next to end; the two are equal once
    // the directory is done, and from the start when it is empty.
    quint32 next;
    quint32 end;
    // Characters in the path down to this directory, a slash for each name included: 0 for the
    // root, 7 for "/images", and then 13 for a file "a.png" in it.
    qint64 pathLength;
    // Hash of the last child accepted. It starts at 0, the lowest hash there is, so the first
    // child always passes the order check.
    quint32 previousHash;
};

// Keeps a pointer into the bundle and references to the limits and the error, so all three must
// outlive it. It serves for one Run, because the running total is never set back.
class Validator {
public:
    Validator(const QByteArray& bundle, const RccLimits& limits, QString& error)
        : bytes(reinterpret_cast<const uchar*>(bundle.constData()))
        , size(bundle.size())
        , limits(limits)
        , error(error)
    {
    }

    bool Run();

private:
    // Returns false so that a check can report and give up in one statement; callers pass that
    // false straight up, which keeps the first message from being overwritten.
    bool Fail(const QString& message)
    {
        error = message;
        return false;
    }
    bool FailAt(quint32 node, const QString& message)
    {
        return Fail(QStringLiteral("node %1: ").arg(node) + message);
    }

    bool ReadHeader();
    bool HeaderField(qint64 at, const char* name, quint32& value);
    bool CheckOffset(const char* name, quint32 offset);
    // Valid only after ReadHeader and for an index below nodeCount, which CheckRange ensures for
    // children. The index is widened before the multiplication so that the product cannot wrap at
    // 32 bits.
    const uchar* Node(quint32 node) const { return bytes + treeOffset + qint64(node) * nodeSize; }
    bool CheckFlags(quint32 node, quint16 flags);
    bool CheckRange(quint32 node, quint32& first, quint32& end);
    bool Visit(quint32 parent, quint32 child);
    bool CheckName(quint32 node, Frame& parent, qint64& pathLength);
    bool CheckData(quint32 node, quint16 flags);
    bool Claim(quint32 node, qint64 expanded, const char* what);
    bool Inflate(quint32 node, const uchar* at, qint64 length, qint64 declared);
    bool Unzstd(quint32 node, const uchar* at, qint64 length, qint64 declared);
    unsigned char* Chunk();

    const uchar* bytes;
    const qint64 size;
    const RccLimits& limits;
    QString& error;

    quint32 version = 0;
    qint64 headerBytes = 0;
    quint32 treeOffset = 0;
    quint32 dataOffset = 0;
    quint32 namesOffset = 0;
    quint32 bundleFlags = 0;
    qint64 nodeSize = 0;
    qint64 nodeCount = 0;

    // One mark for each node that the tree has room for, indexed by node number.
    std::vector<bool> visited;
    // Expanded bytes claimed so far by all entries.
    qint64 total = 0;
    std::unique_ptr<unsigned char[]> chunk;
    ZlibStream zlib;
    std::unique_ptr<ZSTD_DStream, ZstdStreamDeleter> zstd;
};

bool Validator::HeaderField(qint64 at, const char* name, quint32& value)
{
    // All four bytes must be there: in a bundle of 10 bytes the field at 8 would need 12, and the
    // message names bytes 8..11. The value is written only on success.
    if (size < at + 4) {
        return Fail(QStringLiteral("header: the bundle is %1 bytes, too short for the %2 at bytes "
                                   "%3..%4")
                        .arg(size)
                        .arg(QLatin1String(name))
                        .arg(at)
                        .arg(at + 3));
    }
    value = Read32(bytes + at);
    return true;
}

// Needs headerBytes to be set. It vouches only for where a section starts; whoever reads from the
// section checks how far the read goes.
bool Validator::CheckOffset(const char* name, quint32 offset)
{
    if (offset < headerBytes) {
        return Fail(QStringLiteral("header: the %1 %2 is inside the %3-byte header")
                        .arg(QLatin1String(name))
                        .arg(offset)
                        .arg(headerBytes));
    }
    if (offset >= size) {
        return Fail(QStringLiteral("header: the %1 %2 is past the end of the %3-byte bundle")
                        .arg(QLatin1String(name))
                        .arg(offset)
                        .arg(size));
    }
    return true;
}

bool Validator::ReadHeader()
{
    // Comes before any read because later code leans on it: node numbers fit in 32 bits, and the
    // length of any piece of data fits zlib's 32-bit input count.
    if (size > maxBundleBytes) {
        return Fail(QStringLiteral("header: the bundle is %1 bytes, past the %2 that its offsets "
                                   "reach")
                        .arg(size)
                        .arg(maxBundleBytes));
    }
    quint32 magic = 0;
    if (!HeaderField(0, "magic", magic))
        return false;
    if (magic != 0x71726573) // "qres"
        return Fail(QStringLiteral("header: the magic is %1, not \"qres\"").arg(Hex(magic)));
    // The magic and the version are each judged before the next field is read, so a short file of
    // another kind is reported as such and not as a bundle cut off in its offsets.
    if (!HeaderField(4, "version", version))
        return false;
    if (version < 1 || version > 3)
        return Fail(QStringLiteral("header: version %1 is not 1, 2 or 3").arg(version));
    // Version 3 adds the flags word at byte 20. For versions 1 and 2 bundleFlags stays 0, and
    // CheckData does not consult it.
    headerBytes = version >= 3 ? 24 : 20;
    if (!HeaderField(8, "tree offset", treeOffset) || !HeaderField(12, "data offset", dataOffset)
        || !HeaderField(16, "names offset", namesOffset))
        return false;
    if (version >= 3) {
        if (!HeaderField(20, "flags", bundleFlags))
            return false;
        if (bundleFlags & ~knownBundleFlags)
            return Fail(QStringLiteral("header: unknown flags %1").arg(Hex(bundleFlags)));
    }
    // No order among the three sections is required; each offset is held against the header and
    // the end of the bundle alone.
    if (!CheckOffset("tree offset", treeOffset) || !CheckOffset("data offset", dataOffset)
        || !CheckOffset("names offset", namesOffset))
        return false;
    nodeSize = version >= 2 ? 22 : 14;
    // The format stores no node count, so this is the number of whole nodes that fit before the
    // end of the bundle. A version 1 bundle of 100 bytes with its tree at 20 has 80 / 14 = 5, and
    // the 10 bytes left over cannot be a node.
    nodeCount = (size - treeOffset) / nodeSize;
    if (nodeCount == 0) {
        return Fail(QStringLiteral("header: the tree at %1 has no room for the %2-byte root node "
                                   "in the %3-byte bundle")
                        .arg(treeOffset)
                        .arg(nodeSize)
                        .arg(size));
    }
    return true;
}

bool Validator::CheckFlags(quint32 node, quint16 flags)
{
    // What passes is exactly 0, 1, 2 or 4, so later code can test one flag without thinking of the
    // others: 3 fails as a compressed directory and 5 as compressed twice.
    if (flags & ~knownNodeFlags)
        return FailAt(node, QStringLiteral("unknown flags %1").arg(Hex(flags)));
    if ((flags & directory) && (flags & (compressedZlib | compressedZstd)))
        return FailAt(node, QStringLiteral("a directory is never compressed"));
    if ((flags & compressedZlib) && (flags & compressedZstd))
        return FailAt(node, QStringLiteral("compressed with both zlib and zstd"));
    return true;
}

bool Validator::CheckRange(quint32 node, quint32& first, quint32& end)
{
    const quint32 count = Read32(Node(node) + 6);
    first = Read32(Node(node) + 10);
    // Qt never reads an empty range, wherever it starts.
    if (count == 0) {
        // An equal end makes the walk leave the directory at once, so a first child out of range
        // is never used as an index.
        end = first;
        return true;
    }
    // Added in 64 bits, since a first child of 0xffffffff and a count of 2 would wrap to 1. With 5
    // nodes, first 4 and count 3 is refused as 4..6.
    if (qint64(first) + count > nodeCount) {
        return FailAt(node,
            QStringLiteral("child range %1..%2 is past the %3 nodes")
                .arg(first)
                .arg(qint64(first) + count - 1)
                .arg(nodeCount));
    }
    end = first + count;
    return true;
}

bool Validator::Visit(quint32 parent, quint32 child)
{
    // Marking a node on its first visit is what ends the walk: no node is entered twice, so there
    // are at most nodeCount steps whatever the child ranges say.
    if (!visited[child]) {
        visited[child] = true;
        return true;
    }
    // Tested before the root, so a root that lists itself is reported as its own child. Run marks
    // node 0 in advance, which is how a link back to it gets here.
    if (child == parent)
        return FailAt(parent, QStringLiteral("child %1 is the directory itself").arg(child));
    if (child == 0)
        return FailAt(parent, QStringLiteral("child 0 is the root"));
    return FailAt(parent,
        QStringLiteral("child %1 is reached a second time, through a cycle or a shared subtree")
            .arg(child));
}

bool Validator::CheckName(quint32 node, Frame& parent, qint64& pathLength)
{
    // A name record is a 2-byte length, a 4-byte hash and then 2 bytes per character. The first
    // six bytes are proved present before the length is read from them; a name of 5 characters
    // then needs 16 bytes in all.
    const qint64 at = qint64(namesOffset) + Read32(Node(node));
    if (at + 6 > size) {
        return FailAt(node,
            QStringLiteral("the name at byte %1 runs past the end of the %2-byte bundle")
                .arg(at)
                .arg(size));
    }
    const quint16 length = Read16(bytes + at);
    if (at + 6 + 2 * qint64(length) > size) {
        return FailAt(node,
            QStringLiteral(
                "the name of %1 characters at byte %2 runs past the end of the %3-byte bundle")
                .arg(length)
                .arg(at)
                .arg(size));
    }
    // The test for dot names below reads the first character, so there has to be one.
    if (length == 0)
        return FailAt(node, QStringLiteral("the name is empty"));
    // Before the characters are read, so that many nodes sharing one long name cost no more than
    // Qt's own listing of them.
    pathLength = parent.pathLength + 1 + length;
    if (pathLength > maxPathLength) {
        return FailAt(
            node, QStringLiteral("the path is longer than %1 characters").arg(maxPathLength));
    }
    const uchar* characters = bytes + at + 6;
    // Builds the readable name only when a message needs it, so names that pass cost nothing
    // extra.
    const auto text = [characters, length] { return NameText(characters, length); };
    bool slash = false;
    bool nul = false;
    const quint32 hash = NameHash(characters, length, slash, nul);
    if (nul)
        return FailAt(node, QStringLiteral("the name has a NUL character"));
    if (slash)
        return FailAt(node, QStringLiteral("the name \"%1\" has a '/'").arg(text()));
    // Qt cleans every path it is given, so it would never look these up.
    const bool dot = Read16(characters) == u'.';
    // The second character is read only when the length is 2. Longer names that begin with a dot,
    // such as ".config" or "...", are allowed.
    if ((length == 1 && dot) || (length == 2 && dot && Read16(characters + 2) == u'.'))
        return FailAt(node, QStringLiteral("the name \"%1\" is not allowed").arg(text()));
    // Compared before the order check, so that check works on a value that is both what the bundle
    // stores and what the name hashes to.
    const quint32 stored = Read32(bytes + at + 2);
    if (hash != stored) {
        return FailAt(node,
            QStringLiteral("the name \"%1\" is stored with hash %2, not its own %3")
                .arg(text(), Hex(stored), Hex(hash)));
    }
    // Qt finds a child by a binary search on the hashes, so one out of order hides some of its
    // siblings.
    if (hash < parent.previousHash) {
        return FailAt(node,
            QStringLiteral("the name \"%1\" is out of hash order among the children of node %2")
                .arg(text())
                .arg(parent.node));
    }
    // Equal hashes pass, because different names can share one and a name can occur once for each
    // language.
    parent.previousHash = hash;
    return true;
}

bool Validator::Claim(quint32 node, qint64 expanded, const char* what)
{
    if (expanded > limits.maxEntryBytes) {
        return FailAt(node,
            QStringLiteral("%1 %2 bytes, past the limit of %3 for one entry")
                .arg(QLatin1String(what))
                .arg(expanded)
                .arg(limits.maxEntryBytes));
    }
    // Written as a subtraction because a zstd frame can declare close to the largest 64-bit value,
    // and adding that to the total could overflow. With a limit of 100 and 70 claimed, an entry of
    // 40 is refused, as only 30 are left.
    if (expanded > limits.maxTotalBytes - total) {
        return FailAt(node,
            QStringLiteral("%1 %2 bytes, which take the bundle past its limit of %3 bytes in all")
                .arg(QLatin1String(what))
                .arg(expanded)
                .arg(limits.maxTotalBytes));
    }
    // Charged for each node, even when several nodes point at the same data, since each of them is
    // expanded in turn.
    total += expanded;
    return true;
}

unsigned char* Validator::Chunk()
{
    // Allocated on first use, so a bundle without compressed entries never needs it. Both
    // decompressors write over the same buffer and nothing reads it back.
    if (!chunk)
        chunk.reset(new unsigned char[chunkBytes]);
    return chunk.get();
}

bool Validator::Inflate(quint32 node, const uchar* at, qint64 length, qint64 declared)
{
    z_stream& stream = zlib.stream;
    // The first zlib entry starts the stream and later ones reset it, which saves allocating its
    // state again. The ready flag is set only after a successful start, so the destructor never
    // ends a stream that was not started.
    if (!zlib.ready) {
        if (inflateInit(&stream) != Z_OK)
            return FailAt(node, QStringLiteral("zlib could not start"));
        zlib.ready = true;
    } else if (inflateReset(&stream) != Z_OK) {
        return FailAt(node, QStringLiteral("zlib could not start"));
    }
    stream.next_in = at;
    stream.avail_in = uInt(length);
    qint64 expanded = 0;
    int result = Z_OK;
    while (result != Z_STREAM_END) {
        stream.next_out = Chunk();
        stream.avail_out = uInt(chunkBytes);
        result = inflate(&stream, Z_NO_FLUSH);
        expanded += qint64(chunkBytes - stream.avail_out);
        // Checked after every chunk, and before the result, so data that expands without end is
        // stopped at most one 64 KiB chunk past its declared size.
        if (expanded > declared) {
            return FailAt(node,
                QStringLiteral("the zlib data expands past its declared %1 bytes").arg(declared));
        }
        // Input used up while the output still has room means the stream was cut short. If the
        // output is full instead, zlib may be holding more, so the loop goes round again. Empty
        // input ends here as well, through Z_BUF_ERROR.
        if (result == Z_BUF_ERROR || (result == Z_OK && stream.avail_in == 0 && stream.avail_out))
            return FailAt(node, QStringLiteral("the zlib data ends before its stream does"));
        // Z_NEED_DICT is not a negative error code but still cannot be continued from, as the
        // bundle has no place for a dictionary.
        if (result == Z_NEED_DICT)
            return FailAt(node, QStringLiteral("the zlib data needs a preset dictionary"));
        if (result != Z_OK && result != Z_STREAM_END) {
            return FailAt(node,
                QStringLiteral("the zlib data is corrupt: %1")
                    .arg(QLatin1String(stream.msg ? stream.msg : "no detail")));
        }
    }
    if (stream.avail_in) {
        return FailAt(node,
            QStringLiteral("%1 bytes follow the end of the zlib stream").arg(stream.avail_in));
    }
    // The overrun is caught in the loop, so only data that falls short of its declared size gets
    // here.
    if (expanded != declared) {
        return FailAt(node,
            QStringLiteral("the zlib data expands to %1 bytes, not the declared %2")
                .arg(expanded)
                .arg(declared));
    }
    return true;
}

bool Validator::Unzstd(quint32 node, const uchar* at, qint64 length, qint64 declared)
{
    if (!zstd) {
        // The window limit is set once, on creation. Later entries reset the session only, which
        // keeps that parameter; a reset of the parameters would quietly bring back zstd's own
        // default limit.
        zstd.reset(ZSTD_createDStream());
        if (!zstd
            || ZSTD_isError(
                ZSTD_DCtx_setParameter(zstd.get(), ZSTD_d_windowLogMax, zstdWindowLogMax)))
            return FailAt(node, QStringLiteral("zstd could not start"));
    } else if (ZSTD_isError(ZSTD_DCtx_reset(zstd.get(), ZSTD_reset_session_only))) {
        return FailAt(node, QStringLiteral("zstd could not start"));
    }
    ZSTD_inBuffer input { at, size_t(length), 0 };
    qint64 expanded = 0;
    for (;;) {
        // A fresh output buffer each round makes output.pos count this round alone, while the
        // input keeps its position from one round to the next.
        ZSTD_outBuffer output { Chunk(), chunkBytes, 0 };
        const size_t consumedBefore = input.pos;
        const size_t result = ZSTD_decompressStream(zstd.get(), &output, &input);
        expanded += qint64(output.pos);
        if (expanded > declared) {
            return FailAt(node,
                QStringLiteral("the zstd data expands past its declared %1 bytes").arg(declared));
        }
        if (ZSTD_isError(result)) {
            return FailAt(node,
                QStringLiteral("the zstd data is corrupt: %1")
                    .arg(QLatin1String(ZSTD_getErrorName(result))));
        }
        // Zero means that the frame is complete and fully written out. This must come before the
        // test for missing input, because a good last round also tends to use up the input and
        // leave room in the output.
        if (result == 0)
            break;
        // With room left for output and no input left, the frame needs bytes that are not there.
        if (output.pos < output.size && input.pos == input.size)
            return FailAt(node, QStringLiteral("the zstd data ends before its frame does"));
        // A round that neither reads nor writes would repeat forever.
        if (output.pos == 0 && input.pos == consumedBefore)
            return FailAt(node, QStringLiteral("the zstd data makes no progress"));
    }
    // A second frame after the first shows up here, since decoding stops at the end of one frame.
    if (input.pos != input.size) {
        return FailAt(node,
            QStringLiteral("%1 bytes follow the end of the zstd frame")
                .arg(input.size - input.pos));
    }
    if (expanded != declared) {
        return FailAt(node,
            QStringLiteral("the zstd data expands to %1 bytes, not the declared %2")
                .arg(expanded)
                .arg(declared));
    }
    return true;
}

bool Validator::CheckData(quint32 node, quint16 flags)
{
    // The data record is a 4-byte length and then the content. At byte 100 a length of 20 needs a
    // bundle of at least 124 bytes; the sums are done in 64 bits, so large offsets cannot wrap.
    const qint64 at = qint64(dataOffset) + Read32(Node(node) + 10);
    if (at + 4 > size) {
        return FailAt(node,
            QStringLiteral("the data at byte %1 runs past the end of the %2-byte bundle")
                .arg(at)
                .arg(size));
    }
    const qint64 length = Read32(bytes + at);
    if (at + 4 + length > size) {
        return FailAt(node,
            QStringLiteral("the %1 bytes of data at byte %2 run past the end of the %3-byte bundle")
                .arg(length)
                .arg(at)
                .arg(size));
    }
    const uchar* content = bytes + at + 4;
    if (flags & compressedZlib) {
        // Only version 3 has a place to declare algorithms, so in older bundles the node's own
        // flag is enough.
        if (version >= 3 && !(bundleFlags & compressedZlib))
            return FailAt(node, QStringLiteral("zlib is used, but the header does not declare it"));
        if (length < 4)
            return FailAt(
                node, QStringLiteral("the zlib data of %1 bytes has no size").arg(length));
        // As qCompress writes it, the expanded size stands as four big-endian bytes in front of
        // the zlib stream, which is why the stream itself starts 4 bytes in.
        const qint64 declared = Read32(content);
        // The claim has to come first: an entry that declares too much is refused before any of it
        // is expanded.
        return Claim(node, declared, "the zlib data declares")
            && Inflate(node, content + 4, length - 4, declared);
    }
    if (flags & compressedZstd) {
        if (version >= 3 && !(bundleFlags & compressedZstd))
            return FailAt(node, QStringLiteral("zstd is used, but the header does not declare it"));
        // Qt takes the size from the first frame and expands everything after it too, so the data
        // must be exactly one frame; a skippable frame would give a size of 0.
        if (length < 4 || qFromLittleEndian<quint32>(content) != ZSTD_MAGICNUMBER)
            return FailAt(node, QStringLiteral("the zstd data does not start with a zstd frame"));
        const unsigned long long declared = ZSTD_getFrameContentSize(content, size_t(length));
        // The error and unknown results are the two highest values of the type, so they have to be
        // sorted out before the range test, which would report them as sizes.
        if (declared == ZSTD_CONTENTSIZE_ERROR)
            return FailAt(node, QStringLiteral("the zstd frame header is corrupt"));
        if (declared == ZSTD_CONTENTSIZE_UNKNOWN)
            return FailAt(node, QStringLiteral("the zstd frame does not declare its size"));
        if (declared > quint64(std::numeric_limits<qint64>::max())) {
            return FailAt(node,
                QStringLiteral("the zstd frame declares %1 bytes, too many to count")
                    .arg(declared));
        }
        return Claim(node, qint64(declared), "the zstd frame declares")
            && Unzstd(node, content, length, qint64(declared));
    }
    // Stored as it is, so there is nothing to expand and its length alone counts against the
    // limits.
    return Claim(node, length, "the data is");
}

bool Validator::Run()
{
    if (!ReadHeader())
        return false;

    // ReadHeader guarantees room for at least this one node. The root's name is not checked, since
    // it adds nothing to any path.
    const quint16 rootFlags = Read16(Node(0) + 4);
    if (!(rootFlags & directory))
        return FailAt(0, QStringLiteral("the root is not a directory"));
    if (!CheckFlags(0, rootFlags))
        return false;
    visited.assign(size_t(nodeCount), false);
    visited[0] = true;

    // An explicit stack keeps deep nesting off the call stack. Each level adds a slash and at
    // least one character to the path, so the limit of 4096 allows at most 2048 directories below
    // the root.
    std::vector<Frame> stack;
    Frame root { 0, 0, 0, 0, 0 };
    if (!CheckRange(0, root.next, root.end))
        return false;
    stack.push_back(root);
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == frame.end) {
            stack.pop_back();
            continue;
        }
        // Advanced before the child is handled, so that when the walk returns from a subdirectory
        // this frame carries on with the next sibling.
        const quint32 child = frame.next++;
        if (!Visit(frame.node, child))
            return false;
        const quint16 flags = Read16(Node(child) + 4);
        qint64 pathLength = 0;
        // The frame is passed so that CheckName can compare with the previous sibling's hash and
        // record this one; the path length it works out becomes the starting length for the
        // children of a directory.
        if (!CheckFlags(child, flags) || !CheckName(child, frame, pathLength))
            return false;
        if (flags & directory) {
            Frame below { child, 0, 0, pathLength, 0 };
            if (!CheckRange(child, below.next, below.end))
                return false;
            // The reference into the stack is not used past this point.
            stack.push_back(below);
        } else if (!CheckData(child, flags)) {
            return false;
        }
    }
    return true;
}

} // namespace

// The error is cleared first, so it is empty whenever the result is true. The validator is a
// temporary, so its buffer and streams are released on success and failure alike.
bool ValidateRcc(const QByteArray& bundle, const RccLimits& limits, QString& error)
{
    error.clear();
    return Validator(bundle, limits, error).Run();
}

} // namespace Orvanta::Tessary::Tool
