// Measures a gather side by side with its floor and a hand-written peer, in one run on the same
// data, and prints the ratios that carry over from machine to machine.

#include "baselines.h"
#include "bundle.h"
#include "heapcount.h"
#include "realbundles.h"
#include "report.h"

#include <tessary/factory.h>

#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <string>

using namespace Orvanta::Tessary;

namespace {

qint64 Gather(const QString& root, std::size_t& stored)
{
    const Factory factory;
    const auto storage = factory.CreateStorage();
    factory.CreateRecurisveLoader(factory.CreateFinder())->Load(root, *storage);
    const QStringList keys = storage->Keys();
    stored = std::size_t(keys.size());
    qint64 bytes = 0;
    for (const QString& key : keys)
        bytes += storage->Value(key).size();
    return bytes;
}

// The floors that a gather is measured against, each the reading of every resource of a bundle.
enum Floor : unsigned {
    ReadAndDecode = 1, // QFile read + decode: what a gather that searches decoded text must do
    QFileKeep = 2, // QFile read + keep
    QResourceKeep = 4, // QResource read + keep: what the library must do at least
};

void RegisterGather(const std::string& name, const GeneratedBundle& bundle, unsigned floors)
{
    benchmark::RegisterBenchmark(("gather/" + name).c_str(), [&bundle](benchmark::State& state) {
        const GeneratedBundle::Registration registration(bundle);
        std::size_t stored = 0;
        for (auto _ : state)
            benchmark::DoNotOptimize(Gather(bundle.root, stored));
        state.counters["resources"] = double(stored);
    })->Unit(benchmark::kMillisecond);
    const auto floor
        = [&](const char* prefix, qint64 (*read)(const QStringList&, QVector<QByteArray>&)) {
              benchmark::RegisterBenchmark((prefix + name).c_str(),
                  [&bundle, read](benchmark::State& state) {
                      const GeneratedBundle::Registration registration(bundle);
                      for (auto _ : state) {
                          QVector<QByteArray> kept;
                          kept.reserve(bundle.fileNames.size());
                          benchmark::DoNotOptimize(read(bundle.fileNames, kept));
                      }
                  })
                  ->Unit(benchmark::kMillisecond);
          };
    if (floors & ReadAndDecode)
        floor("floor/", &Baseline::ReadAndDecode);
    if (floors & QFileKeep)
        floor("floor-qfile/", &Baseline::ReadAndKeep);
    if (floors & QResourceKeep)
        floor("floor-qresource/", &Baseline::ReadResourcesAndKeep);
}

void RegisterPeer(const std::string& name, const GeneratedBundle& bundle)
{
    benchmark::RegisterBenchmark(("peer/" + name).c_str(), [&bundle](benchmark::State& state) {
        const GeneratedBundle::Registration registration(bundle);
        for (auto _ : state)
            benchmark::DoNotOptimize(Baseline::GatherWithQRegularExpression(bundle.root).size());
    })->Unit(benchmark::kMillisecond);
}

QStringList Sorted(QStringList list)
{
    list.sort();
    return list;
}

struct Memory {
    qint64 peak = 0;
    qint64 gathered = 0;
    qint64 largest = 0;
    qint64 count = 0;
};

Memory MeasureMemory(const GeneratedBundle& bundle)
{
    Memory memory;
    const GeneratedBundle::Registration registration(bundle);
    const Factory factory;
    const auto finder = factory.CreateFinder();
    {
        const auto storage = factory.CreateStorage();
        HeapCount::Start();
        factory.CreateRecurisveLoader(finder)->Load(bundle.root, *storage);
        HeapCount::Stop();
        memory.peak = HeapCount::Peak();
        for (const QString& key : storage->Keys()) {
            const qint64 size = storage->Value(key).size();
            memory.gathered += size;
            memory.largest = std::max(memory.largest, size);
            ++memory.count;
        }
    }
    return memory;
}

// One resource on disk of 100 MB, with a reference at each end: the bytes, their text and the
// finder's work are all there at once.
Memory MeasureLargeResource()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.qml"));
    QFile file(path);
    if (!dir.isValid() || !file.open(QIODevice::WriteOnly))
        return {};
    const QByteArray line
        = QByteArrayLiteral("    Text { text: qsTr(\"a row of the list\"); color: 'gray' }\n");
    file.write("import 'qrc:/missing/first.js' as First\n");
    while (file.size() < 100 * 1000 * 1000)
        file.write(line);
    file.write("property url last: \"qrc:/missing/last.qml\"\n");
    file.close();

    Memory memory;
    const Factory factory;
    const auto finder = factory.CreateFinder();
    const auto storage = factory.CreateStorage();
    HeapCount::Start();
    factory.CreateRecurisveLoader(finder)->Load(path, *storage);
    HeapCount::Stop();
    memory.peak = HeapCount::Peak();
    memory.gathered = memory.largest = storage->Value(path).size();
    memory.count = 1;
    return memory;
}

// With --bundles DIR, the real bundles alone: the gather over every .rcc in DIR, against both
// floors.
int RunRealBundles(const QString& dir)
{
    const std::vector<RealBundle> bundles = ReadBundles(dir);
    if (bundles.empty()) {
        std::fprintf(stderr, "bench: no bundle to register in %s\n", qPrintable(dir));
        return 2;
    }
    int files = 0;
    for (const RealBundle& bundle : bundles)
        files += bundle.fileNames.size();
    RegisterRealBundles(bundles);
    BestCollector collector;
    collector.SetOutputStream(&std::cerr);
    collector.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&collector);
    auto& m = collector.best;
    PrintHeader();
    if (collector.Has({ "bundles/gather", "bundles/floor-qresource", "bundles/floor-qfile" })) {
        const double ratio = m["bundles/gather"] / m["bundles/floor-qresource"];
        PrintRow("0. real bundles", "gather time / (QResource read + keep) time", ratio, "<= 1.10",
            ratio <= 1.10);
        PrintRow("   the same", "gather time / (QFile read + keep) time",
            m["bundles/gather"] / m["bundles/floor-qfile"], "", true);
    }
    std::printf("\nbundles: %d .rcc files in %s, %d files in all\n", int(bundles.size()),
        qPrintable(dir), files);
    benchmark::Shutdown();
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // --bundles DIR is this program's own; the other arguments are Google Benchmark's.
    QString bundlesDir;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--bundles") == 0 && i + 1 < argc)
            bundlesDir = QString::fromLocal8Bit(argv[++i]);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    benchmark::Initialize(&argc, argv);
    if (!bundlesDir.isEmpty())
        return RunRealBundles(bundlesDir);

    std::fprintf(stderr, "bench: generating bundles with rcc...\n");
    const GeneratedBundle small(QStringLiteral("n2000"), 2000, false);
    const GeneratedBundle main(QStringLiteral("n5000"), 5000, false);
    const GeneratedBundle large(QStringLiteral("n40000"), 40000, false);
    const GeneratedBundle zipped(QStringLiteral("z5000"), 5000, true);
    const GeneratedBundle realistic(
        QStringLiteral("r5000"), 5000, false, GeneratedBundle::Kind::Realistic);

    QString text;
    const auto finder = Factory().CreateFinder();
    {
        const GeneratedBundle::Registration registration(main);
        QFile sample(main.fileNames.at(1));
        sample.open(QIODevice::ReadOnly);
        text = QString::fromUtf8(sample.readAll());
        if (Sorted(finder->Find(text)) != Sorted(Baseline::FindWithQRegExp(text))) {
            std::fprintf(stderr, "bench: the finder and the QRegExp search disagree\n");
            return 2;
        }
    }
    for (const GeneratedBundle* bundle : { &main, &realistic }) {
        const GeneratedBundle::Registration registration(*bundle);
        std::size_t stored = 0;
        Gather(bundle->root, stored);
        if (stored != std::size_t(Baseline::GatherWithQRegularExpression(bundle->root).size())
            || stored != std::size_t(bundle->fileNames.size())) {
            std::fprintf(stderr, "bench: the gather and the peer store different resources\n");
            return 2;
        }
    }

    RegisterGather("5000", main, ReadAndDecode | QFileKeep | QResourceKeep);
    RegisterPeer("5000", main);
    RegisterGather("2000", small, ReadAndDecode | QResourceKeep);
    RegisterGather("40000", large, ReadAndDecode | QResourceKeep);
    RegisterGather("5000-zlib", zipped, ReadAndDecode | QResourceKeep);
    RegisterPeer("5000-zlib", zipped);
    RegisterGather("realistic", realistic, QFileKeep | QResourceKeep);
    benchmark::RegisterBenchmark("find/4KB", [&](benchmark::State& state) {
        for (auto _ : state)
            benchmark::DoNotOptimize(finder->Find(text));
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("find-qregexp/4KB", [&](benchmark::State& state) {
        for (auto _ : state)
            benchmark::DoNotOptimize(Baseline::FindWithQRegExp(text));
    })->Unit(benchmark::kMicrosecond);

    // Google Benchmark's own lines go to stderr, so that stdout carries the one table.
    BestCollector collector;
    collector.SetOutputStream(&std::cerr);
    collector.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&collector);
    auto& m = collector.best;

    const Memory memory = MeasureMemory(main);
    const Memory largeMemory = MeasureLargeResource();
    const double extra = double(memory.peak - memory.gathered) / double(memory.largest);

    PrintHeader();
    if (collector.Has({ "gather/5000", "floor/5000" }))
        PrintRow("1. floor, 5,000 x 4 KB", "gather time / (QFile read + decode) time",
            m["gather/5000"] / m["floor/5000"], "<= 1.60",
            m["gather/5000"] / m["floor/5000"] <= 1.6);
    if (collector.Has({ "gather/5000", "floor-qfile/5000" }))
        PrintRow("   the same", "gather time / (QFile read + keep) time",
            m["gather/5000"] / m["floor-qfile/5000"], "", true);
    if (collector.Has({ "gather/5000", "floor-qresource/5000" }))
        PrintRow("   the same", "gather time / (QResource read + keep) time",
            m["gather/5000"] / m["floor-qresource/5000"], "", true);
    if (collector.Has({ "gather/5000", "peer/5000" }))
        PrintRow("2. peer, 5,000 x 4 KB", "QRegularExpression peer time / gather time",
            m["peer/5000"] / m["gather/5000"], ">= 2.00", m["peer/5000"] / m["gather/5000"] >= 2);
    if (collector.Has({ "find/4KB", "find-qregexp/4KB" }))
        PrintRow("3. finder, one 4 KB resource", "QRegExp search time / Find time",
            m["find-qregexp/4KB"] / m["find/4KB"], ">= 10.00",
            m["find-qregexp/4KB"] / m["find/4KB"] >= 10);
    if (collector.Has(
            { "gather/2000", "gather/40000", "floor-qresource/2000", "floor-qresource/40000" })) {
        const double scaling = (m["gather/40000"] / 40000) / (m["gather/2000"] / 2000);
        const double floorScaling
            = (m["floor-qresource/40000"] / 40000) / (m["floor-qresource/2000"] / 2000);
        PrintRow("4. scaling, 2,000 to 40,000", "time per resource at 40,000 / at 2,000", scaling,
            "", true);
        PrintRow("   the QResource floor itself", "time per resource at 40,000 / at 2,000",
            floorScaling, "", true);
        PrintRow("   the gather's against the floor's", "scaling / the floor's scaling",
            scaling / floorScaling, "<= 1.15", scaling / floorScaling <= 1.15);
    }
    PrintRow("5. memory, 5,000 x 4 KB", "(peak heap - bytes gathered) / largest", extra, "small",
        extra <= 64);
    PrintRow("   per resource", "(peak heap - bytes gathered) / resources, bytes",
        double(memory.peak - memory.gathered) / double(memory.count), "", true);
    const double largeRatio = double(largeMemory.peak) / double(largeMemory.gathered);
    PrintRow("   one 100 MB resource", "peak heap / bytes gathered", largeRatio, "<= 1.10",
        largeRatio <= 1.1);
    if (collector.Has({ "gather/5000-zlib", "floor/5000-zlib", "peer/5000-zlib" })) {
        PrintRow("6. zlib bundle, 5,000 x 4 KB", "gather time / (QFile read + decode) time",
            m["gather/5000-zlib"] / m["floor/5000-zlib"], "<= 1.30",
            m["gather/5000-zlib"] / m["floor/5000-zlib"] <= 1.3);
        PrintRow("6. zlib bundle, 5,000 x 4 KB", "QRegularExpression peer time / gather time",
            m["peer/5000-zlib"] / m["gather/5000-zlib"], ">= 2.00",
            m["peer/5000-zlib"] / m["gather/5000-zlib"] >= 2);
    }
    if (collector.Has({ "gather/5000-zlib", "floor-qresource/5000-zlib" }))
        PrintRow("   the same", "gather time / (QResource read + keep) time",
            m["gather/5000-zlib"] / m["floor-qresource/5000-zlib"], "", true);
    if (collector.Has({ "gather/realistic", "floor-qresource/realistic" }))
        PrintRow("6a. realistic, 5,000 mixed", "gather time / (QResource read + keep) time",
            m["gather/realistic"] / m["floor-qresource/realistic"], "<= 1.15",
            m["gather/realistic"] / m["floor-qresource/realistic"] <= 1.15);
    if (collector.Has({ "gather/realistic", "floor-qfile/realistic" }))
        PrintRow("   the same", "gather time / (QFile read + keep) time",
            m["gather/realistic"] / m["floor-qfile/realistic"], "", true);
    std::printf("\nmemory: peak heap %.1f MiB during the gather, %.1f MiB gathered, largest "
                "resource %lld bytes; one 100 MB resource: peak %.1f MiB for %.1f MiB\n",
        double(memory.peak) / 1048576, double(memory.gathered) / 1048576,
        static_cast<long long>(memory.largest), double(largeMemory.peak) / 1048576,
        double(largeMemory.gathered) / 1048576);
    std::printf("bundles: %lld bytes in the 5,000-resource bundle; the realistic one holds %lld "
                "bytes, %d missing references\n",
        static_cast<long long>(main.bytes), static_cast<long long>(realistic.bytes),
        realistic.missing);
    std::printf("floors: QFile read + decode reads each file with QFile and decodes it; QFile read "
                "+ keep and QResource read + keep read each file and keep its bytes\n");
    benchmark::Shutdown();
    return 0;
}
