#ifndef TESSARY_TESTS_BIGBUNDLES_H
#define TESSARY_TESTS_BIGBUNDLES_H

// Bundles that expand far past their own size, written here rather than kept as binaries: rcc
// compiles a few small files, and their entries are then pointed at one large payload, which
// several of them may share as Qt allows. The tests and the benchmarks both build them.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>

namespace BigBundles {

// One short line of JavaScript, three tokens in four bytes: as many as a text can hold, and a
// period that zlib repeats at its best ratio, so that 256 MiB fit in about 260 KB. Any multiple of
// four bytes holds whole lines.
inline QByteArray Line()
{
    return QByteArrayLiteral("a=1\n");
}

// The payload is built in pieces of this size, so that its expansion is never held.
constexpr qint64 pieceBytes = qint64(1) << 20;

// The first pieceBytes of every entry, and of each later piece too: @p line repeated, which must
// divide pieceBytes.
inline QByteArray Piece(const QByteArray& line = Line())
{
    QByteArray piece;
    piece.reserve(int(pieceBytes));
    while (piece.size() < pieceBytes)
        piece.append(line);
    return piece;
}

// What a payload repeats, and what its first bytes are instead: a quote before a run of letters
// makes one string as long as the payload, where the letters alone make one name.
struct Payload {
    QByteArray line = Line();
    QByteArray head;

    // The piece at @p at, whose bytes begin with head at 0.
    QByteArray PieceAt(qint64 at) const
    {
        QByteArray piece = Piece(line);
        if (at == 0)
            piece.replace(0, int(head.size()), head);
        return piece;
    }
};

// Whether @p bytes are what an entry of their size holds.
inline bool HoldsTheLines(const QByteArray& bytes)
{
    const QByteArray whole = Piece();
    qint64 at = 0;
    for (; at + pieceBytes <= bytes.size(); at += pieceBytes) {
        if (memcmp(bytes.constData() + at, whole.constData(), size_t(pieceBytes)) != 0)
            return false;
    }
    const qint64 rest = bytes.size() - at;
    return memcmp(bytes.constData() + at, whole.constData(), size_t(rest)) == 0;
}

// qCompress's layout, as rcc stores a zlib entry: the expanded size, then one zlib stream.
inline bool Deflated(qint64 expanded, QByteArray& out, const Payload& payload = Payload())
{
    z_stream stream {};
    if (deflateInit(&stream, Z_BEST_COMPRESSION) != Z_OK)
        return false;
    out = QByteArray(4, '\0');
    qToBigEndian(quint32(expanded), out.data());
    const QByteArray first = payload.PieceAt(0);
    const QByteArray whole = payload.PieceAt(pieceBytes);
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    int status = Z_OK;
    for (qint64 offered = 0; status != Z_STREAM_END;) {
        if (stream.avail_in == 0 && offered < expanded) {
            const qint64 length = std::min(pieceBytes, expanded - offered);
            const QByteArray& piece = offered == 0 ? first : whole;
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.constData()));
            stream.avail_in = uInt(length);
            offered += length;
        }
        stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
        stream.avail_out = uInt(buffer.size());
        status = deflate(&stream, offered == expanded ? Z_FINISH : Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
            deflateEnd(&stream);
            return false;
        }
        out.append(buffer.constData(), buffer.size() - int(stream.avail_out));
    }
    deflateEnd(&stream);
    return true;
}

/**
 * Writes to @p bundleFile a bundle made by @p rcc whose files @p entries (":/" names without the
 * ":/", such as "shared/a.js") all point at one data block of @p expanded bytes of @p payload: one
 * zlib stream when @p compressed, the bytes as they are otherwise. @p work is a folder for rcc's
 * input.
 */
inline bool Write(const QString& rcc, const QString& work, const QString& bundleFile,
    const QStringList& entries, qint64 expanded, bool compressed, QString& error,
    const Payload& payload = Payload())
{
    QString qrc = QStringLiteral("<RCC><qresource prefix=\"/\">");
    for (const QString& entry : entries) {
        QDir(work).mkpath(QFileInfo(QDir(work).filePath(entry)).path());
        QFile file(QDir(work).filePath(entry));
        if (!file.open(QIODevice::WriteOnly) || file.write(Line()) != Line().size()) {
            error = QStringLiteral("cannot write %1").arg(file.fileName());
            return false;
        }
        qrc += QStringLiteral("<file>%1</file>").arg(entry);
    }
    qrc += QStringLiteral("</qresource></RCC>\n");
    const QString qrcFile = QDir(work).filePath(QStringLiteral("big.qrc"));
    const QString skeletonFile = QDir(work).filePath(QStringLiteral("skeleton.rcc"));
    QFile qrcOut(qrcFile);
    if (!qrcOut.open(QIODevice::WriteOnly) || qrcOut.write(qrc.toUtf8()) < 0 || !qrcOut.flush()) {
        error = QStringLiteral("cannot write %1").arg(qrcFile);
        return false;
    }
    qrcOut.close();
    QProcess process;
    process.start(rcc,
        { QStringLiteral("-binary"), QStringLiteral("--no-compress"), qrcFile, QStringLiteral("-o"),
            skeletonFile });
    if (!process.waitForFinished(-1) || process.exitCode() != 0) {
        error = QStringLiteral("rcc failed: %1")
                    .arg(QString::fromLocal8Bit(process.readAllStandardError()));
        return false;
    }
    QFile skeletonIn(skeletonFile);
    if (!skeletonIn.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1").arg(skeletonFile);
        return false;
    }
    QByteArray skeleton = skeletonIn.readAll();
    const auto get32
        = [&skeleton](qint64 at) { return qFromBigEndian<quint32>(skeleton.constData() + at); };
    const auto put32
        = [&skeleton](qint64 at, quint32 value) { qToBigEndian(value, skeleton.data() + at); };
    // rcc writes the header, the data, the names and the tree, in that order: the payload goes
    // after the data, and the names and the tree move up behind it.
    const quint32 version = get32(4);
    const quint32 tree = get32(8);
    const quint32 data = get32(12);
    const quint32 names = get32(16);
    const qint64 nodeSize = version >= 2 ? 22 : 14;
    QByteArray content;
    if (compressed && !Deflated(expanded, content, payload)) {
        error = QStringLiteral("zlib could not compress the payload");
        return false;
    }
    const qint64 contentBytes = compressed ? content.size() : expanded;
    const qint64 payloadBytes = 4 + contentBytes;
    int files = 0;
    for (qint64 node = tree; node + nodeSize <= skeleton.size(); node += nodeSize) {
        const quint16 flags = qFromBigEndian<quint16>(skeleton.constData() + node + 4);
        if (node == tree || (flags & 0x02))
            continue;
        qToBigEndian(quint16(compressed ? 0x01 : 0x00), skeleton.data() + node + 4);
        put32(node + 10, names - data);
        ++files;
    }
    if (files != entries.size()) {
        error = QStringLiteral("rcc wrote %1 files, not %2").arg(files).arg(entries.size());
        return false;
    }
    put32(8, quint32(tree + payloadBytes));
    put32(16, quint32(names + payloadBytes));
    if (version >= 3 && compressed)
        put32(20, get32(20) | 0x01);

    QFile out(bundleFile);
    if (!out.open(QIODevice::WriteOnly)) {
        error = QStringLiteral("cannot write %1").arg(bundleFile);
        return false;
    }
    QByteArray length(4, '\0');
    qToBigEndian(quint32(contentBytes), length.data());
    bool written = out.write(skeleton.constData(), names) == names && out.write(length) == 4;
    if (compressed) {
        written = written && out.write(content) == content.size();
    } else {
        const QByteArray first = payload.PieceAt(0);
        const QByteArray whole = payload.PieceAt(pieceBytes);
        for (qint64 at = 0; written && at < expanded; at += pieceBytes) {
            const qint64 piece = std::min(pieceBytes, expanded - at);
            written = out.write((at == 0 ? first : whole).constData(), piece) == piece;
        }
    }
    written = written
        && out.write(skeleton.constData() + names, skeleton.size() - names)
            == skeleton.size() - names
        && out.flush();
    if (!written) {
        error = QStringLiteral("cannot write %1: %2").arg(bundleFile, out.errorString());
        return false;
    }
    return true;
}

} // namespace BigBundles

#endif // TESSARY_TESTS_BIGBUNDLES_H
