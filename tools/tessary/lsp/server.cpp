/*
 * Turns JSON-RPC messages into calls on a Workspace, and the findings that come back into
 * published diagnostics. Run reads one message at a time and Handle parts requests, which are
 * answered, from notifications, which are not; the session's flags then decide what is accepted,
 * from initialize through shutdown to exit. The state about documents is indexed by the canonical
 * path that Workspace::Key makes. An edit rejudges the one open document, while a change to code
 * or to what describes the bundles leads to ReadWorkspace and then PublishAll. RunLsp checks the
 * command line and ties a Server to stdin and stdout.
 */
#include "lsp/server.h"

#include "cli/exitstatus.h"
#include "cli/modes.h"
#include "cli/options.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <csignal>
#include <new>
#include <stdexcept>

namespace Orvanta::Tessary::Tool {

namespace {

// Which files say what the bundles are: a change to one of them is read with the workspace.
bool DescribesBundles(const QString& file)
{
    // The suffix is compared in lower case but the two whole names exactly, so Rules.CMAKE counts
    // and cmakelists.txt does not.
    const QFileInfo info(file);
    const QString suffix = info.suffix().toLower();
    return info.fileName() == QLatin1String("CMakeLists.txt") || suffix == QLatin1String("cmake")
        || suffix == QLatin1String("pro") || suffix == QLatin1String("pri")
        || suffix == QLatin1String("qrc") || info.fileName() == QLatin1String("tessary.json");
}

// The numbers are the protocol's severities: 1 error, 2 warning, 3 information. Any other level,
// an empty one included, becomes 3.
int SeverityOf(const QString& level)
{
    if (level == QLatin1String("error"))
        return 1;
    if (level == QLatin1String("warning"))
        return 2;
    return 3;
}

// An empty answer means that the URI names no local file, as with untitled:Untitled-1 or a URI
// that is missing. KeyOf and the folder loops test for it before they make a key.
QString LocalFileOf(const QString& uri)
{
    const QUrl url(uri);
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

QJsonObject Position(int line, int character)
{
    return { { QStringLiteral("line"), line }, { QStringLiteral("character"), character } };
}

} // namespace

Server::Server(QIODevice& in, QIODevice& out)
    : reader(in)
    , writer(out)
{
}

int Server::Run()
{
    // A failed write ends the session just as exit does, since no answer could reach the client
    // any more.
    while (!exited && !writer.Failed()) {
        QJsonObject message;
        QString error;
        switch (reader.Next(message, error)) {
        case RpcReader::Read::End:
            // The end of the input counts like exit: the status is 0 if shutdown came first and 1
            // if it did not.
            return shutDown ? 0 : 1;
        case RpcReader::Read::BadHeader:
            continue;
        case RpcReader::Read::NotJson:
            // No id can be taken from text that did not parse, so the error carries a null one, as
            // JSON-RPC wants.
            writer.Error(QJsonValue(), ParseError, error);
            continue;
        case RpcReader::Read::NotObject:
            writer.Error(QJsonValue(), InvalidRequest, error);
            continue;
        case RpcReader::Read::Message:
            break;
        }
        Handle(message);
    }
    return shutDown ? 0 : 1;
}

void Server::Handle(const QJsonObject& message)
{
    const QJsonValue id = message.value(QStringLiteral("id"));
    const QJsonValue method = message.value(QStringLiteral("method"));
    // The key's presence decides, not its value: "id": null makes a request with a bad id, which
    // is answered with an error below, while a message without the key is a notification and gets
    // no answer.
    const bool request = message.contains(QStringLiteral("id"));
    if (!method.isString()) {
        // A response to a request of ours; the server makes none that waits for one.
        if (request && !message.contains(QStringLiteral("result"))
            && !message.contains(QStringLiteral("error")))
            writer.Error(id.isString() || id.isDouble() ? id : QJsonValue(), InvalidRequest,
                QStringLiteral("a request names its method"));
        return;
    }
    const QJsonValue params = message.value(QStringLiteral("params"));
    if (request && !id.isString() && !id.isDouble()) {
        writer.Error(QJsonValue(), InvalidRequest, QStringLiteral("an id is a number or a string"));
        return;
    }
    // An exception from one message must not end the session. A request is still answered, because
    // its client waits for that; a notification has no answer, so its failure is dropped.
    // bad_alloc comes first because it derives from std::exception, and the wider handler would
    // take it.
    try {
        if (request)
            Request(method.toString(), id, params.toObject());
        else
            Notification(method.toString(), params.toObject());
    } catch (const std::bad_alloc&) {
        if (request)
            writer.Error(id, InternalError, QStringLiteral("out of memory"));
    } catch (const std::exception& exception) {
        if (request)
            writer.Error(id, InternalError, QString::fromLocal8Bit(exception.what()));
    }
}

// The order of the tests is the session's rule. A repeated initialize is refused before the other
// states are looked at, so it gets the same error after shutdown as before it; past these tests
// the session is initialized and not shut down.
void Server::Request(const QString& method, const QJsonValue& id, const QJsonObject& params)
{
    if (method == QLatin1String("initialize")) {
        if (initialized) {
            writer.Error(id, InvalidRequest, QStringLiteral("initialize comes once"));
            return;
        }
        // Initialize sets the flag and reads the workspace before it returns, so log messages
        // about problems in the folders go out ahead of this result.
        writer.Result(id, Initialize(params));
        return;
    }
    if (!initialized) {
        writer.Error(id, ServerNotInitialized, QStringLiteral("initialize comes first"));
        return;
    }
    if (shutDown) {
        writer.Error(id, InvalidRequest, QStringLiteral("the server is shut down"));
        return;
    }
    if (method == QLatin1String("shutdown")) {
        // This does not end Run, which goes on until exit, the end of the input or a failed write.
        // From here on requests are refused.
        shutDown = true;
        // A null result is still an answer, and the client waits for it before it sends exit.
        writer.Result(id, QJsonValue());
    } else if (method == QLatin1String("textDocument/documentLink")) {
        writer.Result(id, Links(KeyOf(params)));
    } else if (method == QLatin1String("textDocument/definition")) {
        writer.Result(id, Definition(params));
    } else if (method == QLatin1String("textDocument/hover")) {
        writer.Result(id, Hover(params));
    } else if (method == QLatin1String("textDocument/completion")) {
        writer.Result(id, Completion(params));
    } else if (method == QLatin1String("textDocument/codeAction")) {
        writer.Result(id, CodeActions(params));
    } else {
        writer.Error(id, MethodNotFound, QStringLiteral("no method '%1'").arg(method));
    }
}

// A method that matches no test is ignored, because a notification cannot be refused; an unknown
// request gets MethodNotFound instead.
void Server::Notification(const QString& method, const QJsonObject& params)
{
    // Tested before the session's state, so that a client can end the server even if it never sent
    // initialize.
    if (method == QLatin1String("exit")) {
        exited = true;
        return;
    }
    // Before initialize, and after shutdown, notifications are dropped.
    if (!initialized || shutDown)
        return;
    // The workspace was read during initialize, but its findings wait until now, as diagnostics
    // may not be sent before initialize has been answered.
    if (method == QLatin1String("initialized"))
        PublishAll();
    else if (method == QLatin1String("textDocument/didOpen"))
        Opened(params);
    else if (method == QLatin1String("textDocument/didChange"))
        Changed(params);
    else if (method == QLatin1String("textDocument/didSave"))
        Saved(params);
    else if (method == QLatin1String("textDocument/didClose"))
        Closed(params);
    else if (method == QLatin1String("workspace/didChangeWatchedFiles"))
        WatchedFilesChanged(params);
    else if (method == QLatin1String("workspace/didChangeWorkspaceFolders"))
        FoldersChanged(params.value(QStringLiteral("event")).toObject());
}

// Folders come from workspaceFolders if that names a local one, else from rootUri, else from the
// older rootPath, which is a plain path and no URI. With none of these the session starts with an
// empty workspace, and folders can be added later through FoldersChanged.
QJsonObject Server::Initialize(const QJsonObject& params)
{
    QStringList given;
    const QJsonArray workspaceFolders = params.value(QStringLiteral("workspaceFolders")).toArray();
    for (const QJsonValue& folder : workspaceFolders) {
        const QString file = LocalFileOf(folder.toObject().value(QStringLiteral("uri")).toString());
        if (!file.isEmpty())
            given.append(file);
    }
    if (given.isEmpty()) {
        QString root = LocalFileOf(params.value(QStringLiteral("rootUri")).toString());
        if (root.isEmpty())
            root = params.value(QStringLiteral("rootPath")).toString();
        if (!root.isEmpty())
            given.append(root);
    }
    // Both names are needed: given makes URIs the client recognizes, and key is compared with the
    // keys of files. If /work/app is a link to /data/app, given is the first and key the second.
    for (const QString& folder : std::as_const(given))
        folders.append({ QDir::cleanPath(folder), Workspace::Key(folder) });
    // Set before the read, so that if the read throws, a second initialize is refused instead of
    // adding the folders twice.
    initialized = true;
    ReadWorkspace();
    // Change 1 means full sync, which Changed relies on when it takes the last change as the whole
    // text. includeText asks for the text at a save too, which Saved uses when it is there.
    const QJsonObject sync { { QStringLiteral("openClose"), true }, { QStringLiteral("change"), 1 },
        { QStringLiteral("save"), QJsonObject { { QStringLiteral("includeText"), true } } } };
    const QJsonObject capabilities { { QStringLiteral("textDocumentSync"), sync },
        { QStringLiteral("documentLinkProvider"), QJsonObject() },
        { QStringLiteral("definitionProvider"), true }, { QStringLiteral("hoverProvider"), true },
        { QStringLiteral("completionProvider"),
            QJsonObject { { QStringLiteral("triggerCharacters"),
                QJsonArray { QStringLiteral("/"), QStringLiteral(":") } } } },
        { QStringLiteral("codeActionProvider"), true },
        { QStringLiteral("workspace"),
            QJsonObject { { QStringLiteral("workspaceFolders"),
                QJsonObject { { QStringLiteral("supported"), true },
                    { QStringLiteral("changeNotifications"), true } } } } } };
    return { { QStringLiteral("capabilities"), capabilities },
        { QStringLiteral("serverInfo"),
            QJsonObject { { QStringLiteral("name"), QStringLiteral("tessary") },
                { QStringLiteral("version"), QCoreApplication::applicationVersion() } } } };
}

// Reads the folders from disk and knows nothing of unsaved text. PublishAll has to follow for the
// client to see the outcome, with the open documents judged by their own text.
void Server::ReadWorkspace()
{
    QStringList paths;
    for (const Folder& folder : std::as_const(folders))
        paths.append(folder.given);
    QStringList problems;
    workspace.Read(paths, problems);
    // The files may have changed since they were cached, and ranges for the new findings must not
    // be measured in old text.
    diskTexts.clear();
    for (const QString& problem : std::as_const(problems))
        Log(problem);
}

void Server::Log(const QString& message)
{
    // Type 2 is the protocol's warning.
    writer.Notify(QStringLiteral("window/logMessage"),
        QJsonObject { { QStringLiteral("type"), 2 }, { QStringLiteral("message"), message } });
}

// What the workspace found, with each open document's own text judged instead of its disk file's,
// and every file that had diagnostics and has none now cleared.
void Server::PublishAll()
{
    // This is a copy, so putting in the findings of unsaved texts leaves the workspace's record of
    // the disk as it is.
    QHash<QString, QVector<Finding>> all = workspace.FindingsByFile();
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        QVector<Finding> findings;
        // If no bundle holds the document, Recheck answers false and whatever the disk reading
        // said of it stays.
        if (workspace.Recheck(it.key(), it.value().toUtf8(), findings))
            all.insert(it.key(), findings);
    }
    // Copied before anything is published, because Publish adds to and removes from shown, and the
    // last loop needs the set as it was.
    const QSet<QString> before = shown;
    for (auto it = all.cbegin(); it != all.cend(); ++it)
        Publish(it.key(), it.value());
    for (const QString& key : before) {
        if (!all.contains(key))
            Publish(key, {});
    }
}

void Server::Publish(const QString& key, const QVector<Finding>& findings)
{
    // A file that shows nothing needs no message to clear it. One that does show something gets an
    // empty list, which is how the protocol removes diagnostics.
    if (findings.isEmpty() && !shown.contains(key))
        return;
    if (findings.isEmpty())
        shown.remove(key);
    else
        shown.insert(key);
    current.insert(key, findings);
    writer.Notify(QStringLiteral("textDocument/publishDiagnostics"),
        QJsonObject { { QStringLiteral("uri"), UriOf(key) },
            { QStringLiteral("diagnostics"), DiagnosticsOf(key, findings) } });
}

QJsonArray Server::DiagnosticsOf(const QString& key, const QVector<Finding>& findings)
{
    // The first group is greedy and the pattern anchored, so the two numbers are split off at the
    // right and a path may hold colons: C:/app/Main.qml:12:5 gives C:/app/Main.qml, 12 and 5. A
    // place without both numbers is taken as a path with line and column 0.
    static const QRegularExpression placed(QStringLiteral("^(.+):(\\d+):(\\d+)$"));
    QJsonArray diagnostics;
    for (const Finding& finding : findings) {
        QJsonObject diagnostic { { QStringLiteral("range"),
                                     RangeAt(key, finding.line, finding.column) },
            { QStringLiteral("severity"), SeverityOf(finding.level) },
            { QStringLiteral("code"), finding.rule },
            { QStringLiteral("source"), QStringLiteral("tessary") },
            { QStringLiteral("message"), finding.message } };
        QJsonArray related;
        const auto relate = [&](const QString& path, int line, int column, const QString& text) {
            // A note at the finding's own resource is at its disk file too.
            const bool own = path.isEmpty() || path == finding.path;
            // A resource address of another file gives no disk path to make a URI from, so that
            // note is left out. For the finding's own resource, key already is the file.
            if (!own
                && (path.startsWith(QLatin1String("qrc:")) || path.startsWith(QLatin1String(":/"))))
                return;
            const QString there = own ? key : Workspace::Key(path);
            related.append(
                QJsonObject { { QStringLiteral("location"),
                                  QJsonObject { { QStringLiteral("uri"), UriOf(there) },
                                      { QStringLiteral("range"), RangeAt(there, line, column) } } },
                    { QStringLiteral("message"), text } });
        };
        for (const FindingNote& note : finding.notes)
            relate(note.path, note.line, note.column, note.message);
        for (const QString& place : finding.related) {
            const QRegularExpressionMatch match = placed.match(place);
            if (match.hasMatch())
                relate(match.captured(1), match.captured(2).toInt(), match.captured(3).toInt(),
                    QStringLiteral("also here"));
            else
                relate(place, 0, 0, QStringLiteral("also here"));
        }
        if (!related.isEmpty())
            diagnostic.insert(QStringLiteral("relatedInformation"), related);
        diagnostics.append(diagnostic);
    }
    return diagnostics;
}

// The tool counts lines and columns from 1, the protocol from 0. A place inside a quoted literal,
// or inside an element's text as a .qrc's file is, spans to where that ends, so that the editor
// marks the whole reference.
QJsonObject Server::RangeAt(const QString& file, int line, int column)
{
    // A line or column of 0 stands for an unknown place. qMax keeps it from becoming -1, which the
    // protocol does not allow, so such a finding lands at the start.
    const int startLine = qMax(0, line - 1);
    const int start = qMax(0, column - 1);
    int end = start;
    // The character just before the place is what tells whether it is quoted, so at column 1 there
    // is nothing to look at.
    if (line > 0 && start > 0) {
        // For source: "a.png" at column 10, start is 9, the character at 8 is the opening quote
        // and the closing one is found at 14. The range is then 9 to 14, which is a.png without
        // its quotes.
        const QString text = TextOf(file).section(QLatin1Char('\n'), startLine, startLine);
        // A start equal to the text's size is still in range, as the character before it is read.
        // A column beyond that, as in a file that could not be read, gives a null character, which
        // matches no quote and leaves the range empty.
        const QChar opening = start <= text.size() ? text.at(start - 1) : QChar();
        const QChar closing = opening == QLatin1Char('>') ? QLatin1Char('<') : opening;
        if (closing == QLatin1Char('"') || closing == QLatin1Char('\'')
            || closing == QLatin1Char('`') || closing == QLatin1Char('<')) {
            // A literal that does not close on this line leaves end at start, so the range marks a
            // point.
            const int at = int(text.indexOf(closing, start));
            if (at >= 0)
                end = at;
        }
    }
    return { { QStringLiteral("start"), Position(startLine, start) },
        { QStringLiteral("end"), Position(startLine, end) } };
}

QString Server::TextOf(const QString& key)
{
    // The editor's text goes before the disk's, so that ranges fit what the user sees.
    const auto open = texts.constFind(key);
    if (open != texts.constEnd())
        return *open;
    auto read = diskTexts.find(key);
    if (read == diskTexts.end()) {
        QFile file(key);
        // At most 64 MiB are read. A file that cannot be opened is cached as empty, so it is not
        // tried again until the workspace is read anew or the document is closed.
        read = diskTexts.insert(key,
            file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.read(qint64(64) << 20))
                                           : QString());
    }
    return *read;
}

QString Server::UriOf(const QString& key) const
{
    // The client's own spelling is given back for an open document, since the same path can be
    // written as a URI in more than one way, for example with other escapes.
    const QString open = uris.value(key);
    if (!open.isEmpty())
        return open;
    // A file is named under the folder as the client named it, which may differ from its
    // canonical path by a link.
    for (const Folder& folder : folders) {
        // The added slash keeps /data/app from matching a file in /data/app2. With that key and
        // /work/app as given, /data/app/ui/Main.qml becomes /work/app/ui/Main.qml.
        if (key.startsWith(folder.key + QLatin1Char('/')))
            return QUrl::fromLocalFile(folder.given + key.mid(folder.key.size())).toString();
    }
    return QUrl::fromLocalFile(key).toString();
}

QString Server::KeyOf(const QJsonObject& params) const
{
    const QString file = LocalFileOf(params.value(QStringLiteral("textDocument"))
                                         .toObject()
                                         .value(QStringLiteral("uri"))
                                         .toString());
    return file.isEmpty() ? QString() : Workspace::Key(file);
}

void Server::Opened(const QJsonObject& params)
{
    const QJsonObject document = params.value(QStringLiteral("textDocument")).toObject();
    const QString key = KeyOf(params);
    if (key.isEmpty())
        return;
    // The URI and the text are stored before Recheck, because publishing looks up both: the text
    // for ranges, the URI to name the document.
    uris.insert(key, document.value(QStringLiteral("uri")).toString());
    texts.insert(key, document.value(QStringLiteral("text")).toString());
    Recheck(key, false);
}

void Server::Changed(const QJsonObject& params)
{
    const QString key = KeyOf(params);
    // This also covers an empty key, as Opened stores none.
    if (!texts.contains(key))
        return;
    // Full sync: the last change is the whole text.
    const QJsonArray changes = params.value(QStringLiteral("contentChanges")).toArray();
    if (changes.isEmpty())
        return;
    const QJsonObject last = changes.last().toObject();
    if (last.contains(QStringLiteral("range")))
        return; // an incremental change, which the capabilities do not ask for
    texts.insert(key, last.value(QStringLiteral("text")).toString());
    Recheck(key, false);
}

void Server::Saved(const QJsonObject& params)
{
    const QString key = KeyOf(params);
    if (key.isEmpty())
        return;
    // The text is taken only for an open document; an entry for any other would be treated as open
    // by PublishAll and TextOf.
    if (params.value(QStringLiteral("text")).isString() && texts.contains(key))
        texts.insert(key, params.value(QStringLiteral("text")).toString());
    // Saved code is read with the project, as what it names in part may change the roots.
    if (DescribesBundles(key) || workspace.ReadsCode(key)) {
        ReadWorkspace();
        PublishAll();
        return;
    }
    Recheck(key, true);
}

void Server::Closed(const QJsonObject& params)
{
    const QString key = KeyOf(params);
    // Text and URI go before Publish, so that the ranges are measured in the disk file and its URI
    // is made from the path again. An empty key has no effect here, as nothing is stored or shown
    // under it.
    texts.remove(key);
    uris.remove(key);
    // The file may have been saved since it was cached, so it has to be read afresh.
    diskTexts.remove(key);
    // What the disk file says is what counts again.
    Publish(key, workspace.FindingsByFile().value(key));
}

void Server::WatchedFilesChanged(const QJsonObject& params)
{
    const QJsonArray changes = params.value(QStringLiteral("changes")).toArray();
    for (const QJsonValue& change : changes) {
        const QString file = LocalFileOf(change.toObject().value(QStringLiteral("uri")).toString());
        // The first match is enough, since ReadWorkspace reads the folders whole and the rest of
        // the list could add nothing.
        if (DescribesBundles(file) || workspace.ReadsCode(file)) {
            ReadWorkspace();
            PublishAll();
            return;
        }
    }
}

void Server::FoldersChanged(const QJsonObject& event)
{
    // Removals go first, so a folder that is in both lists stays, under its newly given name.
    const QJsonArray removed = event.value(QStringLiteral("removed")).toArray();
    for (const QJsonValue& folder : removed) {
        const QString file = LocalFileOf(folder.toObject().value(QStringLiteral("uri")).toString());
        const QString key = file.isEmpty() ? QString() : Workspace::Key(file);
        // The comparison is by canonical path, so the client may name the folder differently than
        // before. Duplicate entries with that key go together.
        folders.erase(std::remove_if(folders.begin(), folders.end(),
                          [&](const Folder& kept) { return kept.key == key; }),
            folders.end());
    }
    const QJsonArray added = event.value(QStringLiteral("added")).toArray();
    for (const QJsonValue& folder : added) {
        const QString file = LocalFileOf(folder.toObject().value(QStringLiteral("uri")).toString());
        if (!file.isEmpty())
            folders.append({ QDir::cleanPath(file), Workspace::Key(file) });
    }
    // Files of a removed folder have no findings after this, unless another folder's check reports
    // them, so PublishAll clears what was shown for them.
    ReadWorkspace();
    PublishAll();
}

// Judges one open document by its text in the editor. If it is not open, or no bundle holds it,
// nothing is published and the earlier diagnostics stand.
void Server::Recheck(const QString& key, bool saved)
{
    QVector<Finding> findings;
    const auto open = texts.constFind(key);
    if (open == texts.constEnd())
        return;
    if (!workspace.Recheck(key, open->toUtf8(), findings))
        return;
    // Unsaved findings must stay out of the workspace's record, because Closed goes back to that
    // record to show what the disk file says.
    if (saved)
        workspace.Replace(key, findings);
    Publish(key, findings);
}

int RunLsp(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(DescriptionOf(ModeId::Lsp));
    const QCommandLineOption help = parser.addHelpOption();
    // Editors start language servers so; stdio is the only transport.
    const QCommandLineOption stdio(
        QStringLiteral("stdio"), QStringLiteral("Speak on stdin and stdout (the default)."));
    parser.addOption(stdio);
    parser.addPositionalArgument(QStringLiteral("lsp"), QStringLiteral("The lsp command."));
    // The word lsp is itself a positional argument, so a second one is an extra. parse, unlike
    // process, neither prints nor exits, which leaves the message and the status to this function.
    if (!parser.parse(arguments) || parser.positionalArguments().size() > 1) {
        err << "tessary: "
            << (parser.positionalArguments().size() > 1
                       ? QStringLiteral(
                           "'tessary lsp' takes no arguments; try 'tessary lsp --help'")
                       : RefusedCommandLine(parser, { help, stdio }, arguments,
                           QStringLiteral("tessary lsp --help")))
            << '\n';
        return BadUsage;
    }
    if (parser.isSet(help)) {
        out << parser.helpText();
        return Success;
    }
    // Text still held in the stream could otherwise come out later among the protocol's messages
    // and break their framing.
    out.flush();
#ifdef Q_OS_UNIX
    // A client that is gone makes a write fail, which ends the session, rather than a signal.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    // The files are opened on handles that already exist, so QFile does not close stdin and stdout
    // when these two go out of scope.
    QFile in;
    QFile output;
    if (!in.open(stdin, QIODevice::ReadOnly) || !output.open(stdout, QIODevice::WriteOnly)) {
        err << "tessary: cannot open stdin and stdout\n";
        return Failure;
    }
    return Server(in, output).Run();
}

} // namespace Orvanta::Tessary::Tool
