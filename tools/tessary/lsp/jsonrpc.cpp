#include "lsp/jsonrpc.h"

#include <QFileDevice>
#include <QJsonDocument>
#include <QJsonParseError>

namespace Orvanta::Tessary::Tool {

namespace {

// A body larger than this is no message an editor sends; it is refused before it is allocated.
constexpr qint64 maxBodyBytes = qint64(256) << 20;

// A header line longer than this is not read whole: it is no header of a client's.
constexpr qint64 maxHeaderLineBytes = 8192;

} // namespace

RpcReader::RpcReader(QIODevice& in)
    : in(in)
{
}

QByteArray RpcReader::ReadBody(qint64 length)
{
    QByteArray body;
    while (body.size() < length) {
        const QByteArray chunk = in.read(length - body.size());
        // A blocking device gives nothing only at its end.
        if (chunk.isEmpty() && !in.waitForReadyRead(-1))
            break;
        body += chunk;
    }
    return body;
}

RpcReader::Read RpcReader::Next(QJsonObject& message, QString& error)
{
    qint64 length = -1;
    bool sawHeader = false;
    bool bad = false;
    for (;;) {
        QByteArray line = in.readLine(maxHeaderLineBytes);
        if (line.isEmpty() && !in.waitForReadyRead(-1)) {
            line = in.readLine(maxHeaderLineBytes);
            if (line.isEmpty())
                return Read::End;
        }
        const QByteArray trimmed = line.trimmed();
        if (trimmed.isEmpty()) {
            // Blank lines before any header are only noise between messages.
            if (!sawHeader)
                continue;
            break;
        }
        sawHeader = true;
        const int colon = trimmed.indexOf(':');
        if (colon < 0) {
            bad = true;
            continue;
        }
        if (trimmed.left(colon).trimmed().toLower() != "content-length")
            continue; // Content-Type and whatever else a client adds
        bool number = false;
        length = trimmed.mid(colon + 1).trimmed().toLongLong(&number);
        if (!number || length < 0 || length > maxBodyBytes)
            bad = true;
    }
    if (bad || length < 0)
        return Read::BadHeader;
    const QByteArray body = ReadBody(length);
    if (body.size() < length)
        return Read::End;
    QJsonParseError parsed;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parsed);
    if (parsed.error != QJsonParseError::NoError) {
        error = parsed.errorString();
        return Read::NotJson;
    }
    if (!document.isObject()) {
        error = QStringLiteral("a message is a JSON object");
        return Read::NotObject;
    }
    message = document.object();
    return Read::Message;
}

RpcWriter::RpcWriter(QIODevice& out)
    : out(out)
{
}

void RpcWriter::Send(const QJsonObject& message)
{
    QJsonObject framed = message;
    framed.insert(QStringLiteral("jsonrpc"), QStringLiteral("2.0"));
    const QByteArray body = QJsonDocument(framed).toJson(QJsonDocument::Compact);
    const QByteArray header = "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
    if (out.write(header) != header.size() || out.write(body) != body.size())
        failed = true;
    if (auto* file = qobject_cast<QFileDevice*>(&out); file && !file->flush())
        failed = true;
}

void RpcWriter::Result(const QJsonValue& id, const QJsonValue& result)
{
    // A null result is written, as shutdown's is: a response carries result or error.
    Send({ { QStringLiteral("id"), id }, { QStringLiteral("result"), result } });
}

void RpcWriter::Error(const QJsonValue& id, int code, const QString& message)
{
    Send({ { QStringLiteral("id"), id },
        { QStringLiteral("error"),
            QJsonObject {
                { QStringLiteral("code"), code }, { QStringLiteral("message"), message } } } });
}

void RpcWriter::Notify(const QString& method, const QJsonValue& params)
{
    Send({ { QStringLiteral("method"), method }, { QStringLiteral("params"), params } });
}

} // namespace Orvanta::Tessary::Tool
