/*
 * Drives a language server as a child process and checks what it answers about references to
 * bundled Qt resources. The main class writes a small CMake project with known faults to a
 * temporary folder. The session tests each start their own Client, greet the server, send it
 * protocol messages, and compare the diagnostics, replies or exit status that come back with
 * expected values. Those values are mostly zero-based line and character positions counted by hand
 * in the texts written here, so moving a character in a fixture means counting again. Tests that
 * need other files on disk build a folder of their own, which keeps the shared project the same
 * for the rest.
 */
#include "lspclient.h"
#include "toolrun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

const QByteArray brokenQml = "import QtQuick\nImage {\n    source: \"qrc:/img/lgo.png\"\n}\n";

// Builds a range within one line in the protocol's form, where the end is the position just after
// the last character. Range(2, 13, 29) therefore covers characters 13 to 28.
QJsonObject Range(int line, int start, int end)
{
    return { { QStringLiteral("start"),
                 QJsonObject {
                     { QStringLiteral("line"), line }, { QStringLiteral("character"), start } } },
        { QStringLiteral("end"),
            QJsonObject {
                { QStringLiteral("line"), line }, { QStringLiteral("character"), end } } } };
}

// Each diagnostic as "line:character message", where it starts and what it says.
QStringList Said(const QJsonArray& diagnostics)
{
    // The order of the server's array is kept, so an expected list must name its messages in that
    // order. A field that is absent reads as 0 or as empty text instead of stopping the test, and
    // shows up as a wrong string in the comparison.
    QStringList said;
    for (const QJsonValue& value : diagnostics) {
        const QJsonObject diagnostic = value.toObject();
        const QJsonObject start = diagnostic.value(QStringLiteral("range"))
                                      .toObject()
                                      .value(QStringLiteral("start"))
                                      .toObject();
        said.append(QStringLiteral("%1:%2 %3")
                        .arg(start.value(QStringLiteral("line")).toInt())
                        .arg(start.value(QStringLiteral("character")).toInt())
                        .arg(diagnostic.value(QStringLiteral("message")).toString()));
    }
    return said;
}

} // namespace

// Qt Test runs the private slots as tests and calls a slot ending in _data first to fill the rows
// of the slot it is named after. Helpers such as Uri() stay out of that section so that they are
// not taken for tests.
class TestLspSession : public QObject {
    Q_OBJECT

private:
    // Filled once by initTestCase() and then only read. A test that has to change a file must work
    // in a copy, as rereadsTheWorkspaceWhenItsInputsChange() does, or later tests would see the
    // change. The folder is removed when the object is destroyed.
    QTemporaryDir project;

    // Gives the address under which the server is asked about a file of the shared project. The
    // same text serves as the key for Diagnostics() and as the uri inside messages, so both sides
    // must spell it alike.
    QString Uri(const QString& file) const
    {
        return QUrl::fromLocalFile(project.filePath(file)).toString();
    }

private slots:
    // Qt Test calls this slot by its name before the first test, and a failure here keeps the
    // tests from running. Nothing here makes the img and qml folders, so the fixture relies on
    // WriteFile() for that.
    void initTestCase()
    {
        QVERIFY(project.isValid());
        QVERIFY(WriteFile(project.filePath(QStringLiteral("CMakeLists.txt")),
            "cmake_minimum_required(VERSION 3.16)\nproject(app LANGUAGES CXX)\n"
            "find_package(Qt6 REQUIRED COMPONENTS Quick)\n"
            "qt_add_executable(app main.cpp app.qrc)\n"));
        QVERIFY(WriteFile(project.filePath(QStringLiteral("app.qrc")),
            "<RCC>\n  <qresource prefix=\"/\">\n    <file>qml/main.qml</file>\n"
            "    <file>img/logo.png</file>\n    <file>img/gone.png</file>\n"
            "  </qresource>\n</RCC>\n"));
        // The one resource named here is bundled, so this file has no fault on disk.
        // judgesUnsavedCode() depends on that when it expects an empty list for the saved text.
        QVERIFY(WriteFile(project.filePath(QStringLiteral("main.cpp")),
            "#include <QQmlApplicationEngine>\nint main() { QQmlApplicationEngine engine; "
            "engine.load(QUrl(\"qrc:/qml/main.qml\")); }\n"));
        // The content need not be a real image, but its three bytes matter: the hover row expects
        // "(3 B)" after the path.
        QVERIFY(WriteFile(project.filePath(QStringLiteral("img/logo.png")), "PNG"));
        QVERIFY(WriteFile(project.filePath(QStringLiteral("qml/main.qml")), brokenQml));
    }

    void initializeAnswersCapabilities()
    {
        Client client;
        QVERIFY(client.Started());
        const QJsonObject result
            = client.Initialize(project.path()).value(QStringLiteral("result")).toObject();
        const QJsonObject sync = result.value(QStringLiteral("capabilities"))
                                     .toObject()
                                     .value(QStringLiteral("textDocumentSync"))
                                     .toObject();
        // In the protocol 1 means full synchronisation: a change carries the whole new text. The
        // didChange messages in this class are built on that and send a text without a range.
        QCOMPARE(sync.value(QStringLiteral("change")).toInt(), 1);
        QCOMPARE(sync.value(QStringLiteral("openClose")).toBool(), true);
        // The save capability has to be an object here; a plain true, which the protocol also
        // permits, would fail this check.
        QVERIFY(sync.value(QStringLiteral("save")).isObject());
    }

    void publishesTheWorkspaceFindings_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QJsonObject>("range");
        QTest::addColumn<QString>("message");
        // The expected hint, or an empty string for a finding that must come without one.
        QTest::addColumn<QString>("related");

        QTest::newRow("a QML reference to a file not bundled, with its hint")
            << QStringLiteral("qml/main.qml") << Range(2, 13, 29)
            << QStringLiteral("missing 'qrc:/img/lgo.png' (url)")
            << QStringLiteral("did you mean 'qrc:/img/logo.png'?");
        // The null QString in the last column makes the test demand an empty relatedInformation
        // array.
        QTest::newRow("a .qrc line listing a file that is not there")
            << QStringLiteral("app.qrc") << Range(4, 10, 22)
            << QStringLiteral("'img/gone.png' is listed but not there") << QString();
    }

    // No document is opened here, so the findings must come from what the server read on disk
    // after the handshake.
    void publishesTheWorkspaceFindings()
    {
        QFETCH(QString, file);
        QFETCH(QJsonObject, range);
        QFETCH(QString, message);
        QFETCH(QString, related);
        Client client;
        QVERIFY(client.Started());
        QVERIFY(client.Initialize(project.path()).contains(QStringLiteral("result")));
        const QJsonArray diagnostics = client.Diagnostics(Uri(file));
        // The count is checked before first() is called, because first() must not be used on an
        // empty array.
        QCOMPARE(diagnostics.size(), 1);
        const QJsonObject diagnostic = diagnostics.first().toObject();
        QCOMPARE(diagnostic.value(QStringLiteral("range")).toObject(), range);
        // Severity 1 is an error in the protocol; 2 would be a warning.
        QCOMPARE(diagnostic.value(QStringLiteral("severity")).toInt(), 1);
        QCOMPARE(diagnostic.value(QStringLiteral("message")).toString(), message);
        const QJsonArray relatedInformation
            = diagnostic.value(QStringLiteral("relatedInformation")).toArray();
        // A missing relatedInformation reads as an empty array, so a row without a hint passes
        // whether the server leaves the member out or sends it empty.
        QCOMPARE(relatedInformation.size(), related.isEmpty() ? 0 : 1);
        if (!related.isEmpty()) {
            const QJsonObject first = relatedInformation.first().toObject();
            QCOMPARE(first.value(QStringLiteral("message")).toString(), related);
            // The hint has to point into the same document as the finding, not to the image it
            // suggests.
            QCOMPARE(first.value(QStringLiteral("location"))
                         .toObject()
                         .value(QStringLiteral("uri"))
                         .toString(),
                Uri(file));
        }
    }

    void judgesTheUnsavedText_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("messages");

        QTest::newRow("fixed") << QByteArray(
            "import QtQuick\nImage {\n    source: \"qrc:/img/logo.png\"\n}\n")
                               << QStringList();
        QTest::newRow("broken elsewhere")
            << QByteArray("import QtQuick\nImage {\n    source: \"qrc:/img/logo.png\"\n"
                          "    Image { source: \"qrc:/img/absent.png\" }\n}\n")
            << QStringList { QStringLiteral("3:21 missing 'qrc:/img/absent.png' (url)") };
    }

    // Walks one document through three states and reads its diagnostics after each: as found on
    // disk, opened with the same text, and changed to the text of the row.
    void judgesTheUnsavedText()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, messages);
        Client client;
        QVERIFY(client.Started());
        QVERIFY(client.Initialize(project.path()).contains(QStringLiteral("result")));
        const QString uri = Uri(QStringLiteral("qml/main.qml"));
        QCOMPARE(client.Diagnostics(uri).size(), 1);
        client.Notify(QStringLiteral("textDocument/didOpen"),
            { { QStringLiteral("textDocument"),
                QJsonObject { { QStringLiteral("uri"), uri },
                    { QStringLiteral("languageId"), QStringLiteral("qml") },
                    { QStringLiteral("version"), 1 },
                    { QStringLiteral("text"), QString::fromUtf8(brokenQml) } } } });
        // The opened text equals the file on disk, so the one finding must stay: opening neither
        // doubles nor drops it.
        QCOMPARE(client.Diagnostics(uri).size(), 1);
        // One content change without a range replaces the whole document. The version goes up from
        // the 1 given at opening.
        client.Notify(QStringLiteral("textDocument/didChange"),
            { { QStringLiteral("textDocument"),
                  QJsonObject {
                      { QStringLiteral("uri"), uri }, { QStringLiteral("version"), 2 } } },
                { QStringLiteral("contentChanges"),
                    QJsonArray {
                        QJsonObject { { QStringLiteral("text"), QString::fromUtf8(text) } } } } });
        QCOMPARE(Said(client.Diagnostics(uri)), messages);
        // The disk file was not read again: it still holds the fault.
        QFile disk(project.filePath(QStringLiteral("qml/main.qml")));
        QVERIFY(disk.open(QIODevice::ReadOnly));
        QCOMPARE(disk.readAll(), brokenQml);
    }

    // Covers a session that starts without a folder, so it writes out the handshake by hand
    // instead of calling Initialize(), which is given a path.
    void readsAFolderAddedLater()
    {
        Client client;
        QVERIFY(client.Started());
        // A default QJsonValue is null, so rootUri is sent as an explicit null and the server has
        // no project to read yet.
        client.Request(1, QStringLiteral("initialize"),
            { { QStringLiteral("processId"), QJsonValue() },
                { QStringLiteral("rootUri"), QJsonValue() },
                { QStringLiteral("capabilities"), QJsonObject() } });
        QVERIFY(client.Response(1).contains(QStringLiteral("result")));
        client.Notify(QStringLiteral("initialized"));
        // The folder arrives by this notification alone. The finding expected below can then only
        // come from reading the workspace after the handshake.
        client.Notify(QStringLiteral("workspace/didChangeWorkspaceFolders"),
            { { QStringLiteral("event"),
                QJsonObject { { QStringLiteral("added"),
                                  QJsonArray { QJsonObject {
                                      { QStringLiteral("uri"),
                                          QUrl::fromLocalFile(project.path()).toString() },
                                      { QStringLiteral("name"), QStringLiteral("app") } } } },
                    { QStringLiteral("removed"), QJsonArray() } } } });
        QCOMPARE(Said(client.Diagnostics(Uri(QStringLiteral("qml/main.qml")))),
            QStringList { QStringLiteral("2:13 missing 'qrc:/img/lgo.png' (url)") });
    }

    // Opens the faulty file with a text that names no resource, which clears the finding, then
    // closes it without saving.
    void closingGivesTheDiskFileBack()
    {
        Client client;
        QVERIFY(client.Started());
        QVERIFY(client.Initialize(project.path()).contains(QStringLiteral("result")));
        const QString uri = Uri(QStringLiteral("qml/main.qml"));
        QCOMPARE(client.Diagnostics(uri).size(), 1);
        client.Notify(QStringLiteral("textDocument/didOpen"),
            { { QStringLiteral("textDocument"),
                QJsonObject { { QStringLiteral("uri"), uri },
                    { QStringLiteral("languageId"), QStringLiteral("qml") },
                    { QStringLiteral("version"), 1 },
                    { QStringLiteral("text"), QStringLiteral("import QtQuick\nItem {}\n") } } } });
        QCOMPARE(Said(client.Diagnostics(uri)), QStringList());
        // Closing carries no text, so the finding that returns has to be that of the file on disk
        // and not of the last text in the editor.
        client.Notify(QStringLiteral("textDocument/didClose"),
            { { QStringLiteral("textDocument"), QJsonObject { { QStringLiteral("uri"), uri } } } });
        QCOMPARE(Said(client.Diagnostics(uri)),
            QStringList { QStringLiteral("2:13 missing 'qrc:/img/lgo.png' (url)") });
    }

    void judgesUnsavedCode()
    {
        Client client;
        QVERIFY(client.Started());
        QVERIFY(client.Initialize(project.path()).contains(QStringLiteral("result")));
        // main.cpp has no finding of its own on disk, so the finding in app.qrc is what shows that
        // the workspace has been read before the code is opened.
        QCOMPARE(client.Diagnostics(Uri(QStringLiteral("app.qrc"))).size(), 1);
        const QString uri = Uri(QStringLiteral("main.cpp"));
        QFile disk(project.filePath(QStringLiteral("main.cpp")));
        QVERIFY(disk.open(QIODevice::ReadOnly));
        // The saved text is kept because it is used twice: as the base of the faulty text and
        // later, unchanged, to clear the finding.
        const QString saved = QString::fromUtf8(disk.readAll());
        client.Notify(QStringLiteral("textDocument/didOpen"),
            { { QStringLiteral("textDocument"),
                QJsonObject { { QStringLiteral("uri"), uri },
                    { QStringLiteral("languageId"), QStringLiteral("cpp") },
                    { QStringLiteral("version"), 1 },
                    { QStringLiteral("text"),
                        saved
                            + QStringLiteral(
                                "QString icon() { return \":/img/nothere.png\"; }\n") } } } });
        // The message gives the path in its qrc: form first and the literal as the code spells it
        // in brackets, so ":/img/nothere.png" shows up in both ways.
        QCOMPARE(Said(client.Diagnostics(uri)),
            QStringList { QStringLiteral(
                "2:25 missing 'qrc:/img/nothere.png' (code \":/img/nothere.png\")") });
        client.Notify(QStringLiteral("textDocument/didChange"),
            { { QStringLiteral("textDocument"),
                  QJsonObject {
                      { QStringLiteral("uri"), uri }, { QStringLiteral("version"), 2 } } },
                { QStringLiteral("contentChanges"),
                    QJsonArray { QJsonObject { { QStringLiteral("text"), saved } } } } });
        QCOMPARE(Said(client.Diagnostics(uri)), QStringList());
    }

    void judgesTheTextAgainstEachBundle_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("messages");

        // The image is on disk and in app.qrc, but viewer.qrc does not list it. Being absent from
        // one of the two bundles is enough for a finding.
        QTest::newRow("bundled by one executable, not by the other")
            << QByteArray("import QtQuick\nImage {\n    source: \"qrc:/img/logo.png\"\n}\n")
            << QStringList { QStringLiteral("2:13 missing 'qrc:/img/logo.png' (url)") };
        // Both executables lack this image, yet one message is expected: the same fault found for
        // two bundles must be merged.
        QTest::newRow("bundled by neither, said once")
            << QByteArray("import QtQuick\nImage {\n    source: \"qrc:/img/none.png\"\n}\n")
            << QStringList { QStringLiteral("2:13 missing 'qrc:/img/none.png' (url)") };
        QTest::newRow("naming nothing") << QByteArray("import QtQuick\nItem {}\n") << QStringList();
    }

    // Builds a second project in which two executables share main.cpp and main.qml but bundle
    // different files, so one text has to be judged once for each of them.
    void judgesTheTextAgainstEachBundle()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, messages);
        QTemporaryDir two;
        QVERIFY(two.isValid());
        QVERIFY(WriteFile(two.filePath(QStringLiteral("CMakeLists.txt")),
            "cmake_minimum_required(VERSION 3.16)\nproject(two LANGUAGES CXX)\n"
            "find_package(Qt6 REQUIRED COMPONENTS Quick)\n"
            "qt_add_executable(app main.cpp app.qrc)\n"
            "qt_add_executable(viewer main.cpp viewer.qrc)\n"));
        QVERIFY(WriteFile(two.filePath(QStringLiteral("app.qrc")),
            "<RCC>\n  <qresource prefix=\"/\">\n    <file>qml/main.qml</file>\n"
            "    <file>img/logo.png</file>\n  </qresource>\n</RCC>\n"));
        // This list differs from app.qrc in leaving out img/logo.png, and the rows rest on that
        // difference.
        QVERIFY(WriteFile(two.filePath(QStringLiteral("viewer.qrc")),
            "<RCC>\n  <qresource prefix=\"/\">\n    <file>qml/main.qml</file>\n"
            "  </qresource>\n</RCC>\n"));
        // The code is taken from the shared project: it loads qrc:/qml/main.qml, which both
        // resource files here bundle.
        QFile main(project.filePath(QStringLiteral("main.cpp")));
        QVERIFY(main.open(QIODevice::ReadOnly));
        QVERIFY(WriteFile(two.filePath(QStringLiteral("main.cpp")), main.readAll()));
        QVERIFY(WriteFile(two.filePath(QStringLiteral("img/logo.png")), "PNG"));
        QVERIFY(WriteFile(two.filePath(QStringLiteral("qml/main.qml")),
            "import QtQuick\nImage {\n    source: \"qrc:/img/logo.png\"\n}\n"));
        Client client;
        QVERIFY(client.Started());
        QVERIFY(client.Initialize(two.path()).contains(QStringLiteral("result")));
        // Uri() builds on the shared project, so the address is put together from this test's own
        // folder.
        const QString uri
            = QUrl::fromLocalFile(two.filePath(QStringLiteral("qml/main.qml"))).toString();
        // As `tessary --project` finds it: the viewer does not bundle the image.
        QCOMPARE(client.Diagnostics(uri).size(), 1);
        client.Notify(QStringLiteral("textDocument/didOpen"),
            { { QStringLiteral("textDocument"),
                QJsonObject { { QStringLiteral("uri"), uri },
                    { QStringLiteral("languageId"), QStringLiteral("qml") },
                    { QStringLiteral("version"), 1 },
                    { QStringLiteral("text"), QString::fromUtf8(text) } } } });
        QCOMPARE(Said(client.Diagnostics(uri)), messages);
    }

    void answersWhatItCannotServe_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("code"); // 0: no answer at all
        QTest::addColumn<bool>("nullId");

        // Puts the protocol's header before a body. The length counts bytes and a blank line ends
        // the header, so "[1, 2]" becomes "Content-Length: 6", the blank line and the six bytes.
        const auto framed = [](const QByteArray& body) {
            return "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
        };
        // -32700 is the JSON-RPC code for a parse error. The 5 in the body cannot be used since
        // the body does not parse, so the reply carries a null id. The length still fits the bytes
        // sent, so the next message starts where it should.
        QTest::newRow("malformed JSON")
            << framed("{\"jsonrpc\": \"2.0\", \"id\": 5,") << -32700 << true;
        // -32600 is an invalid request: the JSON parses, but an array holds no id to answer to.
        QTest::newRow("JSON that is no object") << framed("[1, 2]") << -32600 << true;
        // -32601 is an unknown method. This body is well formed, so its id can be given back and
        // must not be null.
        QTest::newRow("unknown method")
            << framed("{\"jsonrpc\":\"2.0\",\"id\":5,\"method\":\"tessary/nothing\"}") << -32601
            << false;
        // Without an id it is a notification, and JSON-RPC forbids answering one even when the
        // method is unknown.
        QTest::newRow("unknown notification")
            << framed("{\"jsonrpc\":\"2.0\",\"method\":\"tessary/nothing\"}") << 0 << false;
        // These two rows send a header block with no usable length and no body, so the server has
        // to drop the block and take up the next header.
        QTest::newRow("header without a length")
            << QByteArray("Content-Type: x\r\n\r\n") << 0 << false;
        QTest::newRow("length that is no number")
            << QByteArray("Content-Length: many\r\n\r\n") << 0 << false;
    }

    void answersWhatItCannotServe()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, code);
        QFETCH(bool, nullId);
        Client client;
        QVERIFY(client.Started());
        QVERIFY(client.Initialize(project.path()).contains(QStringLiteral("result")));
        // The bytes go out raw, since a message built from a JSON object could not be malformed in
        // these ways.
        client.SendBytes(bytes);
        if (code != 0) {
            const QJsonObject answer = client.AnyResponse();
            QCOMPARE(answer.value(QStringLiteral("error"))
                         .toObject()
                         .value(QStringLiteral("code"))
                         .toInt(),
                code);
            // A missing member reads as undefined, not null, so the rows that expect null need an
            // id that is really written as null.
            QCOMPARE(answer.value(QStringLiteral("id")).isNull(), nullId);
        }
        // The server goes on: the next request is the next one answered.
        client.Request(7, QStringLiteral("shutdown"));
        const QJsonObject answer = client.AnyResponse();
        QCOMPARE(answer.value(QStringLiteral("id")).toInt(), 7);
        // The protocol gives shutdown a null result. Checking that the member is there as well
        // tells this answer apart from an error.
        QVERIFY(answer.contains(QStringLiteral("result")));
        QVERIFY(answer.value(QStringLiteral("result")).isNull());
        client.Notify(QStringLiteral("exit"));
        QCOMPARE(client.Exit(), 0);
    }

    // The protocol asks for status 0 when exit follows shutdown and 1 otherwise. The last row
    // expects input that simply ends to count as the second case.
    void exitsAsShutDown_data()
    {
        QTest::addColumn<bool>("shutDown");
        QTest::addColumn<bool>("exit");
        QTest::addColumn<int>("status");

        QTest::newRow("exit after shutdown") << true << true << 0;
        QTest::newRow("exit without shutdown") << false << true << 1;
        QTest::newRow("input ended without exit") << false << false << 1;
    }

    void exitsAsShutDown()
    {
        QFETCH(bool, shutDown);
        QFETCH(bool, exit);
        QFETCH(int, status);
        Client client;
        QVERIFY(client.Started());
        QVERIFY(client.Initialize(project.path()).contains(QStringLiteral("result")));
        if (shutDown) {
            client.Request(2, QStringLiteral("shutdown"));
            // The answer is awaited before exit is sent, so the server has handled the shutdown by
            // then.
            QVERIFY(client.Response(2).contains(QStringLiteral("result")));
        }
        if (exit)
            client.Notify(QStringLiteral("exit"));
        QCOMPARE(client.Exit(), status);
    }

    void navigatesTheReferences_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("character");
        QTest::addColumn<QStringList>("expected");

        const QString logo
            = QUrl::fromLocalFile(project.filePath(QStringLiteral("img/logo.png"))).toString();
        QTest::newRow("links to bundled files alone")
            << QStringLiteral("textDocument/documentLink") << 0 << 0
            << QStringList { QStringLiteral("3:21-38 ") + logo };
        QTest::newRow("definition of a bundled file")
            << QStringLiteral("textDocument/definition") << 3 << 25 << QStringList { logo };
        // The position lies inside the misspelt URL, so the empty result comes from the missing
        // file and not from pointing beside the literal.
        QTest::newRow("definition of a missing one")
            << QStringLiteral("textDocument/definition") << 2 << 20 << QStringList();
        // Character 38 is the position just behind the last letter of the URL, so this row also
        // fixes that the end of a literal still counts as being on it.
        QTest::newRow("hover") << QStringLiteral("textDocument/hover") << 3 << 38
                               << QStringList { QStringLiteral("`qrc:/img/logo.png`\n\n%1 (3 B)")
                                                    .arg(project.filePath(
                                                        QStringLiteral("img/logo.png"))) };
        QTest::newRow("completion of a folder's files")
            << QStringLiteral("textDocument/completion") << 4 << 27
            << QStringList { QStringLiteral("logo.png 4:27-27") };
        // The cursor stands after the "i" of "img", so the edit replaces that one letter, 23 to
        // 24. Both folders are expected although "qml/" does not begin with "i": narrowing the
        // list is left to the editor.
        QTest::newRow("completion of the top folders")
            << QStringLiteral("textDocument/completion") << 4 << 24
            << QStringList { QStringLiteral("img/ 4:23-24"), QStringLiteral("qml/ 4:23-24") };
        QTest::newRow("no completion outside a literal")
            << QStringLiteral("textDocument/completion") << 4 << 8 << QStringList();
        // The cursor is at the start of the line, well before the URL at 13, and the edit must be
        // offered all the same. It replaces the URL alone and leaves the quotes in place.
        QTest::newRow("a hint as an edit")
            << QStringLiteral("textDocument/codeAction") << 2 << 0
            << QStringList { QStringLiteral("Change to 'qrc:/img/logo.png': 2:13-29 "
                                            "qrc:/img/logo.png") };
    }

    // Runs five kinds of request through one body by turning each reply into plain strings that
    // can be compared with the row.
    void navigatesTheReferences()
    {
        QFETCH(QString, method);
        QFETCH(int, line);
        QFETCH(int, character);
        QFETCH(QStringList, expected);
        Client client;
        QVERIFY(client.Started());
        QVERIFY(client.Initialize(project.path()).contains(QStringLiteral("result")));
        const QString uri = Uri(QStringLiteral("qml/main.qml"));
        client.Notify(QStringLiteral("textDocument/didOpen"),
            { { QStringLiteral("textDocument"),
                QJsonObject { { QStringLiteral("uri"), uri },
                    { QStringLiteral("languageId"), QStringLiteral("qml") },
                    { QStringLiteral("version"), 1 },
                    { QStringLiteral("text"),
                        QStringLiteral("import QtQuick\nImage {\n    source: \"qrc:/img/lgo.png\"\n"
                                       "    Image { source: \"qrc:/img/logo.png\" }\n"
                                       "    Image { source: \":/img/\" }\n}\n") } } } });
        const QJsonObject position { { QStringLiteral("line"), line },
            { QStringLiteral("character"), character } };
        // One parameter object serves all the methods: links need just the document, definition,
        // hover and completion the position, and code actions the range and context. Members a
        // method does not know are expected to be ignored.
        client.Request(9, method,
            { { QStringLiteral("textDocument"), QJsonObject { { QStringLiteral("uri"), uri } } },
                { QStringLiteral("position"), position },
                { QStringLiteral("range"), Range(line, character, character) },
                { QStringLiteral("context"),
                    QJsonObject { { QStringLiteral("diagnostics"), QJsonArray() } } } });
        const QJsonValue result = client.Response(9).value(QStringLiteral("result"));
        // Writes a range as line:start-end and leaves out the line of its end, since the ranges
        // expected here stay within one line.
        const auto placed = [](const QJsonValue& range) {
            const QJsonObject start = range.toObject().value(QStringLiteral("start")).toObject();
            const QJsonObject end = range.toObject().value(QStringLiteral("end")).toObject();
            return QStringLiteral("%1:%2-%3")
                .arg(start.value(QStringLiteral("line")).toInt())
                .arg(start.value(QStringLiteral("character")).toInt())
                .arg(end.value(QStringLiteral("character")).toInt());
        };
        QStringList said;
        // A definition that finds nothing is no object, so it falls through to the loop below,
        // where toArray() gives an empty array and the list stays empty.
        if (method.endsWith(QLatin1String("definition")) && result.isObject()) {
            said.append(result.toObject().value(QStringLiteral("uri")).toString());
        } else if (method.endsWith(QLatin1String("hover")) && result.isObject()) {
            said.append(result.toObject()
                            .value(QStringLiteral("contents"))
                            .toObject()
                            .value(QStringLiteral("value"))
                            .toString());
        } else {
            // Items are read from a plain array. A completion reply wrapped in a list object would
            // read as empty and fail the rows that expect entries.
            for (const QJsonValue& value : result.toArray()) {
                const QJsonObject item = value.toObject();
                // In the last of these branches, a code action's edits are looked up under this
                // document's uri, so an action that changed a different file would add nothing to
                // the list.
                if (method.endsWith(QLatin1String("documentLink")))
                    said.append(placed(item.value(QStringLiteral("range"))) + QLatin1Char(' ')
                        + item.value(QStringLiteral("target")).toString());
                else if (method.endsWith(QLatin1String("completion")))
                    said.append(item.value(QStringLiteral("label")).toString() + QLatin1Char(' ')
                        + placed(item.value(QStringLiteral("textEdit"))
                                     .toObject()
                                     .value(QStringLiteral("range"))));
                else
                    for (const QJsonValue& edit : item.value(QStringLiteral("edit"))
                                                      .toObject()
                                                      .value(QStringLiteral("changes"))
                                                      .toObject()
                                                      .value(uri)
                                                      .toArray())
                        said.append(item.value(QStringLiteral("title")).toString()
                            + QStringLiteral(": ")
                            + placed(edit.toObject().value(QStringLiteral("range")))
                            + QLatin1Char(' ')
                            + edit.toObject().value(QStringLiteral("newText")).toString());
            }
        }
        // The order of the reply does not matter, but the expected lists must be written sorted,
        // as "img/" before "qml/" is.
        said.sort();
        QCOMPARE(said, expected);
    }

    void rereadsTheWorkspaceWhenItsInputsChange_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QStringList>("messages");

        // The shared app.qrc without the line for img/gone.png, so reading it again must clear the
        // finding.
        const QByteArray qrc = "<RCC>\n  <qresource prefix=\"/\">\n    <file>qml/main.qml</file>\n"
                               "    <file>img/logo.png</file>\n  </qresource>\n</RCC>\n";
        // The shared main.cpp with one more line, the same that judgesUnsavedCode() adds in the
        // editor, so the finding is again at 2:25. Here it reaches the server through the disk.
        const QByteArray code = "#include <QQmlApplicationEngine>\nint main() { "
                                "QQmlApplicationEngine engine; "
                                "engine.load(QUrl(\"qrc:/qml/main.qml\")); }\n"
                                "QString icon() { return \":/img/nothere.png\"; }\n";
        QTest::newRow("the .qrc saved") << QStringLiteral("app.qrc") << qrc
                                        << QStringLiteral("textDocument/didSave") << QStringList();
        QTest::newRow("the .qrc changed on disk")
            << QStringLiteral("app.qrc") << qrc << QStringLiteral("workspace/didChangeWatchedFiles")
            << QStringList();
        QTest::newRow("code saved")
            << QStringLiteral("main.cpp") << code << QStringLiteral("textDocument/didSave")
            << QStringList { QStringLiteral("2:25 missing 'qrc:/img/nothere.png' (code "
                                            "\":/img/nothere.png\")") };
    }

    // Copies the shared project, lets the server read it, then changes one file on disk and tells
    // the server so in one of two ways.
    void rereadsTheWorkspaceWhenItsInputsChange()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, text);
        QFETCH(QString, method);
        QFETCH(QStringList, messages);
        QTemporaryDir own;
        QVERIFY(own.isValid());
        for (const QString& copied : { QStringLiteral("CMakeLists.txt"), QStringLiteral("app.qrc"),
                 QStringLiteral("main.cpp"), QStringLiteral("img/logo.png"),
                 QStringLiteral("qml/main.qml") }) {
            QFile source(project.filePath(copied));
            QVERIFY(source.open(QIODevice::ReadOnly));
            QVERIFY(WriteFile(own.filePath(copied), source.readAll()));
        }
        Client client;
        QVERIFY(client.Started());
        QVERIFY(client.Initialize(own.path()).contains(QStringLiteral("result")));
        const QString qrc = QUrl::fromLocalFile(own.filePath(QStringLiteral("app.qrc"))).toString();
        // The old finding has to be seen before the file is rewritten. Otherwise the server might
        // read the new content at the start, and the test would pass without any rereading.
        QCOMPARE(client.Diagnostics(qrc).size(), 1);
        QVERIFY(WriteFile(own.filePath(file), text));
        const QString uri = QUrl::fromLocalFile(own.filePath(file)).toString();
        // The two notifications have different shapes: a save names one document, while watched
        // files come as a list of changes, in which type 2 means changed. Neither carries the
        // text, so the server has to go to the disk for it.
        if (method == QLatin1String("textDocument/didSave"))
            client.Notify(method,
                { { QStringLiteral("textDocument"),
                    QJsonObject { { QStringLiteral("uri"), uri } } } });
        else
            client.Notify(method,
                { { QStringLiteral("changes"),
                    QJsonArray { QJsonObject {
                        { QStringLiteral("uri"), uri }, { QStringLiteral("type"), 2 } } } } });
        QCOMPARE(Said(client.Diagnostics(uri)), messages);
    }

    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("said"); // on stdout when the status is 0, else on stderr

        // The line break and two spaces tie the match to an entry in the list of commands, so that
        // "lsp" elsewhere in the help does not count.
        QTest::newRow("the tool's help names it")
            << QStringList { QStringLiteral("--help") } << 0 << QStringLiteral("\n  lsp ");
        QTest::newRow("its own help")
            << QStringList { QStringLiteral("lsp"), QStringLiteral("--help") } << 0
            << QStringLiteral("--stdio");
        // Status 2 stands for a wrong command line, as opposed to the 1 a session ends with when
        // it was not shut down.
        QTest::newRow("an unknown option")
            << QStringList { QStringLiteral("lsp"), QStringLiteral("--bogus") } << 2
            << QStringLiteral("tessary: unknown option '--bogus'; try 'tessary lsp --help'");
        QTest::newRow("an argument") << QStringList { QStringLiteral("lsp"), QStringLiteral("x") }
                                     << 2 << QStringLiteral("takes no arguments");
    }

    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, said);
        const Result result = RunTessary(arguments);
        QCOMPARE(result.status, status);
        // The choice of stream is part of the check: help that went to stderr, or an error message
        // on stdout, would not be found.
        const QString& stream = status == 0 ? result.out : result.err;
        QVERIFY2(stream.contains(said), qPrintable(stream));
    }

    // -32002 is the protocol's code for a server that is not initialized. The refusal has to carry
    // the id of the request, 3, and shutdown gets no exception.
    void requestBeforeInitializeIsRefused()
    {
        Client client;
        QVERIFY(client.Started());
        client.Request(3, QStringLiteral("shutdown"));
        QCOMPARE(client.Response(3)
                     .value(QStringLiteral("error"))
                     .toObject()
                     .value(QStringLiteral("code"))
                     .toInt(),
            -32002);
    }
};

// The guiless main creates a QCoreApplication, so the tests run without a display. The .moc file
// has to be included after it because the Q_OBJECT class is defined in a source file and not in a
// header.
QTEST_GUILESS_MAIN(TestLspSession)
#include "tst_lsp.moc"
