#ifndef TESSARY_TOOL_LSP_SERVER_H
#define TESSARY_TOOL_LSP_SERVER_H

// `tessary lsp`: the Language Server Protocol over stdin and stdout. An editor's workspace is
// read as `tessary --project` reads it, and its findings are published as diagnostics; the text
// of an open document is judged as it stands. The framing is lsp/jsonrpc.h's, the workspace
// lsp/workspace.h's.

#include "lsp/jsonrpc.h"
#include "lsp/workspace.h"

#include <QHash>
#include <QJsonArray>
#include <QSet>
#include <QTextStream>

namespace Orvanta::Tessary::Tool {

class Server {
public:
    Server(QIODevice& in, QIODevice& out);

    /** Serves until exit or the end of the input; answers the exit status. */
    int Run();

private:
    struct Folder {
        QString given; // as the client names it
        QString key; // canonical
    };

    void Handle(const QJsonObject& message);
    void Request(const QString& method, const QJsonValue& id, const QJsonObject& params);
    void Notification(const QString& method, const QJsonObject& params);
    QJsonObject Initialize(const QJsonObject& params);
    void ReadWorkspace();
    void Opened(const QJsonObject& params);
    void Changed(const QJsonObject& params);
    void Saved(const QJsonObject& params);
    void Closed(const QJsonObject& params);
    void WatchedFilesChanged(const QJsonObject& params);
    void FoldersChanged(const QJsonObject& event);
    void Recheck(const QString& key, bool saved);
    void PublishAll();
    void Publish(const QString& key, const QVector<Finding>& findings);
    QJsonArray DiagnosticsOf(const QString& key, const QVector<Finding>& findings);
    QJsonObject RangeAt(const QString& file, int line, int column);
    QJsonArray Links(const QString& key);
    QJsonObject LinkAt(const QJsonObject& params);
    QJsonValue Definition(const QJsonObject& params);
    QJsonValue Hover(const QJsonObject& params);
    QJsonValue Completion(const QJsonObject& params);
    QJsonArray CodeActions(const QJsonObject& params);
    QString TextOf(const QString& key);
    QString UriOf(const QString& key) const;
    QString KeyOf(const QJsonObject& params) const;
    void Log(const QString& message);

    RpcReader reader;
    RpcWriter writer;
    bool initialized = false;
    bool shutDown = false;
    bool exited = false;
    QVector<Folder> folders;
    Workspace workspace;
    QHash<QString, QString> uris; // of open documents, by key, as the client names them
    QHash<QString, QString> texts; // of open documents, as they stand in the editor
    QHash<QString, QVector<Finding>> current; // what was last published, by key
    QSet<QString> shown; // files whose last diagnostics were not empty
    QHash<QString, QString> diskTexts; // read for ranges, until the workspace is read again
};

/** Runs `tessary lsp` on stdin and stdout; its options are @p arguments after the word. */
int RunLsp(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_LSP_SERVER_H
