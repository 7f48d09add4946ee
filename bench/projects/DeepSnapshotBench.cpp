// Time of a deep read: a generated project of 10,000 and of 100,000 files, first with nothing
// indexed (cold), then refreshed from modification times as the overlay's background preparation
// leaves it (warm: the press of Return pays only this). Real trees made by make-recall-trees.sh
// are timed too when VELLARO_RECALL_DATA names their folder.
//   ninja -C build bench_deep_snapshot && build/bench/projects/bench_deep_snapshot

#include "platform/LocalFileSystem.h"
#include "services/projects/DeepSnapshotLoader.h"
#include "services/projects/ProjectIndex.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

// File and function names are drawn from these words, and several of them (eraser, canvas, stroke,
// zoom) also occur in kRequest; kWordCount follows the array's length, so adding a word needs no
// other change.
const char* kWords[] = {"order",  "invoice", "render",  "canvas", "stroke", "eraser", "zoom",
                        "scene",  "cache",   "session", "token",  "parser", "lexer",  "router",
                        "client", "server",  "ledger",  "buffer", "layout", "theme",  "shape",
                        "arrow",  "export",  "import",  "bundle", "worker", "queue",  "socket"};
constexpr int kWordCount = sizeof(kWords) / sizeof(kWords[0]);

// `files` source files of about 1.5 KB in folders of 20, in a tree 4 levels deep, named and
// filled from a small vocabulary so that every request has real matches.
QString generatedTree(int files) {
    // Trees are kept per file count for the life of the process, so a second call with the same
    // count returns the existing path without writing anything; each folder is removed only when
    // the map is destroyed at exit.
    static std::map<int, std::unique_ptr<QTemporaryDir>> made;
    auto& dir = made[files];
    if (dir)
        return dir->path();
    dir = std::make_unique<QTemporaryDir>();
    const char* kinds[] = {".ts", ".py", ".go", ".tsx", ".rs"};
    for (int i = 0; i < files; ++i) {
        // Example: i = 12345 gives folder 617, and the path packages/p12/src/m17/ (617 / 50 = 12,
        // 617 % 50 = 17); 100,000 files make 5,000 folders, p0 to p99 with m0 to m49 in each.
        const int folder = i / 20;
        const QString path =
            dir->path() +
            QStringLiteral("/packages/p%1/src/m%2/").arg(folder / 50).arg(folder % 50);
        // Files are written in order of i, so the first file of each group of 20 creates the
        // folder before any file in it is opened.
        if (i % 20 == 0)
            QDir().mkpath(path);
        // a changes with every file, while b changes only once every 28 files; for example i = 30
        // gives a = render (index 2) and b = invoice (index 1).
        const QString a = QString::fromLatin1(kWords[i % kWordCount]);
        const QString b = QString::fromLatin1(kWords[(i / kWordCount) % kWordCount]);
        // The first line imports a name made from b and i + 1 out of the next m folder, wrapping
        // from m49 back to m0.
        QByteArray body = QStringLiteral("import { %1Helper } from '../m%2/%3_%4';\n")
                              .arg(b)
                              .arg((folder + 1) % 50)
                              .arg(b)
                              .arg(i + 1)
                              .toUtf8();
        // Thirty one-line functions follow, each named from a, b with its first letter raised and
        // the line number, so names stay unique within a file and the body grows with the line
        // count.
        for (int line = 0; line < 30; ++line)
            body += QStringLiteral("export function %1%2Step%3(value) { return value + %4; }\n")
                        .arg(a)
                        .arg(b.left(1).toUpper() + b.mid(1))
                        .arg(line)
                        .arg(i)
                        .toUtf8();
        // The extension rotates through the five kinds by i % 5, and the index in the name keeps
        // every file name unique across the tree.
        QFile file(path + a + QLatin1Char('_') + QString::number(i) + kinds[i % 5]);
        file.open(QIODevice::WriteOnly);
        file.write(body);
    }
    // The manifest is written once at the root, after every source file.
    QFile manifest(dir->path() + QStringLiteral("/package.json"));
    manifest.open(QIODevice::WriteOnly);
    manifest.write(R"({"name":"generated","dependencies":{"react":"18"}})");
    return dir->path();
}

// One request shared by every benchmark, so cold and warm runs, generated and real, all search for
// the same words.
const QString kRequest =
    QStringLiteral("the eraser leaves ghost strokes when the canvas is zoomed");

// The counters are set again on every iteration, so the reported values are those of the last one:
// files in the index, files sent in the snapshot, and files the index has read.
void report(benchmark::State& state, const ProjectIndex& index, const LoadedProject& p) {
    state.counters["files"] = double(index.files().size());
    state.counters["sent"] = double(p.fileNames.size());
    state.counters["reread"] = double(index.readFiles());
}

// The tree is made before the timed loop. Each iteration then refreshes with no earlier index, so
// every timed read starts from nothing.
void BM_DeepSnapshotCold(benchmark::State& state) {
    const QString root = generatedTree(int(state.range(0)));
    const FileSystem& fs = *LocalFileSystem::shared();
    for (auto _ : state) {
        auto index = ProjectIndex::refresh(root, fs);
        const LoadedProject p = DeepSnapshotLoader::snapshotOf(*index, kRequest, fs);
        benchmark::DoNotOptimize(p.combinedText.size());
        report(state, *index, p);
    }
}

// The refreshes that finish reading the tree run before timing starts. Each timed iteration passes
// the previous index, so it pays only for checking modification times and building the snapshot.
void BM_DeepSnapshotWarm(benchmark::State& state) {
    const QString root = generatedTree(int(state.range(0)));
    const FileSystem& fs = *LocalFileSystem::shared();
    std::shared_ptr<const ProjectIndex> index = ProjectIndex::refresh(root, fs);
    // A large tree is not all read within one refresh's budget; the background preparation
    // refreshes again until it is, and the press of Return finds it so.
    while (index->unreadFiles() > 0)
        index = ProjectIndex::refresh(root, fs, index);
    for (auto _ : state) {
        // Reassigning index makes each iteration refresh from the one before it, as repeated
        // background preparation would.
        index = ProjectIndex::refresh(root, fs, index);
        const LoadedProject p = DeepSnapshotLoader::snapshotOf(*index, kRequest, fs);
        benchmark::DoNotOptimize(p.combinedText.size());
        report(state, *index, p);
    }
}

// Fixed iteration counts replace the library's automatic count: three cold runs and five warm runs
// for each size.
BENCHMARK(BM_DeepSnapshotCold)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_DeepSnapshotWarm)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The first tree of each repository under $VELLARO_RECALL_DATA, cold and warm.
void registerRealTrees() {
    // An unset or empty variable registers nothing, and only the generated trees run.
    const QString data = qEnvironmentVariable("VELLARO_RECALL_DATA");
    if (data.isEmpty())
        return;
    // Each subfolder of the data folder is a repository; one without a 001/tree folder is skipped.
    for (const QString& repo : QDir(data).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString tree = data + '/' + repo + QStringLiteral("/001/tree");
        if (!QFileInfo(tree).isDir())
            continue;
        // The lambda captures tree by value, so it keeps its own copy after the loop moves on to
        // the next repository.
        benchmark::RegisterBenchmark(("BM_RealTreeCold/" + repo).toStdString().c_str(),
                                     [tree](benchmark::State& state) {
                                         const FileSystem& fs = *LocalFileSystem::shared();
                                         for (auto _ : state) {
                                             auto index = ProjectIndex::refresh(tree, fs);
                                             const LoadedProject p = DeepSnapshotLoader::snapshotOf(
                                                 *index, kRequest, fs);
                                             report(state, *index, p);
                                         }
                                     })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
        benchmark::RegisterBenchmark(("BM_RealTreeWarm/" + repo).toStdString().c_str(),
                                     [tree](benchmark::State& state) {
                                         const FileSystem& fs = *LocalFileSystem::shared();
                                         // Unlike the generated warm benchmark, this one makes a
                                         // single untimed refresh and does not repeat it until
                                         // nothing is unread, so on a large tree the first timed
                                         // refreshes may still read files.
                                         auto index = ProjectIndex::refresh(tree, fs);
                                         for (auto _ : state) {
                                             index = ProjectIndex::refresh(tree, fs, index);
                                             const LoadedProject p = DeepSnapshotLoader::snapshotOf(
                                                 *index, kRequest, fs);
                                             report(state, *index, p);
                                         }
                                     })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
    }
}

} // namespace

int main(int argc, char** argv) {
    // Registration happens before RunSpecifiedBenchmarks, so the real-tree benchmarks run and are
    // filtered alongside the static ones.
    registerRealTrees();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
