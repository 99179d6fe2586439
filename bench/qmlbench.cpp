// Measures the tool's QML-aware gather of generated applications beside its floor, and the QML
// scanner on one large document, in one run on the same data, and prints the ratios that carry
// over from machine to machine. With --write-app it only writes an application to disk, so that
// the whole tool can be timed from outside on it.

#include "baselines.h"
#include "bigbundles.h"
#include "qmlapp.h"
#include "report.h"

#include "gather/catalog.h"
#include "gather/qmlwalk.h"
#include "gather/scan/qml.h"

#include <tessary/factory.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QResource>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <utility>

using namespace Orvanta::Tessary;

namespace {

// About one file in 5.5 is QML in the applications measured here; the rest are images, scripts
// and data.
constexpr double filesPerQml = 5.5;

[[noreturn]] void Fail(const QString& message)
{
    std::fprintf(stderr, "bench: %s\n", qPrintable(message));
    std::exit(2);
}

/** A generated application compiled by rcc into a binary bundle, in a folder of its own. */
class CompiledApp {
public:
    explicit CompiledApp(int files)
        : app(WriteQmlApp(dir.path(), files, int(files / filesPerQml)))
        , rccFile(dir.filePath(QStringLiteral("app.rcc")))
    {
        // Uncompressed, as the tool compiles a .qrc itself and as the library's main figures are.
        QProcess rcc;
        rcc.start(QStringLiteral(TESSARY_RCC_PATH),
            { QStringLiteral("--no-compress"), QStringLiteral("-binary"), app.qrcFile,
                QStringLiteral("-o"), rccFile });
        if (!rcc.waitForFinished(-1) || rcc.exitCode() != 0)
            Fail(QStringLiteral("rcc failed: %1")
                     .arg(QString::fromLocal8Bit(rcc.readAllStandardError())));
    }

    /** Registers the bundle while it lives, so that each measurement sees only its own. */
    class Registration {
    public:
        explicit Registration(const CompiledApp& compiled)
            : rccFile(compiled.rccFile)
        {
            if (!QResource::registerResource(rccFile))
                Fail(QStringLiteral("cannot register %1").arg(rccFile));
        }
        ~Registration() { QResource::unregisterResource(rccFile); }
        Registration(const Registration&) = delete;
        Registration& operator=(const Registration&) = delete;

    private:
        const QString rccFile;
    };

    QTemporaryDir dir;
    const QmlApp app;
    const QString rccFile;
};

// What the tool does between registering the bundles and writing its report.
Tool::Graph Walk(const QmlApp& app)
{
    const Tool::Catalog catalog(app.resources);
    Tool::QmlWalkSettings settings;
    settings.roots = QStringList { app.root };
    const Factory factory;
    const auto storage = factory.CreateStorage();
    return Tool::WalkQml(
        settings, catalog, *factory.CreateLoader(), *storage, *factory.CreateFinder());
}

// A generator that misses its mark would make every figure measure something else.
void Check(const CompiledApp& compiled)
{
    const CompiledApp::Registration registration(compiled);
    const Tool::Graph graph = Walk(compiled.app);
    const QStringList missing = graph.missing.keys();
    if (graph.resources.size() != compiled.app.resources.size() || missing != compiled.app.missing)
        Fail(QStringLiteral("the walk of %1 files reached %2, with %3 missing ('%4') where %5 "
                            "were meant ('%6')")
                 .arg(compiled.app.resources.size())
                 .arg(graph.resources.size())
                 .arg(missing.size())
                 .arg(missing.join(QStringLiteral("', '")))
                 .arg(compiled.app.missing.size())
                 .arg(compiled.app.missing.join(QStringLiteral("', '"))));
}

void RegisterApp(const std::string& name, const CompiledApp& compiled)
{
    benchmark::RegisterBenchmark(("qml-gather/" + name).c_str(),
        [&compiled](benchmark::State& state) {
            const CompiledApp::Registration registration(compiled);
            for (auto _ : state)
                benchmark::DoNotOptimize(Walk(compiled.app).resources.size());
            state.counters["files"] = double(compiled.app.resources.size());
        })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("qml-floor/" + name).c_str(),
        [&compiled](benchmark::State& state) {
            const CompiledApp::Registration registration(compiled);
            for (auto _ : state) {
                QVector<QByteArray> kept;
                kept.reserve(compiled.app.resources.size());
                benchmark::DoNotOptimize(Baseline::ReadAndKeep(compiled.app.resources, kept));
            }
        })
        ->Unit(benchmark::kMillisecond);
}

void RegisterScan(const std::string& name, const QString& text)
{
    benchmark::RegisterBenchmark(("scan-qml/" + name).c_str(), [&text](benchmark::State& state) {
        qsizetype references = 0;
        for (auto _ : state)
            benchmark::DoNotOptimize(references = Tool::Scan::ScanQml(text).size());
        state.SetBytesProcessed(state.iterations() * text.size());
        state.counters["references"] = double(references);
    })->Unit(benchmark::kMillisecond);
}

double PerUnit(const std::map<std::string, double>& m, const char* name, double units)
{
    return m.at(name) / units;
}

void PrintTable(const BestCollector& collector)
{
    const auto& m = collector.best;
    PrintHeader();
    if (collector.Has({ "qml-gather/10000", "qml-floor/10000" })) {
        const double ratio = m.at("qml-gather/10000") / m.at("qml-floor/10000");
        PrintRow("7. QML app, 10,000 files", "QML-aware gather time / floor time", ratio, "<= 2.00",
            ratio <= 2);
    }
    const std::pair<const char*, const char*> otherSizes[]
        = { { "2000", "   at 2,000 files" }, { "40000", "   at 40,000 files" } };
    for (const auto& [files, goal] : otherSizes) {
        const std::string gather = std::string("qml-gather/") + files;
        const std::string floor = std::string("qml-floor/") + files;
        if (collector.Has({ gather.c_str(), floor.c_str() }))
            PrintRow(
                goal, "QML-aware gather time / floor time", m.at(gather) / m.at(floor), "", true);
    }
    if (collector.Has({ "qml-gather/2000", "qml-gather/40000" })) {
        const double scaling
            = PerUnit(m, "qml-gather/40000", 40000) / PerUnit(m, "qml-gather/2000", 2000);
        PrintRow("8. QML scaling, 2,000 to 40,000", "time per file at 40,000 / at 2,000", scaling,
            "<= 1.15", scaling <= 1.15);
    }
    if (collector.Has({ "qml-floor/2000", "qml-floor/40000" })) {
        const double scaling
            = PerUnit(m, "qml-floor/40000", 40000) / PerUnit(m, "qml-floor/2000", 2000);
        PrintRow("   the floor itself", "time per file at 40,000 / at 2,000", scaling, "", true);
    }
    if (collector.Has({ "scan-qml/10MB", "scan-qml/100MB" })) {
        const double linearity
            = PerUnit(m, "scan-qml/100MB", 100) / PerUnit(m, "scan-qml/10MB", 10);
        PrintRow("9. one 100 MB QML file, scanned", "scan time per byte at 100 MB / at 10 MB",
            linearity, "<= 1.30", linearity <= 1.3);
    }
}

// The files on disk, relative to the application's folder: "app/main.qml".
QStringList DiskFiles(const QmlApp& app, bool qmlOnly)
{
    QStringList files;
    for (const QString& resource : app.resources) {
        if (!qmlOnly || resource.endsWith(QLatin1String(".qml")))
            files.append(resource.mid(2));
    }
    return files;
}

void PrintNotes(const CompiledApp& main, const BestCollector& collector)
{
    std::printf(
        "\nqml app of 10,000 files: %lld of them QML, %.1f MiB, every file reached from the "
        "root, %lld missing as generated\n",
        static_cast<long long>(DiskFiles(main.app, true).size()), double(main.app.bytes) / 1048576,
        static_cast<long long>(main.app.missing.size()));
    if (collector.Has({ "scan-qml/100MB" }))
        std::printf(
            "scan: %.1f MB/s on the 100 MB QML file\n", 100 / collector.best.at("scan-qml/100MB"));
}

// Writes an application and its .qrc, with lists of its files and of its QML files, one a line
// and relative to DIR, for timing other programs on the same files; prints its root.
int WriteAppOnly(const QCoreApplication& application)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes a generated QML application."));
    const QCommandLineOption folder(
        QStringLiteral("write-app"), QStringLiteral("Where to write it."), QStringLiteral("DIR"));
    const QCommandLineOption files(QStringLiteral("files"),
        QStringLiteral("How many bundled files."), QStringLiteral("N"), QStringLiteral("6600"));
    const QCommandLineOption qml(QStringLiteral("qml"), QStringLiteral("How many of them are QML."),
        QStringLiteral("N"), QStringLiteral("1200"));
    parser.addOptions({ folder, files, qml });
    parser.addHelpOption();
    parser.process(application);
    bool filesValid = false;
    bool qmlValid = false;
    const int fileCount = parser.value(files).toInt(&filesValid);
    const int qmlCount = parser.value(qml).toInt(&qmlValid);
    if (!filesValid || !qmlValid)
        Fail(QStringLiteral("--files and --qml take numbers"));
    const QmlApp app = WriteQmlApp(parser.value(folder), fileCount, qmlCount);
    for (const bool qmlOnly : { false, true }) {
        QFile out(
            app.folder + (qmlOnly ? QStringLiteral("/qml.list") : QStringLiteral("/files.list")));
        const QByteArray lines = DiskFiles(app, qmlOnly).join(QLatin1Char('\n')).toUtf8() + '\n';
        if (!out.open(QIODevice::WriteOnly) || out.write(lines) != lines.size())
            Fail(QStringLiteral("cannot write %1").arg(out.fileName()));
    }
    std::printf("%s\n", qPrintable(app.root));
    return 0;
}

// Writes a bundle whose entries all point at one payload, one zlib stream or the bytes as they are,
// and prints the first entry's URL. The payload is Line() repeated, or one token as long as the
// payload: a name, a string, a comment or a run of blanks.
int WriteBundleOnly(const QCoreApplication& application)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes a bundle that expands far."));
    const QCommandLineOption file(QStringLiteral("write-bundle"),
        QStringLiteral("Where to write it."), QStringLiteral("FILE"));
    const QCommandLineOption entries(QStringLiteral("entries"),
        QStringLiteral("How many entries share the payload."), QStringLiteral("N"),
        QStringLiteral("3"));
    const QCommandLineOption mebibytes(QStringLiteral("mib"),
        QStringLiteral("What the payload expands to, in MiB."), QStringLiteral("N"),
        QStringLiteral("256"));
    const QCommandLineOption stored(
        QStringLiteral("stored"), QStringLiteral("Store the payload as it is, not compressed."));
    const QCommandLineOption suffix(QStringLiteral("suffix"),
        QStringLiteral("The entries' suffix, which decides how the walk reads them."),
        QStringLiteral("SUFFIX"), QStringLiteral("js"));
    const QCommandLineOption token(QStringLiteral("token"),
        QStringLiteral("Make the payload one token: a name, a string, a comment or a blank."),
        QStringLiteral("KIND"));
    parser.addOptions({ file, entries, mebibytes, stored, suffix, token });
    parser.addHelpOption();
    parser.process(application);
    bool entriesValid = false;
    bool sizeValid = false;
    const int entryCount = parser.value(entries).toInt(&entriesValid);
    const qint64 expanded = parser.value(mebibytes).toLongLong(&sizeValid) << 20;
    if (!entriesValid || !sizeValid || entryCount < 1 || entryCount > 26 || expanded <= 0)
        Fail(QStringLiteral("--entries takes 1 to 26, and --mib a positive number"));
    BigBundles::Payload payload;
    if (parser.isSet(token)) {
        const QString kind = parser.value(token);
        payload.line = QByteArrayLiteral("aaaa");
        if (kind == QLatin1String("string"))
            payload.head = QByteArrayLiteral("\"");
        else if (kind == QLatin1String("comment"))
            payload.head = QByteArrayLiteral("/*");
        else if (kind == QLatin1String("blank"))
            payload.line = QByteArrayLiteral("    ");
        else if (kind != QLatin1String("name"))
            Fail(QStringLiteral("--token takes name, string, comment or blank"));
    }
    QStringList names;
    for (int i = 0; i < entryCount; ++i)
        names.append(QStringLiteral("shared/%1.%2").arg(QChar(u'a' + i)).arg(parser.value(suffix)));
    QTemporaryDir work;
    QString error;
    if (!work.isValid()
        || !BigBundles::Write(QStringLiteral(TESSARY_RCC_PATH), work.path(), parser.value(file),
            names, expanded, !parser.isSet(stored), error, payload))
        Fail(error);
    std::printf("qrc:/%s\n", qPrintable(names.first()));
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    if (application.arguments().contains(QStringLiteral("--write-app")))
        return WriteAppOnly(application);
    if (application.arguments().contains(QStringLiteral("--write-bundle")))
        return WriteBundleOnly(application);
    benchmark::Initialize(&argc, argv);

    std::fprintf(stderr, "bench: generating QML applications with rcc...\n");
    const CompiledApp small(2000);
    const CompiledApp main(10000);
    const CompiledApp large(40000);
    for (const CompiledApp* compiled : { &small, &main, &large })
        Check(*compiled);
    const QString text10 = LargeQmlText(10 * 1000 * 1000);
    const QString text100 = LargeQmlText(100 * 1000 * 1000);

    RegisterApp("10000", main);
    RegisterApp("2000", small);
    RegisterApp("40000", large);
    RegisterScan("10MB", text10);
    RegisterScan("100MB", text100);

    // Google Benchmark's own lines go to stderr, so that stdout carries the one table.
    BestCollector collector;
    collector.SetOutputStream(&std::cerr);
    collector.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&collector);
    PrintTable(collector);
    PrintNotes(main, collector);
    benchmark::Shutdown();
    return 0;
}
