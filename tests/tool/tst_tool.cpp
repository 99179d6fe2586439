/*
 * Starts the tessary command-line tool as a separate process and compares its exit status,
 * standard output and standard error with what a known set of resources must give. Some tests go
 * through RunTool or RunQuoted, which hand their arguments to RunTessary; others drive a QProcess
 * themselves, for instance to redirect a stream or to overlap several runs. Much of it rests on
 * one fixture bundle: from qrc:/main.qml the tool reaches four resources of 245 bytes and finds
 * two missing, so a change to the fixture moves numbers in many tests. No state is shared between
 * tests; those that write files do so in a QTemporaryDir of their own.
 */
#include "toolrun.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

// Adds no option of its own, so the tool searches in its default way, which also follows relative
// names such as "c.png" in QML. Tests of that behaviour must come through here or start the tool
// directly, not use RunQuoted.
Result RunTool(const QStringList& arguments, const QString& workingDirectory = QString(),
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    return RunTessary(arguments, workingDirectory, environment);
}

// The library's own gather of quoted "qrc:/" URLs, whose output stays as it always was.
Result RunQuoted(const QStringList& arguments, const QString& workingDirectory = QString(),
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    return RunTool(QStringList { QStringLiteral("--qrc-urls-only") } + arguments, workingDirectory,
        environment);
}

// Puts the fixture bundle ahead of the caller's arguments. Giving a bundle also changes what the
// tool can find: its built-in example qrc:/qml/main.qml loads without one and is gone with one, as
// two rows of exitStatus_data show.
QStringList WithBundle(QStringList arguments)
{
    return QStringList { QStringLiteral("--rcc"), QStringLiteral(BUNDLE_RCC) } + arguments;
}

// A file that cannot be opened gives a marker text rather than an empty array, so that a file the
// tool failed to write is not mistaken for one it wrote empty.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// A value that is absent or not an array turns into an empty list, so a missing JSON key shows up
// as a failed comparison and not as a crash.
QStringList Strings(const QJsonValue& array)
{
    return QVariant(array.toArray().toVariantList()).toStringList();
}

} // namespace

// Qt Test runs each private slot as a test and, where a slot of the same name with _data appended
// exists, calls that first and then runs the test once per row. The pair is matched by name, and
// QFETCH finds a column by its name and type, so both sides have to be renamed together.
class ToolTest : public QObject {
    Q_OBJECT

private slots:
    void treeShowsReferencesDepthFirst();
    void listGivesWhatWasStored_data();
    void listGivesWhatWasStored();
    void readsStandardInputOnce_data();
    void readsStandardInputOnce();
    void jsonGivesReferencesAndMissing();
    void dotRendersWithGraphviz();
    void dotClustersByFolder_data();
    void dotClustersByFolder();
    void exitStatus_data();
    void exitStatus();
    void qrcIsReadAsRccReadsIt_data();
    void qrcIsReadAsRccReadsIt();
    void readsCompressedBundles_data();
    void readsCompressedBundles();
    void refusesBundlesThatDoNotDecompress_data();
    void refusesBundlesThatDoNotDecompress();
    void diagnosticsGiveLineColumnAndCaseHint();
    void orphansAreTheUserBundlesUnreachedResources();
    void extractWritesUnderResourcePaths();
    void extractRefusesToLeaveItsFolder_data();
    void extractRefusesToLeaveItsFolder();
    void survivesHostileBundles();
    void namesFromTheInputCannotForgeOutput_data();
    void namesFromTheInputCannotForgeOutput();
    void nullListKeepsNamesAsTheyAre();
    void failedOutputIsNoSuccess_data();
    void failedOutputIsNoSuccess();
    void concurrentExtractsShareOneFolder();
    void failedExtractWriteIsNoSuccess();
};

// Compares the whole tree, which fixes the order of siblings, the sizes and the two ways a branch
// ends early: a missing target, and a resource already printed. lib/a.js and lib/b.js refer to
// each other, so the second lib/a.js must be marked and not followed again.
void ToolTest::treeShowsReferencesDepthFirst()
{
    const Result result = RunQuoted(WithBundle({ QStringLiteral("qrc:/main.qml") }));
    QCOMPARE(result.status, 0);
    const QString expected = QString::fromUtf8("qrc:/main.qml (156 B)\n"
                                               "├── qrc:/img/logo.png [missing]\n"
                                               "├── qrc:/lib/a.js (29 B)\n"
                                               "│   └── qrc:/lib/b.js (54 B)\n"
                                               "│       ├── qrc:/gone.qml [missing]\n"
                                               "│       └── qrc:/lib/a.js [shown above]\n"
                                               "└── qrc:/sub/inner.txt (6 B)\n");
    QCOMPARE(result.out, expected);
    // The sizes add up as 156 + 29 + 54 + 6 = 245 bytes, and lib/a.js counts once although two
    // files refer to it. The expected text stops before the end of the summary line, leaving what
    // follows unchecked.
    QVERIFY2(result.err.contains(QStringLiteral(
                 "tessary: 1 root, 4 resources, 245 B, 2 missing references to 2 files, ")),
        qPrintable(result.err));
}

void ToolTest::listGivesWhatWasStored_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("expected");

    const QString main = QStringLiteral("qrc:/main.qml");
    const QString a = QStringLiteral("qrc:/lib/a.js");
    const QString b = QStringLiteral("qrc:/lib/b.js");
    const QString inner = QStringLiteral("qrc:/sub/inner.txt");
    // In the storage's order, which is QString's.
    QTest::newRow("one root") << WithBundle({ main }) << QStringList { a, b, main, inner };
    // main.qml matches the filter and is searched; lib/a.js is loaded but not searched, so its
    // reference to lib/b.js is never seen and b is absent from the list.
    QTest::newRow("scan filter loads but does not search")
        << WithBundle({ QStringLiteral("--scan"), QStringLiteral("*.qml"), main })
        << QStringList { a, main, inner };
    // The pattern accepts single-quoted URLs alone, which loses sub/inner.txt, a resource the
    // default patterns do find from the same root.
    QTest::newRow("own pattern replaces the defaults")
        << WithBundle({ QStringLiteral("--pattern"), QStringLiteral("'(qrc:/[^']+)'"), main })
        << QStringList { a, b, main };
    // Each root is listed in the spelling it was given, and ':' sorts before 'q', which puts the
    // second root first.
    QTest::newRow("roots share one storage")
        << WithBundle({ inner, QStringLiteral(":/extra/orphan.txt") })
        << QStringList { QStringLiteral(":/extra/orphan.txt"), inner };
    // lib/b.js refers back to lib/a.js, so starting from b gives both; its other target,
    // qrc:/gone.qml, does not exist and is not listed.
    QTest::newRow("compiled from a .qrc") << QStringList { QStringLiteral("--qrc"),
        QStringLiteral(BUNDLE_QRC), QStringLiteral("qrc:/lib/b.js") }
                                          << QStringList { a, b };
    // The part after '=' is the folder the bundle's contents appear under. BUNDLE_RCC has to be a
    // macro that expands to a string literal, because the suffix is joined to it by literal
    // concatenation.
    QTest::newRow("bundle under a map root")
        << QStringList { QStringLiteral("--rcc"), QStringLiteral(BUNDLE_RCC "=/mapped"),
               QStringLiteral("qrc:/mapped/sub/inner.txt") }
        << QStringList { QStringLiteral("qrc:/mapped/sub/inner.txt") };
    QTest::newRow("map root written without its slash")
        << QStringList { QStringLiteral("--rcc"), QStringLiteral(BUNDLE_RCC "=mapped"),
               QStringLiteral("qrc:/mapped/sub/inner.txt") }
        << QStringList { QStringLiteral("qrc:/mapped/sub/inner.txt") };
}

void ToolTest::listGivesWhatWasStored()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, expected);
    const Result result
        = RunQuoted(arguments + QStringList { QStringLiteral("--format"), QStringLiteral("list") });
    QCOMPARE(result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts), expected);
    // The split above drops empty parts and so cannot tell whether the last line was ended; this
    // checks that it was.
    QVERIFY(result.out.endsWith(QLatin1Char('\n')));
}

void ToolTest::readsStandardInputOnce_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("input");

    const QString rcc = QStringLiteral("--rcc");
    const QString bundle = QStringLiteral(BUNDLE_RCC);
    QTest::newRow("--rcc -") << QStringList { rcc, QStringLiteral("-") } << bundle;
    QTest::newRow("--rcc /dev/stdin")
        << QStringList { rcc, QStringLiteral("/dev/stdin") } << bundle;

    // A .qrc read from standard input has no folder of its own, so its relative entries resolve
    // against the working folder, which the test sets to the one that holds BUNDLE_QRC.
    QTest::newRow("--qrc -, its files found from the working folder")
        << QStringList { QStringLiteral("--qrc"), QStringLiteral("-") }
        << QStringLiteral(BUNDLE_QRC);
}

// Needs a QProcess of its own to connect a file to the tool's standard input. The rows supply
// either the compiled bundle or the .qrc source, and both must lead from lib/b.js to the same two
// resources.
void ToolTest::readsStandardInputOnce()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, input);
    QProcess process;
    process.setWorkingDirectory(QFileInfo(QStringLiteral(BUNDLE_QRC)).path());
    process.setStandardInputFile(input);
    process.start(QStringLiteral(TESSARY_TOOL),
        arguments
            + QStringList { QStringLiteral("--format"), QStringLiteral("list"),
                QStringLiteral("qrc:/lib/b.js") });
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 0);
    // Each line is a path, a tab and the kinds of reference that reached it.
    QStringList paths;
    for (const QString& line : QString::fromUtf8(process.readAllStandardOutput())
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        paths.append(line.section(QLatin1Char('\t'), 0, 0));
    QCOMPARE(
        paths, QStringList({ QStringLiteral("qrc:/lib/a.js"), QStringLiteral("qrc:/lib/b.js") }));
}

// Adds a root that does not exist to one that does, to show that the report is still complete JSON
// when the run ends with status 1. Resources and missing references are gathered into maps, so
// their order in the arrays is not part of the check.
void ToolTest::jsonGivesReferencesAndMissing()
{
    const Result result = RunQuoted(WithBundle({ QStringLiteral("--format"), QStringLiteral("json"),
        QStringLiteral("qrc:/main.qml"), QStringLiteral("qrc:/absent.qml") }));
    QCOMPARE(result.status, 1);
    QJsonParseError error;
    const QJsonObject json = QJsonDocument::fromJson(result.out.toUtf8(), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);

    const QJsonArray roots = json.value(QStringLiteral("roots")).toArray();
    QCOMPARE(roots.size(), 2);
    QCOMPARE(roots.at(0)[QStringLiteral("loaded")].toBool(), true);
    QCOMPARE(roots.at(1)[QStringLiteral("path")].toString(), QStringLiteral("qrc:/absent.qml"));
    QCOMPARE(roots.at(1)[QStringLiteral("loaded")].toBool(), false);

    QMap<QString, QStringList> references;
    for (const QJsonValue& resource : json.value(QStringLiteral("resources")).toArray()) {
        references.insert(resource[QStringLiteral("path")].toString(),
            Strings(resource[QStringLiteral("references")]));
        // An absent key reads as false here, so this also fails if the field is dropped from the
        // report.
        QVERIFY(resource[QStringLiteral("searched")].toBool());
    }
    QCOMPARE(references.value(QStringLiteral("qrc:/main.qml")),
        QStringList({ QStringLiteral("qrc:/img/logo.png"), QStringLiteral("qrc:/lib/a.js"),
            QStringLiteral("qrc:/sub/inner.txt") }));
    QCOMPARE(references.value(QStringLiteral("qrc:/lib/b.js")),
        QStringList({ QStringLiteral("qrc:/gone.qml"), QStringLiteral("qrc:/lib/a.js") }));
    QCOMPARE(references.size(), 4);

    QMap<QString, QStringList> missing;
    for (const QJsonValue& entry : json.value(QStringLiteral("missing")).toArray())
        missing.insert(
            entry[QStringLiteral("reference")].toString(), Strings(entry[QStringLiteral("from")]));
    QMap<QString, QStringList> expectedMissing;
    // The absent root is reported as missing with nothing in "from", since it came from the
    // command line and no resource refers to it. It raises the count of missing references to
    // three, while the resources and bytes stay at 4 and 245.
    expectedMissing.insert(QStringLiteral("qrc:/absent.qml"), {});
    expectedMissing.insert(QStringLiteral("qrc:/gone.qml"), { QStringLiteral("qrc:/lib/b.js") });
    expectedMissing.insert(
        QStringLiteral("qrc:/img/logo.png"), { QStringLiteral("qrc:/main.qml") });
    QCOMPARE(missing, expectedMissing);

    const QJsonObject summary = json.value(QStringLiteral("summary")).toObject();
    QCOMPARE(summary[QStringLiteral("roots")].toInt(), 2);
    QCOMPARE(summary[QStringLiteral("resources")].toInt(), 4);
    QCOMPARE(summary[QStringLiteral("bytes")].toInt(), 245);
    QCOMPARE(summary[QStringLiteral("missing")].toInt(), 3);
}

// Checks the graph as text first and then lets Graphviz parse it. Where dot is not installed the
// test is reported as skipped, but the text checks above the skip have already run.
void ToolTest::dotRendersWithGraphviz()
{
    const Result result = RunQuoted(WithBundle({ QStringLiteral("--format"), QStringLiteral("dot"),
        QStringLiteral("--orphans"), QStringLiteral("qrc:/main.qml") }));
    QCOMPARE(result.status, 0);
    QVERIFY(result.out.startsWith(QStringLiteral("digraph ")));
    // One edge per reference: three from main.qml, one from lib/a.js and two from lib/b.js. The
    // edge from b back to a is among them, so a repeated target still gets its arrow.
    QCOMPARE(result.out.count(QStringLiteral(" -> ")), 6);
    QCOMPARE(result.out.count(QStringLiteral("color=red];")), 2 + 2);

    const QString dot = QStandardPaths::findExecutable(QStringLiteral("dot"));
    if (dot.isEmpty())
        QSKIP("Graphviz's dot is not installed");
    QProcess render;
    render.start(dot, { QStringLiteral("-Tsvg") });
    render.write(result.out.toUtf8());
    // dot reads its input to the end, so without closing the channel it would go on waiting and
    // the test would run into the timeout.
    render.closeWriteChannel();
    QVERIFY(render.waitForFinished(60000));
    QCOMPARE(render.exitCode(), 0);
    QVERIFY(render.readAllStandardOutput().contains("<svg"));
}

void ToolTest::dotClustersByFolder_data()
{
    QTest::addColumn<QString>("option");
    QTest::newRow("--dot-cluster") << QStringLiteral("--dot-cluster");
    QTest::newRow("--cluster, its older name") << QStringLiteral("--cluster");
}

// Both spellings of the option must give the same clusters. The missing qrc:/img/logo.png adds
// none for img/, since folders are counted from the resources that were reached.
void ToolTest::dotClustersByFolder()
{
    QFETCH(QString, option);
    const Result result = RunQuoted(WithBundle({ QStringLiteral("--format"), QStringLiteral("dot"),
        option, QStringLiteral("qrc:/main.qml") }));
    QCOMPARE(result.status, 0);
    // The resources reached lie in three folders: the top, lib/ and sub/.
    QCOMPARE(result.out.count(QStringLiteral("subgraph cluster_")), 3);
    QVERIFY(result.out.contains(QStringLiteral("label=\"qrc:/lib/\";")));
}

// Fixes the meaning of the three statuses: 0 for a run that did its work, 1 for a root that cannot
// be loaded or a --check that found something, 2 for arguments or input the tool cannot work with.
// Scripts depend on these, so a row should change only when the tool's contract does.
void ToolTest::exitStatus_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");

    const QString main = QStringLiteral("qrc:/main.qml");
    const QString check = QStringLiteral("--check");
    QTest::newRow("missing references, no check") << WithBundle({ main }) << 0;
    QTest::newRow("missing references, check") << WithBundle({ check, main }) << 1;
    QTest::newRow("nothing missing, check")
        << WithBundle({ check, QStringLiteral("qrc:/sub/inner.txt") }) << 0;
    // No --check is given here: a root that fails to load gives status 1 by itself, unlike a
    // missing reference found further down.
    QTest::newRow("root cannot be loaded")
        << WithBundle({ QStringLiteral("qrc:/absent.qml") }) << 1;
    QTest::newRow("built-in example") << QStringList { QStringLiteral("qrc:/qml/main.qml") } << 0;
    QTest::newRow("built-in example gone with a bundle of the user's")
        << WithBundle({ QStringLiteral("qrc:/qml/main.qml") }) << 1;
    QTest::newRow("no root") << WithBundle({}) << 2;
    QTest::newRow("unknown option") << WithBundle({ QStringLiteral("--frobnicate"), main }) << 2;
    QTest::newRow("unknown format") << WithBundle({ QStringLiteral("--format=xml"), main }) << 2;
    QTest::newRow("invalid pattern") << WithBundle({ QStringLiteral("--pattern=(qrc"), main }) << 2;
    // The expression itself is valid, but without a capturing group there is nothing to say which
    // part of a match is the reference.
    QTest::newRow("a pattern with no group")
        << WithBundle({ QStringLiteral("--pattern=qrc:/\\S+"), main }) << 2;
    QTest::newRow("invalid scan wildcard")
        << WithBundle({ QStringLiteral("--scan=[qrc:/*"), main }) << 2;
    QTest::newRow("unreadable rcc")
        << QStringList { QStringLiteral("--rcc"), QStringLiteral("/nonexistent.rcc"), main } << 2;
    QTest::newRow("not an rcc") << QStringList { QStringLiteral("--rcc"),
        QStringLiteral(BUNDLE_QRC), main }
                                << 2;
    QTest::newRow("qrc that is not well-formed")
        << QStringList { QStringLiteral("--qrc"), QStringLiteral(MALFORMED_QRC), main } << 2;
    // The device opens and reads without error but has no end, so the tool must give up at some
    // limit instead of reading until memory runs out. The config and .qrc rows ask the same of the
    // other inputs.
    QTest::newRow("a device as rcc, which never ends")
        << QStringList { QStringLiteral("--rcc"), QStringLiteral("/dev/zero"), main } << 2;
    QTest::newRow("a device as the config")
        << WithBundle({ QStringLiteral("--config"), QStringLiteral("/dev/zero"), main }) << 2;
    QTest::newRow("a device as qrc")
        << QStringList { QStringLiteral("--qrc"), QStringLiteral("/dev/zero"), main } << 2;
    // The four resources reachable from main.qml alone hold 245 bytes, more than the 200 allowed
    // here. In the next row main.qml with its 156 bytes exceeds the limit of 100 for a single
    // file.
    QTest::newRow("bundle past the total limit")
        << WithBundle({ QStringLiteral("--max-total-bytes=200"), main }) << 2;
    QTest::newRow("bundle with a file past the entry limit")
        << WithBundle({ QStringLiteral("--max-entry-bytes=100"), main }) << 2;
    QTest::newRow("bundle within raised limits") << WithBundle(
        { QStringLiteral("--max-entry-bytes=1MiB"), QStringLiteral("--max-total-bytes=2GiB"),
            QStringLiteral("--check"), QStringLiteral("qrc:/sub/inner.txt") })
                                                 << 0;
    QTest::newRow("limit that is not a size")
        << WithBundle({ QStringLiteral("--max-total-bytes=lots"), main }) << 2;
    // 99999999999 GiB is about 1.07e20 bytes, beyond the 9.2e18 that a signed 64-bit number can
    // hold. A product that wrapped round could pass for an ordinary limit, so it has to be
    // rejected.
    QTest::newRow("limit that overflows")
        << WithBundle({ QStringLiteral("--max-total-bytes=99999999999GiB"), main }) << 2;
    QTest::newRow("--null without the list format")
        << WithBundle({ QStringLiteral("--null"), main }) << 2;
    // Asking for help or the version needs no root, although a run without one otherwise ends with
    // status 2.
    QTest::newRow("help") << QStringList { QStringLiteral("--help") } << 0;
    QTest::newRow("version") << QStringList { QStringLiteral("--version") } << 0;
}

void ToolTest::exitStatus()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    const Result result = RunQuoted(arguments);
    QCOMPARE(result.status, status);
    // A run that could not start its work prints nothing on standard output, so a script reading
    // it never gets half a report, and explains itself in exactly one line with the tool's prefix.
    if (status == 2) {
        QCOMPARE(result.out, QString());
        QCOMPARE(result.err.count(QLatin1Char('\n')), 1);
        QVERIFY(result.err.startsWith(QStringLiteral("tessary: ")));
    }
}

void ToolTest::qrcIsReadAsRccReadsIt_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("messages");

    const QString check = QStringLiteral("--check");
    const QString main = QStringLiteral("qrc:/main.qml");
    const QString translated = QStringLiteral("qrc:/tr.qml");
    const QString absent
        = QStringLiteral("app.qrc:5:15: error: 'Absent.qml' is listed but not there");
    const QString notBuilt = QStringLiteral("app.qrc:6:15: note: 'app_de.qm' is not built yet");
    const QString outside = QStringLiteral("app.qrc:7:15: error: '../secret.txt' lies outside");
    QTest::newRow("gone past what rcc stops at")
        << QStringList { main } << 0 << QStringList { absent, notBuilt, outside };
    QTest::newRow("a reference to an absent entry fails the check")
        << QStringList { check, main } << 1
        << QStringList { QStringLiteral("main.qml:2:23: error: missing 'qrc:/Absent.qml'") };
    // tr.qml refers to nothing but app_de.qm, which earns just a note, so the failing status comes
    // from the entries of the .qrc and not from a reference.
    QTest::newRow("an absent entry fails the check that nothing else fails")
        << QStringList { check, translated } << 1 << QStringList { absent, notBuilt };
    QTest::newRow("not built yet fails a strict check")
        << QStringList { check, QStringLiteral("--strict"), translated } << 1 << QStringList();
    QTest::newRow("what lies outside is not read") << QStringList { QStringLiteral("--format"),
        QStringLiteral("list"), main } << 0 << QStringList { outside };
}

// Builds a small project with one problem per entry: a file that is not there, a translation not
// yet compiled and a path that leaves the project. It runs without --qrc-urls-only because the
// references are relative names, and from inside the project folder so that messages begin with
// plain "app.qrc".
void ToolTest::qrcIsReadAsRccReadsIt()
{
    QFETCH(QStringList, options);
    QFETCH(int, status);
    QFETCH(QStringList, messages);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString app = dir.filePath(QStringLiteral("app"));
    QVERIFY(QDir().mkpath(app));
    // The file outside the project really exists and is readable, so its absence from the results
    // can come only from the tool leaving it alone.
    QVERIFY(WriteFile(dir.filePath(QStringLiteral("secret.txt")), "secret"));
    QVERIFY(WriteFile(app + QStringLiteral("/app.qrc"),
        "<RCC>\n"
        "    <qresource prefix=\"/\">\n"
        "        <file>main.qml</file>\n"
        "        <file>tr.qml</file>\n"
        "        <file>Absent.qml</file>\n"
        "        <file>app_de.qm</file>\n"
        "        <file>../secret.txt</file>\n"
        "    </qresource>\n"
        "</RCC>\n"));
    QVERIFY(WriteFile(app + QStringLiteral("/tr.qml"), "Item { property url t: \"app_de.qm\" }\n"));
    QVERIFY(WriteFile(app + QStringLiteral("/main.qml"),
        "Item {\n    Loader { source: \"Absent.qml\" }\n"
        "    property url s: \"../secret.txt\"\n}\n"));
    QProcess process;
    process.setWorkingDirectory(app);
    process.start(QStringLiteral(TESSARY_TOOL),
        QStringList { QStringLiteral("--qrc"), QStringLiteral("app.qrc") } + options);
    QVERIFY(process.waitForFinished(60000));
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QCOMPARE(process.exitCode(), status);
    for (const QString& message : messages)
        QVERIFY2(err.contains(message), qPrintable(err));
    // Covers the one row with the list format, where neither the path nor the contents of
    // secret.txt may reach the output.
    if (options.contains(QStringLiteral("list")))
        QVERIFY2(!out.contains(QStringLiteral("secret")), qPrintable(out));
}

void ToolTest::readsCompressedBundles_data()
{
    QTest::addColumn<QString>("bundle");
    QTest::newRow("zlib") << QStringLiteral(BUNDLE_RCC_DIR "/toolbundle-zlib.rcc");
    QTest::newRow("zstd") << QStringLiteral(BUNDLE_RCC_DIR "/toolbundle-zstd.rcc");
}

// Runs the same query on the plain and the compressed bundle and requires equal reports once the
// running time and the stored sizes are set aside.
void ToolTest::readsCompressedBundles()
{
    QFETCH(QString, bundle);
    const QStringList arguments { QStringLiteral("--format"), QStringLiteral("json"),
        QStringLiteral("--orphans"), QStringLiteral("qrc:/main.qml") };
    const Result plain = RunQuoted(WithBundle(arguments));
    const Result compressed
        = RunQuoted(QStringList { QStringLiteral("--rcc"), bundle } + arguments);
    QCOMPARE(compressed.status, plain.status);
    // What the bundles store differs; what they hold does not.
    QHash<QString, qint64> stored;
    // Removes what may differ between two runs and returns the rest for comparison. As a side
    // effect it moves each storedSize into stored, overwriting the values of the previous call, so
    // the checks on stored must stand between the right calls.
    const auto withoutTime = [&stored](const QString& json) {
        QJsonObject document = QJsonDocument::fromJson(json.toUtf8()).object();
        QJsonObject summary = document.value(QStringLiteral("summary")).toObject();
        summary.remove(QStringLiteral("milliseconds"));
        document.insert(QStringLiteral("summary"), summary);
        QJsonArray resources;
        for (const QJsonValue& value : document.value(QStringLiteral("resources")).toArray()) {
            QJsonObject resource = value.toObject();
            // A resource without a storedSize is recorded as -1, which the check for a size above
            // zero then catches.
            stored.insert(resource.value(QStringLiteral("path")).toString(),
                qint64(resource.take(QStringLiteral("storedSize")).toDouble(-1)));
            resources.append(resource);
        }
        document.insert(QStringLiteral("resources"), resources);
        return document;
    };
    const QJsonObject compressedJson = withoutTime(compressed.out);
    // At this point stored holds the sizes from the compressed bundle: more than nothing, and less
    // than the 156 bytes main.qml has unpacked. The plain report is converted in the comparison
    // below, after which the same key must give 156.
    QVERIFY(stored.value(QStringLiteral("qrc:/main.qml")) > 0);
    QVERIFY(stored.value(QStringLiteral("qrc:/main.qml")) < 156);
    QCOMPARE(compressedJson, withoutTime(plain.out));
    QCOMPARE(stored.value(QStringLiteral("qrc:/main.qml")), 156);
    // Output that fails to parse becomes an empty document, and two of those would compare equal;
    // asking for more than one resource rules that out.
    QVERIFY(withoutTime(plain.out).value(QStringLiteral("resources")).toArray().size() > 1);
}

void ToolTest::refusesBundlesThatDoNotDecompress_data()
{
    QTest::addColumn<QString>("algorithm");
    // What every compressed entry begins with: the header of zlib at its default level, and
    // the magic number that opens every zstd frame.
    QTest::addColumn<QByteArray>("opening");
    QTest::newRow("zlib") << QStringLiteral("zlib") << QByteArray("\x78\x9c");
    QTest::newRow("zstd") << QStringLiteral("zstd") << QByteArray("\x28\xb5\x2f\xfd");
}

// Damages the compressed data while leaving the bundle's structure whole, so that the error has to
// come from decompression and not from reading the tables around it.
void ToolTest::refusesBundlesThatDoNotDecompress()
{
    QFETCH(QString, algorithm);
    QFETCH(QByteArray, opening);
    QByteArray bytes = ReadFile(
        QStringLiteral(BUNDLE_RCC_DIR "/toolbundle-") + algorithm + QStringLiteral(".rcc"));
    // Makes sure there is something to damage. If the fixture were built without compression, the
    // replacement would change nothing and the failure below would be hard to explain.
    QVERIFY(bytes.contains(opening));
    // Writes exactly as many zero bytes as it removes, two for zlib and four for zstd. A different
    // length would shift what follows and break the offsets stored in the bundle.
    bytes.replace(opening, QByteArray(opening.size(), '\0'));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString corrupt = dir.filePath(QStringLiteral("corrupt.rcc"));
    QVERIFY(WriteFile(corrupt, bytes));

    const Result result
        = RunQuoted({ QStringLiteral("--rcc"), corrupt, QStringLiteral("qrc:/main.qml") });
    QCOMPARE(result.status, 2);
    QCOMPARE(result.out, QString());
    QVERIFY2(
        result.err.startsWith(QStringLiteral("tessary: ") + corrupt + QStringLiteral(": node "))
            && result.err.contains(QStringLiteral(": the ") + algorithm + QStringLiteral(" data ")),
        qPrintable(result.err));
    QCOMPARE(result.err.count(QLatin1Char('\n')), 1);
}

// The lines are compared whole, in the path:line:column form that editors and build tools can jump
// to. The hint appears because the bundle has img/Logo.png, which differs from the missing name
// just in the case of one letter.
void ToolTest::diagnosticsGiveLineColumnAndCaseHint()
{
    const Result result = RunQuoted(WithBundle({ QStringLiteral("qrc:/main.qml") }));
    const QStringList lines = result.err.split(QLatin1Char('\n'));
    QVERIFY2(lines.contains(QStringLiteral(
                 "qrc:/main.qml:3:25: error: missing 'qrc:/img/logo.png' (qrc-url)")),
        qPrintable(result.err));
    QVERIFY2(lines.contains(
                 QStringLiteral("qrc:/main.qml:3:25: note: did you mean 'qrc:/img/Logo.png'?")),
        qPrintable(result.err));
    QVERIFY2(lines.contains(QStringLiteral("qrc:/lib/b.js:2:13: error: missing 'qrc:/gone.qml' "
                                           "(qrc-url)")),
        qPrintable(result.err));
}

// Unused resources depend on the roots. From main.qml two of the bundle's six resources stay
// unreached; from lib/a.js, which leads only to lib/b.js, it is 6 - 2 = 4, main.qml itself among
// them.
void ToolTest::orphansAreTheUserBundlesUnreachedResources()
{
    const Result result = RunQuoted(WithBundle({ QStringLiteral("--orphans"),
        QStringLiteral("--format"), QStringLiteral("json"), QStringLiteral("qrc:/main.qml") }));
    const QJsonArray orphans
        = QJsonDocument::fromJson(result.out.toUtf8())[QStringLiteral("orphans")].toArray();
    QCOMPARE(orphans.toVariantList(),
        QVariantList(
            { QStringLiteral("qrc:/extra/orphan.txt"), QStringLiteral("qrc:/img/Logo.png") }));

    const Result tree
        = RunQuoted(WithBundle({ QStringLiteral("--orphans"), QStringLiteral("qrc:/lib/a.js") }));
    QVERIFY2(tree.out.endsWith(
                 QStringLiteral("\nUnused (4):\n  qrc:/extra/orphan.txt\n  qrc:/img/Logo.png\n"
                                "  qrc:/main.qml\n  qrc:/sub/inner.txt\n")),
        qPrintable(tree.out));
}

// Extracts into a folder that already has one of the files, first without and then with --force.
// The written files are compared with the sources in BUNDLE_DIR, so those must be the very files
// the bundle was made from.
void ToolTest::extractWritesUnderResourcePaths()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString out = dir.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(out + QStringLiteral("/lib")));
    QVERIFY(WriteFile(out + QStringLiteral("/lib/a.js"), "kept"));

    // sub/inner.txt is reached twice, as a ":/" root and through main.qml as a "qrc:/" URL. Both
    // spellings lead to the same file in the output folder.
    const QStringList arguments = WithBundle({ QStringLiteral("--extract"), out,
        QStringLiteral("qrc:/main.qml"), QStringLiteral(":/sub/inner.txt") });
    Result result = RunQuoted(arguments);
    QCOMPARE(result.status, 0);
    QCOMPARE(ReadFile(out + QStringLiteral("/main.qml")),
        ReadFile(QStringLiteral(BUNDLE_DIR "/main.qml")));
    QCOMPARE(ReadFile(out + QStringLiteral("/lib/b.js")),
        ReadFile(QStringLiteral(BUNDLE_DIR "/lib/b.js")));
    QCOMPARE(ReadFile(out + QStringLiteral("/sub/inner.txt")), QByteArray("inner\n"));
    QCOMPARE(ReadFile(out + QStringLiteral("/lib/a.js")), QByteArray("kept"));
    QVERIFY2(
        result.err.contains(QStringLiteral("kept existing ") + out + QStringLiteral("/lib/a.js")),
        qPrintable(result.err));
    // The three are main.qml, lib/b.js and sub/inner.txt: lib/a.js was kept and does not count,
    // and inner.txt counts once. Keeping a file is reported but is no failure, so the status above
    // is 0.
    QVERIFY2(result.err.contains(QStringLiteral("extracted 3 files")), qPrintable(result.err));

    result = RunQuoted(QStringList { QStringLiteral("--force") } + arguments);
    QCOMPARE(result.status, 0);
    QCOMPARE(ReadFile(out + QStringLiteral("/lib/a.js")),
        ReadFile(QStringLiteral(BUNDLE_DIR "/lib/a.js")));
}

void ToolTest::extractRefusesToLeaveItsFolder_data()
{
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("linkToFolder");

    QTest::newRow("relative path with ..")
        << QStringLiteral("../outside/secret.txt") << QString() << false;
    // TMP is a placeholder that the test replaces with its temporary folder, whose path is not
    // known yet when the rows are made.
    QTest::newRow("absolute path")
        << QStringLiteral("TMP/outside/secret.txt") << QString() << false;
    // This path would resolve to lib/a.js, inside the output folder, and is still refused: a ".."
    // in the name is enough.
    QTest::newRow("qrc URL with ..")
        << QStringLiteral("qrc:/sub/../lib/a.js") << QString() << false;
    QTest::newRow("folder link leading out")
        << QStringLiteral("qrc:/sub/inner.txt") << QStringLiteral("sub") << true;
    QTest::newRow("file link leading out")
        << QStringLiteral("qrc:/sub/inner.txt") << QStringLiteral("sub/inner.txt") << false;
}

// Sets up two sibling folders, outside with a file to protect and work with the output folder in
// it, and runs the tool from work. There "../outside/secret.txt" names the protected file. Each
// row must be refused without a trace in outside, while a second, harmless root is still
// extracted.
void ToolTest::extractRefusesToLeaveItsFolder()
{
    QFETCH(QString, root);
    QFETCH(QString, link);
    QFETCH(bool, linkToFolder);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString outside = dir.filePath(QStringLiteral("outside"));
    const QString secret = outside + QStringLiteral("/secret.txt");
    const QString work = dir.filePath(QStringLiteral("work"));
    const QString out = work + QStringLiteral("/out");
    QVERIFY(QDir().mkpath(outside) && QDir().mkpath(out + QStringLiteral("/sub")));
    QVERIFY(WriteFile(secret, "secret"));
    if (!link.isEmpty()) {
        const QString linkPath = out + QLatin1Char('/') + link;
        // For the folder link this clears the empty sub made above, so that the link can take its
        // name. For the file link nothing of that name exists yet, the call fails without effect,
        // and sub stays as the link's parent.
        QDir(out).rmdir(link);
        QVERIFY(QFile::link(linkToFolder ? outside : secret, linkPath));
    }

    const QStringList before = QDir(outside).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
    // With --force an existing target is no reason to hold back, so what stops the write must be
    // the check on where it leads and not the rule that keeps existing files.
    const Result result
        = RunQuoted(WithBundle({ QStringLiteral("--force"), QStringLiteral("--extract"), out,
                        QString(root).replace(QStringLiteral("TMP"), dir.path()),
                        QStringLiteral("qrc:/lib/b.js") }),
            work);
    QCOMPARE(result.status, 1);
    QVERIFY2(result.err.contains(QStringLiteral("refused to extract")), qPrintable(result.err));
    // The listing catches a file added or removed, and the contents compared next catch one
    // overwritten in place, which the listing cannot show.
    QCOMPARE(QDir(outside).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), before);
    QCOMPARE(ReadFile(secret), QByteArray("secret"));
    // What is safe to write is still written.
    QCOMPARE(ReadFile(out + QStringLiteral("/lib/b.js")),
        ReadFile(QStringLiteral(BUNDLE_DIR "/lib/b.js")));
}

// Feeds the tool input that is large and awkward at once: 100000 missing references in one file, a
// chain of 2000 files that closes into a loop, names with "..", and a NUL in the middle of a file.
// Each output format has to finish, and extraction must stay within its folder.
void ToolTest::survivesHostileBundles()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    constexpr int references = 100000;
    constexpr int chain = 2000;
    QByteArray many;
    for (int i = 0; i < references; ++i)
        many += "'qrc:/many/r" + QByteArray::number(i) + ".qml' ";
    QVERIFY(WriteFile(dir.filePath(QStringLiteral("many.qml")), many));
    QVERIFY(WriteFile(dir.filePath(QStringLiteral("b.txt")), "b"));
    static const char rootText[]
        = "'qrc:/many.qml' 'qrc:/c0.qml' 'qrc:/x/../b.txt' "
          "\"qrc:/../../etc/passwd\" \"/etc/passwd\" 'qrc:/before'\0'qrc:/after'";
    // The length is given because the text has a NUL inside and would otherwise end there; the 1
    // taken off is the terminator the compiler adds.
    QVERIFY(WriteFile(
        dir.filePath(QStringLiteral("root.qml")), QByteArray(rootText, sizeof rootText - 1)));
    QByteArray qrc = "<RCC><qresource "
                     "prefix=\"/\"><file>root.qml</file><file>many.qml</file><file>b.txt</file>";
    for (int i = 0; i < chain; ++i) {
        const QByteArray name = "c" + QByteArray::number(i) + ".qml";
        // Each file refers to the next and the remainder brings the last, c1999.qml, back to
        // c0.qml. A walk that recursed per file would go 2000 deep, and one that did not remember
        // its path would not end.
        QVERIFY(WriteFile(dir.filePath(QString::fromLatin1(name)),
            "'qrc:/c" + QByteArray::number((i + 1) % chain) + ".qml'"));
        qrc += "<file>" + name + "</file>";
    }
    QVERIFY(WriteFile(dir.filePath(QStringLiteral("hostile.qrc")), qrc + "</qresource></RCC>"));
    const QStringList bundle { QStringLiteral("--qrc"),
        dir.filePath(QStringLiteral("hostile.qrc")) };
    const QString root = QStringLiteral("qrc:/root.qml");

    for (const char* format : { "tree", "list", "dot" }) {
        const Result result = RunQuoted(
            bundle + QStringList { QStringLiteral("--format"), QLatin1String(format), root });
        QVERIFY2(result.status == 0, format);
        QVERIFY2(result.out.count(QLatin1Char('\n')) >= chain, format);
    }
    const Result json = RunQuoted(
        bundle + QStringList { QStringLiteral("--check"), QStringLiteral("--format=json"), root });
    QCOMPARE(json.status, 1);
    const QJsonObject document = QJsonDocument::fromJson(json.out.toUtf8()).object();
    // The three besides the chain are root.qml, many.qml and b.txt, which is reached as
    // qrc:/x/../b.txt. The two missing references beyond the 100000 of many.qml come from
    // root.qml.
    QCOMPARE(document[QStringLiteral("resources")].toArray().size(), 3 + chain);
    QCOMPARE(document[QStringLiteral("missing")].toArray().size(), references + 2);
    // Standard error is cut short with a count of the rest, while the JSON report above still
    // carries the full number.
    QVERIFY(json.err.contains(QStringLiteral(" more findings not shown: ")));

    const QString out = dir.filePath(QStringLiteral("out"));
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const Result extract
        = RunQuoted(bundle + QStringList { QStringLiteral("--extract"), out, root });
    QCOMPARE(extract.status, 1);
    QVERIFY(extract.err.contains(QStringLiteral("refused to extract 'qrc:/x/../b.txt'")));
    // One fewer than the resources loaded: b.txt could be read under its name with "..", but is
    // not written under it.
    QCOMPARE(QDir(out).entryList(QDir::Files).size(), 2 + chain);
    QStringList after = before;
    after << QStringLiteral("out");
    // QDir sorts without regard to case and QStringList::sort() by character code. The two agree
    // here because the names are all lower case, which a file added to this test has to respect.
    after.sort();
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), after);
}

void ToolTest::namesFromTheInputCannotForgeOutput_data()
{
    QTest::addColumn<QStringList>("mode");
    QTest::newRow("QML-aware") << QStringList();
    QTest::newRow("quoted qrc: URLs") << QStringList { QStringLiteral("--qrc-urls-only") };
}

// The input names contain line breaks, a terminal escape, the Unicode line separator U+2028 and a
// tab. Printed as they are, they could start a line of their own or change the terminal's colours,
// so both output streams are searched for them in three formats and both modes.
void ToolTest::namesFromTheInputCannotForgeOutput()
{
    QFETCH(QStringList, mode);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString root = dir.filePath(QStringLiteral("root.txt"));
    QVERIFY(WriteFile(root,
        "'qrc:/a\nb.png' 'qrc:/esc\x1b[31mred.png' 'qrc:/line\n::error file=x::.png' "
        "'qrc:/sep\xe2\x80\xa8.png' \"qrc:/tab\tnul.png\""));
    for (const QString& format :
        { QStringLiteral("tree"), QStringLiteral("list"), QStringLiteral("dot") }) {
        const Result result
            = RunTool(WithBundle(mode + QStringList { QStringLiteral("--format"), format, root }));
        QCOMPARE(result.status, 0);
        for (const QString& output : { result.out, result.err }) {
            // The tab is looked for inside the name and not anywhere in the output, because the
            // list format itself puts a tab between a path and the kinds of reference.
            QVERIFY2(!output.contains(QChar(0x1b)) && !output.contains(QChar(0x2028))
                    && !output.contains(QStringLiteral("tab\tnul")),
                qPrintable(output));
            // Some build services take a log line that starts with "::" as a command, which is
            // what the third name in the input tries to produce.
            for (const QString& line : output.split(QLatin1Char('\n')))
                QVERIFY2(!line.startsWith(QLatin1String("::")), qPrintable(line));
        }
        // The name has to remain recognisable, with its escape character spelled out; leaving the
        // finding out would pass the checks above but fail here.
        QVERIFY2(
            result.err.contains(QStringLiteral("esc\\x1b[31mred.png")), qPrintable(result.err));
    }
}

// With NUL as the separator a newline or tab in a name is no longer ambiguous, so names must come
// out byte for byte and without the column of reference kinds. The output is read as raw bytes for
// that reason.
void ToolTest::nullListKeepsNamesAsTheyAre()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(WriteFile(dir.filePath(QStringLiteral("a\nb.qml")), "Item { source: \"c\td.png\" }"));
    QVERIFY(WriteFile(dir.filePath(QStringLiteral("c\td.png")), "png"));
    QProcess process;
    process.start(QStringLiteral(TESSARY_TOOL),
        { QStringLiteral("--dir"), dir.path(), QStringLiteral("--format"), QStringLiteral("list"),
            QStringLiteral("-0"), QStringLiteral("qrc:/a\nb.qml") });
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 0);
    // Each entry is 12 bytes and its NUL, so two make 26. The length must be spelled out, as the
    // array would otherwise end at the first NUL.
    QCOMPARE(process.readAllStandardOutput(), QByteArray("qrc:/a\nb.qml\0qrc:/c\td.png\0", 26));
}

void ToolTest::failedOutputIsNoSuccess_data()
{
    // The JSON report reaches the output by another way than the text stream's.
    QTest::addColumn<QStringList>("format");
    QTest::newRow("tree") << QStringList();
    QTest::newRow("json") << QStringList { QStringLiteral("--format"), QStringLiteral("json") };
}

void ToolTest::failedOutputIsNoSuccess()
{
    QFETCH(QStringList, format);
    QProcess process;
    // /dev/full can be opened but refuses writes for lack of space. With buffered output that may
    // show only at the last flush, so the tool has to check after flushing before it reports
    // success.
    process.setStandardOutputFile(QStringLiteral("/dev/full"));
    process.start(QStringLiteral(TESSARY_TOOL),
        WithBundle(format + QStringList { QStringLiteral("qrc:/main.qml") }));
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 2);
    QVERIFY(QString::fromUtf8(process.readAllStandardError())
                .contains(QStringLiteral("tessary: cannot write the output: ")));
}

// Four runs write the same files to a folder that none of them finds ready at the start. Each must
// end with status 0, whether it wrote a file or found it already there.
void ToolTest::concurrentExtractsShareOneFolder()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString out = dir.filePath(QStringLiteral("out"));
    // A QProcess can be neither copied nor moved, hence the pointers. They also end what is still
    // running if a check returns early, since destroying a QProcess kills its process.
    std::vector<std::unique_ptr<QProcess>> runs;
    for (int i = 0; i < 4; ++i) {
        runs.push_back(std::make_unique<QProcess>());
        runs.back()->start(QStringLiteral(TESSARY_TOOL),
            WithBundle({ QStringLiteral("--qrc-urls-only"), QStringLiteral("--extract"), out,
                QStringLiteral("qrc:/main.qml") }));
    }
    // A loop of its own, after all four have been started; waiting in the loop above would run
    // them one after another and test nothing.
    for (const auto& run : runs) {
        QVERIFY(run->waitForFinished(60000));
        QCOMPARE(run->exitCode(), 0);
    }
    QCOMPARE(ReadFile(out + QStringLiteral("/lib/b.js")),
        ReadFile(QStringLiteral(BUNDLE_DIR "/lib/b.js")));
    QStringList files;
    // Hidden files are included so that a temporary file left behind by one of the runs would show
    // up in the comparison. The iterator promises no order, so the names are sorted first.
    QDirIterator it(out, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next().mid(out.size() + 1));
    files.sort();
    QCOMPARE(files,
        QStringList({ QStringLiteral("lib/a.js"), QStringLiteral("lib/b.js"),
            QStringLiteral("main.qml"), QStringLiteral("sub/inner.txt") }));
}

void ToolTest::failedExtractWriteIsNoSuccess()
{
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("bash"));
    if (shell.isEmpty())
        QSKIP("bash is not installed");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(WriteFile(dir.filePath(QStringLiteral("big.txt")), QByteArray(64 * 1024, 'x')));
    // A file size limit stands in for a full disk; with its signal ignored, the write fails.
    QProcess process;
    process.setWorkingDirectory(dir.path());
    // bash takes the first argument after the script as $0, so the tool's path needs no quoting
    // within it. Ignored signals and limits survive exec, and the exit code is then the tool's
    // own. bash counts this limit in units of 1024 bytes, so writing stops at 16 KiB of a 64 KiB
    // file.
    process.start(shell,
        { QStringLiteral("-c"),
            QStringLiteral(
                "trap '' XFSZ; ulimit -f 16; exec \"$0\" --qrc-urls-only --extract out big.txt"),
            QStringLiteral(TESSARY_TOOL) });
    QVERIFY(process.waitForFinished(60000));
    const QString err = QString::fromUtf8(process.readAllStandardError());
    // The message says "refused to extract", as for a path that leads out of the folder, but the
    // status is 2 where that case gives 1: the output could not be written at all.
    QCOMPARE(process.exitCode(), 2);
    QVERIFY2(err.contains(QStringLiteral("tessary: refused to extract 'big.txt': cannot write '")),
        qPrintable(err));
}

// Supplies a main() with a QCoreApplication and no GUI, so no display is needed. The .moc include
// below it is required because the class with Q_OBJECT is defined in a .cpp file, and it must come
// after that class.
QTEST_GUILESS_MAIN(ToolTest)
#include "tst_tool.moc"
