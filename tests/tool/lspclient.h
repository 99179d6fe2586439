/*
 * Runs the tool's language server as a child process and speaks JSON-RPC to it over its standard
 * input and output. Requests and notifications pass through one private method that adds the
 * protocol version, then through one that frames the bytes. What the server writes gathers in a
 * single buffer, from which messages are cut one at a time. The methods that wait for something
 * read through that cutter and share a queue of messages set aside. A session starts with
 * Initialize() and ends with Exit(), which closes the server's input.
 */
#ifndef TESSARY_TESTS_TOOL_LSPCLIENT_H
#define TESSARY_TESTS_TOOL_LSPCLIENT_H

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QUrl>

// Generous: a reply is waited for, never timed.
constexpr int replyWait = 60000;

// The editor's side of a session: framed messages to the server, framed replies read back in
// the order they come, notifications kept aside while a response is waited for.
class Client {
public:
    Client()
    {
        // The project folder reaches the server through the rootUri of Initialize(), not through
        // the folder it runs in.
        process.setWorkingDirectory(QDir::tempPath());
        process.start(QStringLiteral(TESSARY_TOOL), { QStringLiteral("lsp") });
    }

    ~Client()
    {
        // A test that fails midway leaves the server running, so it is killed and waited for
        // before the process object goes.
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }

    bool Started() { return process.waitForStarted(); }

    void SendBody(const QByteArray& body)
    {
        // The length counts the bytes of the UTF-8 body, not its characters: a body of {} is sent
        // as "Content-Length: 2", an empty line and those two bytes.
        process.write("Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    }

    // Adds no frame, so a test can send a malformed header or a message in pieces.
    void SendBytes(const QByteArray& bytes) { process.write(bytes); }

    void Request(int id, const QString& method, const QJsonObject& params = {})
    {
        Send({ { QStringLiteral("id"), id }, { QStringLiteral("method"), method },
            { QStringLiteral("params"), params } });
    }

    void Notify(const QString& method, const QJsonObject& params = {})
    {
        Send({ { QStringLiteral("method"), method }, { QStringLiteral("params"), params } });
    }

    // The next message; an empty object when none came whole.
    QJsonObject Next()
    {
        for (;;) {
            // Stays -1 until the empty line that ends the header has arrived.
            const int end = buffer.indexOf("\r\n\r\n");
            if (end >= 0) {
                qint64 length = -1;
                for (const QByteArray& line : buffer.left(end).split('\n')) {
                    const QByteArray header = line.trimmed();
                    if (header.toLower().startsWith("content-length:"))
                        length = header.mid(15).trimmed().toLongLong();
                }
                // With the header "Content-Length: 2", end is 17, the body starts at 21 and 23
                // bytes must be there; with fewer, the loop reads on.
                if (length >= 0 && buffer.size() >= end + 4 + length) {
                    const QByteArray body = buffer.mid(end + 4, length);
                    // Only this message is removed, as one read may have brought the start of the
                    // next.
                    buffer.remove(0, int(end + 4 + length));
                    // A body that is not a JSON object also gives an empty object, which callers
                    // take as nothing having come.
                    return QJsonDocument::fromJson(body).object();
                }
            }
            if (!process.waitForReadyRead(replyWait))
                return {};
            buffer += process.readAllStandardOutput();
        }
    }

    // The response to @p id, the notifications before it kept.
    QJsonObject Response(int id)
    {
        for (;;) {
            const QJsonObject message = Next();
            if (message.isEmpty() || message.value(QStringLiteral("id")) == QJsonValue(id))
                return message;
            // Whatever does not carry the awaited id is queued, a response to another request
            // included.
            notifications.append(message);
        }
    }

    // The next response, whichever it answers.
    QJsonObject AnyResponse()
    {
        for (;;) {
            const QJsonObject message = Next();
            // A response has no method, unlike a notification or a request from the server.
            if (message.isEmpty() || !message.contains(QStringLiteral("method")))
                return message;
            notifications.append(message);
        }
    }

    // The diagnostics published next for @p uri, those already kept first.
    QJsonArray Diagnostics(const QString& uri)
    {
        for (;;) {
            QJsonObject message;
            // Messages taken here that do not match are dropped, so asking for one document's
            // diagnostics can use up those of another.
            if (!notifications.isEmpty())
                message = notifications.takeFirst();
            else
                message = Next();
            // An empty array would read as a document without findings, so silence gives an array
            // with a text in it.
            if (message.isEmpty())
                return { QStringLiteral("no diagnostics came") };
            const QJsonObject params = message.value(QStringLiteral("params")).toObject();
            if (message.value(QStringLiteral("method"))
                    == QLatin1String("textDocument/publishDiagnostics")
                && params.value(QStringLiteral("uri")) == uri)
                return params.value(QStringLiteral("diagnostics")).toArray();
        }
    }

    int Exit()
    {
        process.closeWriteChannel();
        // A crash and a server that does not end both give -1.
        if (!process.waitForFinished(replyWait) || process.exitStatus() != QProcess::NormalExit)
            return -1;
        return process.exitCode();
    }

    QJsonObject Initialize(const QString& folder)
    {
        // Takes the id 1, so a test's own requests need others.
        Request(1, QStringLiteral("initialize"),
            { { QStringLiteral("processId"), QJsonValue() },
                { QStringLiteral("rootUri"), QUrl::fromLocalFile(folder).toString() },
                { QStringLiteral("capabilities"), QJsonObject() } });
        // The protocol wants the response to arrive before "initialized" is sent.
        const QJsonObject response = Response(1);
        Notify(QStringLiteral("initialized"));
        return response;
    }

private:
    void Send(QJsonObject message)
    {
        message.insert(QStringLiteral("jsonrpc"), QStringLiteral("2.0"));
        SendBody(QJsonDocument(message).toJson(QJsonDocument::Compact));
    }

    QProcess process;
    QByteArray buffer;
    QList<QJsonObject> notifications;
};

#endif // TESSARY_TESTS_TOOL_LSPCLIENT_H
