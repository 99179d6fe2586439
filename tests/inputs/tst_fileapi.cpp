/*
 * Checks how a CMake File API reply becomes a build model, how a ctest listing yields each test's
 * program, and how the first error is cut out of CMake's output. A reply row starts from one whole
 * reply, changes some of its files and lays them in a temporary folder. ParseReply then reads the
 * folder into a codemodel, ExtractModel turns that into a BuildModel, and Describe writes the
 * model as lines of text to compare with the expected ones. Both steps add to the same notes,
 * which are checked together with the error at the end. The other two tests hand their text
 * straight to the parser and touch no folder.
 */
#include "inputs/project/fileapidataextractor.h"
#include "inputs/project/fileapiparser.h"
#include "inputs/project/fileapireader.h"

#include "inputs/fileapireplies.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace Orvanta::Tessary::Tool;
using namespace FileApiReplies;

namespace {

// What Describe gives for the unchanged reply. Rows below pick these lines by index (0 app, 1
// core, 2 core_res, 3 tool, 4 the bundle), so a line added or moved here shifts what they expect.
// Paths under the root are relative to it, with src the sources and b the build;
// /usr/lib/libQt6Core.so.6 lies outside and stays absolute.
const QStringList wholeModel {
    QStringLiteral("app EXECUTABLE in src by src/CMakeLists.txt; sources src/main.cpp src/x.qrc "
                   "b/.rcc/qrc_img.cpp; links core core_res /usr/lib/libQt6Core.so.6; "
                   "qrc src/x.qrc b/.rcc/img.qrc; makes b/app; test"),
    QStringLiteral("core STATIC in src/lib by src/lib/CMakeLists.txt; sources src/lib/core.cpp "
                   "src/lib/core.qrc; links -; qrc src/lib/core.qrc; makes b/lib/libcore.a"),
    QStringLiteral("core_res OBJECT in src/lib by src/lib/CMakeLists.txt; sources "
                   "b/lib/.rcc/qrc_lres.cpp; links -; qrc b/lib/.rcc/lres.qrc; makes "
                   "b/lib/CMakeFiles/core_res.dir/.rcc/qrc_lres.cpp.o"),
    QStringLiteral("tool STATIC in src by src/CMakeLists.txt; sources src/tool.cpp; links -; "
                   "qrc -; makes b/libtool.a"),
    QStringLiteral("bundle app: generated b/.rcc/img.qrc b/lib/.rcc/lres.qrc; listed src/x.qrc "
                   "src/lib/core.qrc"),
};

// Each target as one line, then each executable's bundle, the paths relative to @p root.
QStringList Describe(const BuildModel& model, const QString& root)
{
    // Indexed by the number of the target's kind, so the order has to be that of the enum. A kind
    // added there needs its name at the same place here, or the lookup gives a wrong name or runs
    // past the end.
    static const char* const kinds[]
        = { "EXECUTABLE", "STATIC", "SHARED", "MODULE", "OBJECT", "INTERFACE", "UTILITY" };
    QStringList lines;
    for (const BuildTarget& target : model.targets) {
        QStringList links;
        // Links mix names of targets with paths of libraries, so just those that begin with the
        // root are made relative; a name such as core or a system library passes through as it is.
        for (const QString& link : target.links)
            links.append(link.startsWith(root) ? QDir(root).relativeFilePath(link) : link);
        // The last placeholder follows the artifacts without a separator, since its text brings
        // its own "; " or is empty. An empty list shows as "-", which keeps each field visible in
        // the line.
        lines.append(QStringLiteral("%1 %2 in %3 by %4; sources %5; links %6; qrc %7; makes %8%9")
                         .arg(target.name, QLatin1String(kinds[int(target.kind)]),
                             Relative(root, { target.folder }), Relative(root, { target.script }),
                             Relative(root, target.sources),
                             links.isEmpty() ? QStringLiteral("-") : links.join(QLatin1Char(' ')),
                             Relative(root, target.qrcFiles), Relative(root, target.artifacts),
                             target.test ? QStringLiteral("; test") : QString()));
    }
    // Bundles come after all the targets, in an order of their own, so a row with a second
    // executable has two bundle lines at the end.
    for (const ExecutableBundle& bundle : ExecutableBundles(model))
        lines.append(QStringLiteral("bundle %1: generated %2; listed %3")
                         .arg(bundle.executable, Relative(root, bundle.generated),
                             Relative(root, bundle.listed)));
    return lines;
}

} // namespace

// Lets the status be stored in a QVariant, which is how Qt Test keeps the values of a data column
// until QFETCH takes them out.
Q_DECLARE_METATYPE(FileApi::ReplyStatus)

// A build's File API reply and ctest's listing as the tool reads them, from text written by hand.
class FileApiTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test finds the slots by name and calls the one ending in _data first to fill the rows of
    // its partner. Renaming one of a pair without the other leaves the test without its rows.
    void replyIsReadIntoTheModel_data();
    void replyIsReadIntoTheModel();
    void testListingGivesEachTestsProgram_data();
    void testListingGivesEachTestsProgram();
    void firstCMakeErrorIsQuotedWhole_data();
    void firstCMakeErrorIsQuotedWhole();
};

// Rows fall into three groups: replies read whole by different ways into the index, replies
// refused as Missing or Broken, and replies read although one target in them is wrong. Missing
// stands for no answer to the query, Broken for an answer or index that is there but cannot be
// used.
void FileApiTest::replyIsReadIntoTheModel_data()
{
    QTest::addColumn<Files>("files");
    QTest::addColumn<FileApi::ReplyStatus>("status");
    QTest::addColumn<QStringList>("model");
    QTest::addColumn<QStringList>("said"); // in the error or the notes; none at all when empty
    using Status = FileApi::ReplyStatus;
    // The base of the rows. It is const, so a row has to work on a copy and cannot change what a
    // later row starts from.
    const Files whole = WholeReply();
    // The same key as in the whole reply, so a row that sets it replaces the index and does not
    // add a second one.
    const QString index = reply + QStringLiteral("index-2027-01-01T00-00-00-0000.json");
    const QString codemodel = reply + QStringLiteral("codemodel-v2-1.json");
    // Copies the whole reply and sets the given files, replacing those that exist and adding the
    // others. It cannot take a file away, which is why the row without an index removes it by
    // hand.
    const auto with = [&](std::initializer_list<std::pair<QString, QByteArray>> changes) {
        Files files = whole;
        for (const auto& change : changes)
            files[change.first] = change.second;
        return files;
    };
    // An index whose answer to the tool's own client names the given codemodel file. The name is
    // pasted into the JSON unescaped, so it must hold no quote or backslash.
    const auto naming = [&](const QByteArray& jsonFile) {
        return with({ { index,
            R"({"reply": {"client-tessary": {"codemodel-v2": {"kind": "codemodel",
               "version": {"major": 2}, "jsonFile": ")"
                + jsonFile + "\"}}}}" } });
    };
    // QByteArray::replace edits in place, so the rows wrap this in a fresh QByteArray before
    // changing it. The replacements match the exact text, spaces included: if the helper's JSON
    // were spelled otherwise, they would change nothing and the row would test the whole reply.
    QByteArray codemodelText = whole.value(codemodel);

    QTest::newRow("a whole reply") << whole << Status::Read << wholeModel << QStringList();
    // Here codemodel-v2 stands directly under "reply" and not under the tool's client name, and is
    // taken all the same.
    QTest::newRow("the shared answer, where the tool's own is missing")
        << with({ { index,
               R"({"reply": {"codemodel-v2": {"kind": "codemodel", "version": {"major": 2},
                   "jsonFile": "codemodel-v2-1.json"}}})" } })
        << Status::Read << wholeModel << QStringList();
    // Neither a client answer of the tool's nor a shared one is there, so the list of objects has
    // to serve. The cache entry has major version 2 as well and comes first, so the choice must go
    // by kind and not by version or position.
    QTest::newRow("another client's answer, from the index's objects") << with({ { index,
        R"({"objects": [{"kind": "cache", "version": {"major": 2}, "jsonFile": "x"},
                   {"kind": "codemodel", "version": {"major": 2},
                    "jsonFile": "codemodel-v2-1.json"}],
                   "reply": {"client-ide": {}}})" } }) << Status::Read << wholeModel
                                                                       << QStringList();
    // The added index is dated a day before the one in the whole reply and names a file that does
    // not exist. Reading the whole model therefore proves that the later name was chosen.
    QTest::newRow("the newest of two indexes")
        << with({ { reply + QStringLiteral("index-2026-12-31T00-00-00-0000.json"),
               R"({"reply": {"codemodel-v2": {"kind": "codemodel", "version": {"major": 2},
                   "jsonFile": "gone.json"}}})" } })
        << Status::Read << wholeModel << QStringList();

    Files noIndex = whole;
    noIndex.remove(index);
    QTest::newRow("no index yet") << noIndex << Status::Missing << QStringList()
                                  << QStringList { QStringLiteral("no index file") };
    // The one object is of the right kind but has neither version nor file name, so it does not
    // count as an answer.
    QTest::newRow("an index that answers no codemodel query")
        << with({ { index, R"({"reply": {}, "objects": [{"kind": "codemodel"}]})" } })
        << Status::Missing << QStringList()
        << QStringList { QStringLiteral("holds no codemodel-v2 answer") };
    // The error that CMake wrote in place of an answer is carried on into the message, so that the
    // user sees the cause.
    QTest::newRow("an error for an answer")
        << with({ { index,
               R"({"reply": {"client-tessary": {"codemodel-v2": {"error": "unknown kind"}}}})" } })
        << Status::Missing << QStringList()
        << QStringList { QStringLiteral("did not answer the codemodel-v2 query: unknown kind") };
    QTest::newRow("an index that is not JSON")
        << with({ { index, "{\"reply\": " } }) << Status::Broken << QStringList()
        << QStringList { QStringLiteral("not JSON") };
    // 5 << 20 is 5242880 spaces, over the bound of 4194304 bytes. Blanks before "{}" are valid
    // JSON, so the size is what gets the file refused.
    QTest::newRow("an index past its bound")
        << with({ { index, QByteArray(5 << 20, ' ') + "{}" } }) << Status::Broken << QStringList()
        << QStringList { QStringLiteral("larger than 4 MiB") };
    QTest::newRow("a codemodel named by an absolute path")
        << naming("/etc/passwd") << Status::Broken << QStringList()
        << QStringList { QStringLiteral("not a path inside the reply folder") };
    // The path climbs out of the reply folder to where the next line lays a good codemodel. The
    // file can be found, so the refusal is for its place and not for its absence.
    Files up = naming("../../../../../src/codemodel.json");
    up[QStringLiteral("src/codemodel.json")] = codemodelText;
    QTest::newRow("a codemodel named up out of the reply folder")
        << up << Status::Broken << QStringList()
        << QStringList { QStringLiteral("lies outside the reply folder") };
    // The name in the index is plain and inside the folder here; it is the link behind it that
    // leads out. A check of the name's text alone would let this through, so the path has to be
    // resolved first.
    Files linked = whole;
    linked[codemodel] = "-> src/codemodel.json";
    linked[QStringLiteral("src/codemodel.json")] = codemodelText;
    QTest::newRow("a codemodel linked out of the reply folder")
        << linked << Status::Broken << QStringList()
        << QStringList { QStringLiteral("lies outside the reply folder") };
    QTest::newRow("a codemodel of another version")
        << with(
               { { codemodel, QByteArray(codemodelText).replace("\"major\": 2", "\"major\": 1") } })
        << Status::Broken << QStringList()
        << QStringList { QStringLiteral("no codemodel of version 2") };
    // Renaming the key keeps the JSON valid while hiding the folders from the reader.
    QTest::newRow("a codemodel without its folders")
        << with({ { codemodel, QByteArray(codemodelText).replace("\"paths\"", "\"nopaths\"") } })
        << Status::Broken << QStringList()
        << QStringList { QStringLiteral("no absolute source and build folders") };
    // The configurations are a number where a list is expected, which counts as having none and
    // does not stop the parser in another way.
    QTest::newRow("a codemodel without configurations")
        << with({ { codemodel,
               R"({"kind": "codemodel", "version": {"major": 2}, "configurations": 3,
                   "paths": {"source": "/s", "build": "/b"}})" } })
        << Status::Broken << QStringList() << QStringList { QStringLiteral("no configuration") };

    // What one target gets wrong leaves the rest of the model as it was.
    const QStringList withoutCore {
        QStringLiteral("app EXECUTABLE in src by src/CMakeLists.txt; sources src/main.cpp "
                       "src/x.qrc b/.rcc/qrc_img.cpp; links core_res lib/libcore.a "
                       "/usr/lib/libQt6Core.so.6; qrc src/x.qrc b/.rcc/img.qrc; makes b/app; test"),
        wholeModel.at(2),
        wholeModel.at(3),
        QStringLiteral(
            "bundle app: generated b/.rcc/img.qrc b/lib/.rcc/lres.qrc; listed src/x.qrc"),
    };
    // Core's entry now points out of the reply folder, to a true copy of its file laid by the next
    // statement, so again the place is the reason for the refusal.
    Files outside = with({ { codemodel,
        QByteArray(codemodelText)
            .replace("\"target-core.json\"", "\"../../../../../src/target-core.json\"") } });
    outside[QStringLiteral("src/target-core.json")]
        = whole.value(reply + QStringLiteral("target-core.json"));
    // One unreadable target is a note and not an error: the status stays Read. App then keeps the
    // library as its link line spells it, lib/libcore.a, because no target claims that file, and
    // its bundle loses core's src/lib/core.qrc.
    QTest::newRow("a target file outside the reply folder")
        << outside << Status::Read << withoutCore
        << QStringList { QStringLiteral("the file of target 'core' cannot be read: "
                                        "'../../../../../src/target-core.json' lies outside"),
               QStringLiteral(
                   "target 'app' depends on 'core::@2', which the reply does not describe") };
    // The file is well-formed but describes tool. Accepting it would list tool twice and hide the
    // loss of core; instead core is dropped as if its file could not be read, and tool still comes
    // from its own file.
    QTest::newRow("a target file of another target")
        << with({ { reply + QStringLiteral("target-core.json"),
               whole.value(reply + QStringLiteral("target-tool.json")) } })
        << Status::Read
        << QStringList { withoutCore.at(0), wholeModel.at(2), wholeModel.at(3), withoutCore.at(3) }
        << QStringList { QStringLiteral("target-core.json is not the file of target 'core'") };
    // Core has a name, id and type, so it stays, with each field of the wrong type read as empty.
    // Its folder and script are still expected, though neither its paths nor its backtrace can
    // give them. With no artifact to match, app's link to it stays a path. Tool has no usable type
    // and is left out altogether.
    QTest::newRow("fields missing or of the wrong type")
        << with({ { reply + QStringLiteral("target-core.json"),
                      R"({"name": "core", "id": "core::@2", "type": "STATIC_LIBRARY",
                          "sources": "lib/core.cpp", "artifacts": [5, {"path": 3}],
                          "backtrace": "1", "dependencies": [{"id": 4}], "link": 7,
                          "paths": []})" },
               { reply + QStringLiteral("target-tool.json"),
                   R"({"name": "tool", "id": "tool::@1", "type": 7})" } })
        << Status::Read
        << QStringList { withoutCore.at(0),
               QStringLiteral("core STATIC in src/lib by src/lib/CMakeLists.txt; sources -; "
                              "links -; qrc -; makes -"),
               wholeModel.at(2), withoutCore.at(3) }
        << QStringList { QStringLiteral("target-core.json: its backtrace names no node"),
               QStringLiteral("target-tool.json: no type; the target is left out") };
    // Giving the first node a parent closes a loop in the backtrace. The walk up has to stop by
    // itself, say so in a note, and still arrive at the same script as in the whole model.
    QTest::newRow("a backtrace whose parents run in a circle")
        << with({ { reply + QStringLiteral("target-core.json"),
               QByteArray(whole.value(reply + QStringLiteral("target-core.json")))
                   .replace("{\"file\": 0}", "{\"file\": 0, \"parent\": 1}") } })
        << Status::Read << wholeModel
        << QStringList { QStringLiteral("target-core.json: its backtrace runs in a circle") };
    // Core and core_res depend on each other, and core_res on itself too. Each lists the other as
    // a link, but the one on itself is dropped. The bundle line is the same as before, so
    // collecting it must end on a circle and count nothing twice; no note is expected.
    QTest::newRow("targets that depend on each other in a circle")
        << with({ { reply + QStringLiteral("target-core.json"),
                      QByteArray(whole.value(reply + QStringLiteral("target-core.json")))
                          .replace("\"sources\"",
                              "\"dependencies\": [{\"id\": \"core_res::@2\"}], \"sources\"") },
               { reply + QStringLiteral("target-core_res.json"),
                   QByteArray(whole.value(reply + QStringLiteral("target-core_res.json")))
                       .replace("\"sources\"",
                           "\"dependencies\": [{\"id\": \"core::@2\"}, {\"id\": "
                           "\"core_res::@2\"}], \"sources\"") } })
        << Status::Read
        << QStringList { wholeModel.at(0),
               QString(wholeModel.at(1))
                   .replace(QStringLiteral("links -"), QStringLiteral("links core_res")),
               QString(wholeModel.at(2))
                   .replace(QStringLiteral("links -"), QStringLiteral("links core")),
               wholeModel.at(3), wholeModel.at(4) }
        << QStringList();
    // The Makefile generators link a program in its own build folder, and name the libraries
    // from there; Ninja names them from the top.
    Files linkedFromBelow = with({ { codemodel,
        QByteArray(codemodelText)
            .replace("\"targets\": [",
                "\"targets\": [{\"name\": \"viewer\", \"id\": \"viewer::@2\", "
                "\"directoryIndex\": 1, \"jsonFile\": \"target-viewer.json\"},") } });
    // Its build folder is b/lib, so libcore.a means b/lib/libcore.a, which is core, and
    // ../libtool.a means b/libtool.a, which is tool. App in the same reply still writes
    // lib/libcore.a from the top of the build, so both ways of naming have to work side by side.
    linkedFromBelow[reply + QStringLiteral("target-viewer.json")] = R"({
        "name": "viewer", "id": "viewer::@2", "type": "EXECUTABLE",
        "paths": {"source": "lib", "build": "lib"}, "artifacts": [{"path": "lib/viewer"}],
        "sources": [{"path": "lib/viewer.cpp"}],
        "dependencies": [{"id": "core::@2"}, {"id": "tool::@1"}],
        "link": {"commandFragments": [{"fragment": "libcore.a", "role": "libraries"},
            {"fragment": "../libtool.a", "role": "libraries"}]}})";
    // Viewer was put at the head of the target list, so its line and its bundle both come before
    // app's. The bundle shows src/lib/core.qrc although viewer has no .qrc itself: it comes from
    // the linked core.
    QTest::newRow("libraries that a program's link line names from its own folder")
        << linkedFromBelow << Status::Read
        << QStringList { QStringLiteral("viewer EXECUTABLE in src/lib by src/lib/CMakeLists.txt; "
                                        "sources src/lib/viewer.cpp; links core tool; qrc -; "
                                        "makes b/lib/viewer"),
               wholeModel.at(0), wholeModel.at(1), wholeModel.at(2), wholeModel.at(3),
               QStringLiteral("bundle viewer: generated -; listed src/lib/core.qrc"),
               wholeModel.at(4) }
        << QStringList();
    // The link line says libcore.so.1.2.3 while the target's artifact is libcore.so, and the two
    // still have to meet, so that app links core by name. The bundle is unchanged: a shared
    // library's listed .qrc files count like a static one's.
    QTest::newRow("a shared library that the program links by its versioned name")
        << with({ { reply + QStringLiteral("target-app.json"),
                      QByteArray(whole.value(reply + QStringLiteral("target-app.json")))
                          .replace("lib/libcore.a", "lib/libcore.so.1.2.3") },
               { reply + QStringLiteral("target-core.json"),
                   QByteArray(whole.value(reply + QStringLiteral("target-core.json")))
                       .replace("STATIC_LIBRARY", "SHARED_LIBRARY")
                       .replace("lib/libcore.a", "lib/libcore.so") } })
        << Status::Read
        << QStringList { wholeModel.at(0),
               QString(wholeModel.at(1))
                   .replace(QStringLiteral("STATIC"), QStringLiteral("SHARED"))
                   .replace(QStringLiteral("libcore.a"), QStringLiteral("libcore.so")),
               wholeModel.at(2), wholeModel.at(3), wholeModel.at(4) }
        << QStringList();
    // The extra entry stands first and is the one kept, as tool's line moving to the front shows.
    // The later entry with the same id gives a note and no second line.
    QTest::newRow("a target id given twice") << with({ { codemodel,
        QByteArray(codemodelText)
            .replace("\"targets\": [",
                "\"targets\": [{\"name\": \"tool\", \"id\": \"tool::@1\", \"directoryIndex\": 0, "
                "\"jsonFile\": \"target-tool.json\"},") } })
                                             << Status::Read
                                             << QStringList { wholeModel.at(3), wholeModel.at(0),
                                                    wholeModel.at(1), wholeModel.at(2),
                                                    wholeModel.at(4) }
                                             << QStringList { QStringLiteral(
                                                    "the target id 'tool::@1' is given twice") };
    // A generated qrc_NAME.cpp points to the .qrc it was made from, as b/.rcc/qrc_img.cpp does to
    // b/.rcc/img.qrc in the whole model. The first source here lies in the source tree and the
    // second has no .qrc on disk.
    Files strayQrc = with({ { reply + QStringLiteral("target-tool.json"),
        R"({"name": "tool", "id": "tool::@1", "type": "STATIC_LIBRARY",
            "artifacts": [{"path": "libtool.a"}], "sources": [
            {"path": "@SRC@/.rcc/qrc_stray.cpp", "isGenerated": true},
            {"path": "@BUILD@/.qt/rcc/qrc_gone.cpp", "isGenerated": true}]})" } });
    // Laid so that the file exists, and lying outside the build is the one ground for leaving it
    // out.
    strayQrc[QStringLiteral("src/.rcc/stray.qrc")] = "<RCC/>";
    // Both generated sources stay in the list of sources; just their .qrc files are left out,
    // which makes the field "-", with a note for each.
    QTest::newRow("generated .qrc files outside the build or not written")
        << strayQrc << Status::Read
        << QStringList { wholeModel.at(0), wholeModel.at(1), wholeModel.at(2),
               QStringLiteral("tool STATIC in src by src/CMakeLists.txt; sources "
                              "src/.rcc/qrc_stray.cpp b/.qt/rcc/qrc_gone.cpp; links -; qrc -; "
                              "makes b/libtool.a"),
               wholeModel.at(4) }
        << QStringList { QStringLiteral("src/.rcc/stray.qrc lies outside the build"),
               QStringLiteral("the build has not written") };
}

void FileApiTest::replyIsReadIntoTheModel()
{
    QFETCH(Files, files);
    QFETCH(FileApi::ReplyStatus, status);
    QFETCH(QStringList, model);
    QFETCH(QStringList, said);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Describe strips the root by comparing prefixes, so it needs the path with links resolved. On
    // macOS, for one, the temporary folder is reached through a link, and the two spellings of one
    // path would not match.
    const QString root = QFileInfo(dir.path()).canonicalFilePath();
    Lay(root, files);
    QDir().mkpath(root + QStringLiteral("/") + reply);

    FileApi::Codemodel codemodel;
    QStringList notes;
    QString error;
    // Comes before any look at the model: QCOMPARE leaves the function on a mismatch, so a wrong
    // status is reported as such and not as a difference in the lines.
    QCOMPARE(FileApi::ParseReply(root + QLatin1Char('/') + reply, codemodel, notes, error), status);
    if (status == FileApi::ReplyStatus::Read) {
        QVERIFY2(error.isEmpty(), qPrintable(error));
        BuildModel built;
        // The first test's program is app's artifact, which is what puts "; test" at the end of
        // app's line. The second has an empty program, like a test whose program is not built yet.
        FileApi::ExtractModel(codemodel, root + QStringLiteral("/b"),
            { { QStringLiteral("app test"), root + QStringLiteral("/b/app") },
                { QStringLiteral("not built"), QString() } },
            built, notes);
        // The test without a program gives this note in each row that is read. removeAll takes out
        // entries equal to the whole string, so a change in its wording would make the rows that
        // expect silence fail below.
        notes.removeAll(QStringLiteral("the program that 1 tests run is not known"));
        QCOMPARE(Describe(built, root), model);
    } else {
        // A refused reply must not leave half a model behind for the caller to take up.
        QVERIFY(codemodel.targets.isEmpty());
    }
    // Joins the error and the notes, so a row need not say which of the two carries its words.
    const QString everything = (QStringList { error } + notes).join(QLatin1Char('\n'));
    for (const QString& words : said)
        QVERIFY2(everything.contains(words), qPrintable(everything));
    // Rows that name words check that these occur and let other notes pass; a row that names none
    // demands that nothing was said.
    if (said.isEmpty())
        QVERIFY2(everything.trimmed().isEmpty(), qPrintable(everything));
}

// Covers how a test's program path is worked out and which listings are refused as a whole. An
// expected entry is "name=program", with nothing after the sign when the program is not known.
void FileApiTest::testListingGivesEachTestsProgram_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QStringList>("tests");

    // Just the first element of the command is the program; the argument -v is dropped.
    QTest::newRow("a built program")
        << QByteArray(R"({"kind": "ctestInfo", "version": {"major": 1, "minor": 0},
            "tests": [{"name": "unit", "command": ["/b/unit", "-v"]}]})")
        << true << QStringList { QStringLiteral("unit=/b/unit") };
    // The first program is joined to its WORKING_DIRECTORY and tidied: /w and ./bin/../unit give
    // /w/unit. The second has no such property, so it is taken from the folder handed to the
    // parser, and top becomes /b/top.
    QTest::newRow("a relative program, in its working folder")
        << QByteArray(R"({"kind": "ctestInfo", "version": {"major": 1},
            "tests": [{"name": "unit", "command": ["./bin/../unit"],
                       "properties": [{"name": "WORKING_DIRECTORY", "value": "/w"}]},
                      {"name": "top", "command": ["top"]}]})")
        << true << QStringList { QStringLiteral("unit=/w/unit"), QStringLiteral("top=/b/top") };
    // A test without a command is kept with an empty program, so that the caller can still count
    // it.
    QTest::newRow("a program not built yet")
        << QByteArray(R"({"kind": "ctestInfo", "version": {"major": 1},
            "tests": [{"name": "unit", "properties": []}]})")
        << true << QStringList { QStringLiteral("unit=") };
    // Entries that are no object or have no text for a name are skipped, so the 5 and the name 3
    // leave nothing. A command that is a string, or whose first element is a number, leaves the
    // test in place with no program. None of this makes the listing fail.
    QTest::newRow("tests of the wrong shape")
        << QByteArray(R"({"kind": "ctestInfo", "version": {"major": 1},
            "tests": [5, {"name": 3}, {"name": "ok", "command": "/b/ok"},
                      {"name": "odd", "command": [7]}]})")
        << true << QStringList { QStringLiteral("ok="), QStringLiteral("odd=") };
    QTest::newRow("another kind of listing")
        << QByteArray(R"({"kind": "codemodel", "version": {"major": 1}, "tests": []})") << false
        << QStringList();
    // The major version decides. Rows above that give no minor version are read all the same.
    QTest::newRow("a listing of a later version")
        << QByteArray(R"({"kind": "ctestInfo", "version": {"major": 2}, "tests": []})") << false
        << QStringList();
    QTest::newRow("no JSON") << QByteArray("Test project /b\n") << false << QStringList();
}

void FileApiTest::testListingGivesEachTestsProgram()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, read);
    QFETCH(QStringList, tests);
    QVector<FileApi::TestCommand> listed;
    QString error;
    QCOMPARE(FileApi::ParseTestListing(json, QStringLiteral("/b"), listed, error), read);
    // The error text must be there exactly when the call fails: a failure without words and a
    // success with some are both wrong.
    QCOMPARE(error.isEmpty(), read);
    QStringList described;
    for (const FileApi::TestCommand& test : std::as_const(listed))
        described.append(test.name + QLatin1Char('=') + test.program);
    // Refused listings expect an empty list, so this also checks that a failed call hands over no
    // tests.
    QCOMPARE(described, tests);
}

void FileApiTest::firstCMakeErrorIsQuotedWhole_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("quoted");
    // Ends without a line break, as the quoted text is expected to. The stack's heading is not
    // indented, yet belongs to the error.
    const QString qtError = QStringLiteral(
        "CMake Error at /usr/lib/cmake/Qt6Core/Qt6CoreMacros.cmake:1019 (message):\n"
        "  Metatype generation requires either the use of AUTOMOC or a manual list of\n"
        "  generated json files\n"
        "Call Stack (most recent call first):\n"
        "  /usr/lib/cmake/Qt6Qml/Qt6QmlMacros.cmake:670 (qt6_add_qml_module)\n"
        "  CMakeLists.txt:15 (qt_add_qml_module)");

    // Quoting starts at the error and not at the status line before it, and stops at the first
    // blank line, so the second error and the closing status line stay out.
    QTest::newRow("an error with its call stack, after CMake's status lines")
        << QStringLiteral("-- Found WrapAtomic: TRUE\n") + qtError
            + QStringLiteral("\n\n\nCMake Error at CMakeLists.txt:20 (foo):\n  later\n\n"
                             "-- Configuring incomplete, errors occurred!\n")
        << qtError;
    // The warning has the same shape as an error with a place, so the search has to go by the word
    // after "CMake" and pass over the whole warning.
    QTest::newRow("an error after a warning")
        << QStringLiteral("CMake Warning (dev) at CMakeLists.txt:1 (project):\n  hm\n\n"
                          "CMake Error at CMakeLists.txt:2 (message):\n  no such toolkit\n\n\n"
                          "-- Configuring incomplete, errors occurred!\n")
        << QStringLiteral("CMake Error at CMakeLists.txt:2 (message):\n  no such toolkit");
    // No blank line follows here. The next line is not indented and is no call stack heading, so
    // it ends the quote after one line.
    QTest::newRow("an error of no place")
        << QStringLiteral("CMake Error: The source directory \"/x\" does not exist.\n"
                          "Specify --help for usage, or press the help button on the CMake GUI.\n")
        << QStringLiteral("CMake Error: The source directory \"/x\" does not exist.");
    // A warning alone gives an empty text, by which a caller can tell that no error was found.
    QTest::newRow("no error") << QStringLiteral("CMake Warning:\n  Manually-specified variables\n")
                              << QString();
}

void FileApiTest::firstCMakeErrorIsQuotedWhole()
{
    QFETCH(QString, output);
    QFETCH(QString, quoted);
    QCOMPARE(FileApi::FirstCMakeError(output), quoted);
}

// Runs the tests with a QCoreApplication, so no display is needed. The .moc file included next
// holds the meta-object code of the class, which has to be compiled here because Q_OBJECT stands
// in a .cpp file.
QTEST_GUILESS_MAIN(FileApiTest)
#include "tst_fileapi.moc"
