// Durable box writes and reads on a real database file (WAL, synchronous=FULL).
#include "platform/SqliteBoxStore.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

Json smallMap(qint64 i) {
    return Json{{"projectPathHash", "3f786850e387550fdab836ed7e6dc881de23001b"},
                {"detectedStack", "Next.js + Tailwind"},
                {"analysisCount", i},
                {"lastSeen", "2026-12-15T10:20:30.123"}};
}

// Each benchmark gets a fresh store in its own temporary directory, and member order matters: dir
// is constructed first so its path exists when open runs, and store is destroyed before dir
// removes the folder.
struct Store {
    QTemporaryDir dir;
    std::unique_ptr<SqliteBoxStore> store = std::move(SqliteBoxStore::open(dir.path()).value());
};

// Keys cycle through key0 to key99 (i % 100), so after the first hundred iterations every put
// writes over an existing key with a new count.
void BM_PutSmallMap(benchmark::State& state) {
    Store s;
    Box box = s.store->box(QStringLiteral("project_contexts"));
    qint64 i = 0;
    for (auto _ : state) {
        box.put(QStringLiteral("key%1").arg(i % 100), smallMap(i));
        ++i;
    }
}
BENCHMARK(BM_PutSmallMap)->Unit(benchmark::kMicrosecond);

// The hundred keys are filled before timing starts, so each timed get asks for a key that exists,
// cycling key0, key1, … key99 and back to key0.
void BM_GetSmallMap(benchmark::State& state) {
    Store s;
    Box box = s.store->box(QStringLiteral("project_contexts"));
    for (int i = 0; i < 100; ++i)
        box.put(QStringLiteral("key%1").arg(i), smallMap(i));
    qint64 i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(box.get(QStringLiteral("key%1").arg(i++ % 100)));
}
BENCHMARK(BM_GetSmallMap)->Unit(benchmark::kMicrosecond);

// The state.range(0) entries, keyed 0 to n-1, are built once outside the timed loop, so each
// iteration times only rewriting the whole box; with Arg(500) that is 500 entries a rewrite.
void BM_RewriteBox(benchmark::State& state) {
    Store s;
    Box box = s.store->box(QStringLiteral("prompt_history"));
    QList<BoxEntry> entries;
    for (int i = 0; i < state.range(0); ++i)
        entries.append(BoxEntry(qint64(i), smallMap(i)));
    for (auto _ : state)
        box.rewrite(entries);
}
BENCHMARK(BM_RewriteBox)->Arg(500)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
