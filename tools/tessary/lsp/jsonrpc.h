#ifndef TESSARY_TOOL_LSP_JSONRPC_H
#define TESSARY_TOOL_LSP_JSONRPC_H

// JSON-RPC 2.0 messages framed as the Language Server Protocol frames them: headers, a blank
// line, then exactly Content-Length bytes of JSON. Qt's own JSON classes serve both Qt 5 and
// Qt 6; what a message means is lsp/server.h's.

#include <QIODevice>
#include <QJsonObject>
#include <QJsonValue>

namespace Orvanta::Tessary::Tool {

/** The error codes that JSON-RPC and the Language Server Protocol define. */
enum RpcError {
    ParseError = -32700,
    InvalidRequest = -32600,
    MethodNotFound = -32601,
    InvalidParams = -32602,
    InternalError = -32603,
    ServerNotInitialized = -32002,
};

/** Reads framed messages from a blocking device, such as stdin. */
class RpcReader {
public:
    enum class Read {
        Message, // a JSON object
        NotJson, // a whole body that is not JSON; the next one may be fine
        NotObject, // JSON, but no message
        BadHeader, // headers without a usable Content-Length, skipped
        End, // the stream ended
    };

    explicit RpcReader(QIODevice& in);

    /** Reads the next message into @p message; with NotJson, @p error says what was wrong. */
    Read Next(QJsonObject& message, QString& error);

private:
    QByteArray ReadBody(qint64 length);

    QIODevice& in;
};

/** Writes framed messages, each whole and flushed, to a device such as stdout. */
class RpcWriter {
public:
    explicit RpcWriter(QIODevice& out);

    void Send(const QJsonObject& message);
    void Result(const QJsonValue& id, const QJsonValue& result);
    void Error(const QJsonValue& id, int code, const QString& message);
    void Notify(const QString& method, const QJsonValue& params);

    /** Whether a message could not be written whole: the client is gone. */
    bool Failed() const { return failed; }

private:
    QIODevice& out;
    bool failed = false;
};

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_LSP_JSONRPC_H
