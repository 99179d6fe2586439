#include "realbundles.h"

#include "baselines.h"

#include <tessary/factory.h>

#include <QDir>
#include <QDirIterator>
#include <QResource>
#include <QSet>
#include <QVector>

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>

using namespace Orvanta::Tessary;

namespace {

QSet<QString> ListResources()
{
    QSet<QString> names;
    QDirIterator it(QStringLiteral(":/"), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        names.insert(it.next());
    return names;
}

using Clock = std::chrono::steady_clock;

// Each iteration registers every bundle in turn and times only what @p work does with it.
void TimeEachBundle(benchmark::State& state, const std::vector<RealBundle>& bundles,
    const std::function<void(const RealBundle&)>& work)
{
    for (auto _ : state) {
        Clock::duration spent {};
        for (const RealBundle& bundle : bundles) {
            if (!QResource::registerResource(bundle.rccFile)) {
                state.SkipWithError("a bundle no longer registers");
                return;
            }
            const auto start = Clock::now();
            work(bundle);
            spent += Clock::now() - start;
            QResource::unregisterResource(bundle.rccFile);
        }
        state.SetIterationTime(std::chrono::duration<double>(spent).count());
    }
}

} // namespace

std::vector<RealBundle> ReadBundles(const QString& dir)
{
    // Qt's own resources are there whatever is registered.
    const QSet<QString> qtOwn = ListResources();
    std::vector<RealBundle> bundles;
    const QDir folder(dir);
    for (const QString& name :
        folder.entryList({ QStringLiteral("*.rcc") }, QDir::Files, QDir::Name)) {
        RealBundle bundle;
        bundle.rccFile = folder.filePath(name);
        if (!QResource::registerResource(bundle.rccFile))
            continue;
        QStringList files = (ListResources() - qtOwn).values();
        QResource::unregisterResource(bundle.rccFile);
        if (files.isEmpty())
            continue;
        files.sort();
        for (const QString& file : files)
            bundle.urls.append(QStringLiteral("qrc") + file);
        bundle.fileNames = files;
        bundles.push_back(bundle);
    }
    return bundles;
}

void RegisterRealBundles(const std::vector<RealBundle>& bundles)
{
    benchmark::RegisterBenchmark("bundles/gather",
        [&bundles](benchmark::State& state) {
            qint64 stored = 0;
            TimeEachBundle(state, bundles, [&stored](const RealBundle& bundle) {
                // As a caller gathers a whole bundle: every file a root, one loader for them all.
                const Factory factory;
                const auto storage = factory.CreateStorage();
                const auto loader = factory.CreateRecurisveLoader(factory.CreateFinder());
                for (const QString& url : bundle.urls)
                    loader->Load(url, *storage);
                stored += storage->Keys().size();
            });
            state.counters["resources"] = double(stored) / double(state.iterations());
        })
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime();
    const auto floor
        = [&bundles](const char* name, qint64 (*read)(const QStringList&, QVector<QByteArray>&)) {
              benchmark::RegisterBenchmark(name,
                  [&bundles, read](benchmark::State& state) {
                      TimeEachBundle(state, bundles, [read](const RealBundle& bundle) {
                          QVector<QByteArray> kept;
                          kept.reserve(bundle.fileNames.size());
                          benchmark::DoNotOptimize(read(bundle.fileNames, kept));
                      });
                  })
                  ->Unit(benchmark::kMillisecond)
                  ->UseManualTime();
          };
    floor("bundles/floor-qresource", &Baseline::ReadResourcesAndKeep);
    floor("bundles/floor-qfile", &Baseline::ReadAndKeep);
}
