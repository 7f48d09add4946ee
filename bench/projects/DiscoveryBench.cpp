// Figures of project discovery over a generated developer's home (two editors with 200
// workspace entries each, 90 session logs, 60 suggestion files, 5,000 folders under the scan
// roots), warm file cache:
//   ninja -C build bench_discovery && build/bench/projects/bench_discovery
// detect_all_now: the whole discovery on one thread (the typical time).
// folder_scans: the two folder scans alone, against their shared 3-second budget.
// detect_all_now_hostile/nested, /tool_output: the whole discovery over a home whose session
// logs are deeply nested JSON (`[[[[…]]]]`, 3.9 MB a line: 4 logs) or realistic 3.9 MB
// tool-output lines (10 logs of 10), and whose records name the system's roots; `projects`
// counts what it finds (the real projects among the hostile lines: 4 and 10, plus 1).
// detect_all_async: discovery as the window runs it, with the longest gap between two turns of
// the window's event loop while it runs (longest_stall_ms) and how many of its turns came more
// than 16 ms apart (turns_over_16ms).

#include "core/Async.h"
#include "platform/LocalFileSystem.h"
#include "services/projects/ProjectDetectionService.h"

#include "GeneratedHome.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using Service = ProjectDetectionService;

const GeneratedHome& realisticHome() {
    static const GeneratedHome* home = [] {
        auto* h = new GeneratedHome;
        h->fillRealistic(GeneratedHome::Shape{});
        return h;
    }();
    return *home;
}

// Hostile homes, one per kind of hostile log.
const GeneratedHome& hostileHome(int kind) {
    static GeneratedHome* homes[2] = {};
    if (!homes[kind]) {
        GeneratedHome::HostileShape shape;
        shape.nestedLogs = kind == 0 ? 4 : 0;
        shape.toolLogs = kind == 1 ? 10 : 0;
        shape.toolLines = 10;
        homes[kind] = new GeneratedHome;
        homes[kind]->fillHostile(shape);
    }
    return *homes[kind];
}

Service::Now steady() {
    return [] { return Service::Clock::now(); };
}

// The whole discovery of one home, on this thread, as often as the benchmark asks.
void discover(benchmark::State& state, const QString& home) {
    qsizetype found = 0;
    for (auto _ : state) {
        const auto projects = Service::detectAllNow(*LocalFileSystem::shared(), home, steady());
        found = projects.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["projects"] = double(found);
}

void BM_DetectAllNow(benchmark::State& state) {
    discover(state, realisticHome().path());
}
BENCHMARK(BM_DetectAllNow)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_DetectAllNowHostile(benchmark::State& state, int kind) {
    discover(state, hostileHome(kind).path());
}
BENCHMARK_CAPTURE(BM_DetectAllNowHostile, nested, 0)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(BM_DetectAllNowHostile, tool_output, 1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

void BM_FolderScans(benchmark::State& state) {
    const QString home = realisticHome().path();
    QStringList claude, codex;
    for (const QString& r : Service::claudeScanRoots())
        claude << home + QLatin1Char('/') + r;
    for (const QString& r : Service::codexScanRoots())
        codex << home + QLatin1Char('/') + r;
    double worstMs = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        auto a = Service::scanForClaudeProjects(*LocalFileSystem::shared(), claude,
                                                Service::kBudget, steady());
        auto b = Service::scanForCodexProjects(*LocalFileSystem::shared(), codex, Service::kBudget,
                                               steady());
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        worstMs = std::max(worstMs, t.nsecsElapsed() / 1e6);
    }
    state.counters["worst_ms"] = worstMs;
    state.counters["budget_ms"] = double(Service::kBudget.count());
}
BENCHMARK(BM_FolderScans)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_DetectAllAsync(benchmark::State& state) {
    const auto fs = std::make_shared<LocalFileSystem>();
    qputenv("HOME", realisticHome().path().toLocal8Bit());
    const Service service(fs);
    double longestStallMs = 0;
    int turns = 0;
    int over16 = 0;
    for (auto _ : state) {
        QElapsedTimer sinceTurn;
        QTimer beat;
        beat.setInterval(1);
        QObject::connect(&beat, &QTimer::timeout, [&] {
            const double gapMs = sinceTurn.nsecsElapsed() / 1e6;
            longestStallMs = std::max(longestStallMs, gapMs);
            ++turns;
            over16 += gapMs > 16;
            sinceTurn.restart();
        });
        sinceTurn.start();
        beat.start();
        const auto projects = async::runToEnd(service.detectAll());
        beat.stop();
        benchmark::DoNotOptimize(projects);
    }
    state.counters["longest_stall_ms"] = longestStallMs;
    state.counters["turns"] = turns;
    state.counters["turns_over_16ms"] = over16;
}
BENCHMARK(BM_DetectAllAsync)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    realisticHome();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
