// Figures of the project engine: the snapshot of a large tree (warm cache), redaction of a
// snapshot-sized text, the audit of a full snapshot and the two classifiers.
//   ninja -C build bench_projects && build/bench/projects/bench_projects

#include "platform/LocalFileSystem.h"
#include "security/SecretRedactor.h"
#include "services/projects/FileService.h"
#include "services/projects/ProjectAuditService.h"
#include "services/projects/ProjectIntelligenceService.h"
#include "services/projects/StackDetector.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

long peakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// 50,000 files in 5,000 directories: 50 top folders of 100 sub-folders of 10 files each.
QString largeTree() {
    static QTemporaryDir dir;
    static bool made = false;
    if (!made) {
        const QByteArray body =
            QByteArray("export const value = 1; // a line of source\n").repeated(40);
        const char* kinds[] = {".ts",  ".tsx",  ".md", ".json", ".css",
                               ".txt", ".dart", ".js", ".yaml", ".png"};
        for (int top = 0; top < 50; ++top) {
            for (int sub = 0; sub < 100; ++sub) {
                const QString folder =
                    dir.path() + QStringLiteral("/pkg%1/module%2").arg(top).arg(sub);
                QDir().mkpath(folder);
                for (int f = 0; f < 10; ++f) {
                    QFile file(folder + QStringLiteral("/file%1").arg(f) + kinds[f]);
                    file.open(QIODevice::WriteOnly);
                    file.write(body);
                }
            }
        }
        made = true;
    }
    return dir.path();
}

QString realisticText() {
    QString text;
    int n = 0;
    while (text.size() < 430000) {
        text +=
            QStringLiteral("import { api } from './api';\nconst url = 'https://example.com/v1';\n"
                           "function render(props) { return props.items.map((i) => i.name); }\n");
        if (++n % 50 == 0)
            text += QStringLiteral(
                "const DB = 'postgres://app:s3cretpass@db.internal:5432/app';\n"
                "export const config = { \"apiKey\": \"AbCdEfGhIjKlMnOpQrSt1234\" };\n"
                "password = \"correct-horse-battery\";\n"
                "const k = 'sk-abcdefghijklmnopqrstuvwxyz123456';\n");
    }
    text.truncate(430000);
    return text;
}

void BM_LoadProjectSnapshot(benchmark::State& state) {
    const QString root = largeTree();
    const auto& fs = *LocalFileSystem::shared();
    // Peak memory above the baseline includes the first (cold) load.
    const long before = peakRssKb();
    FileService::loadProjectSnapshotNow(root, {}, fs); // warm the cache
    int files = 0;
    for (auto _ : state) {
        const LoadedProject p =
            FileService::loadProjectSnapshotNow(root, QStringLiteral("module value"), fs);
        files = int(p.fileNames.size());
        benchmark::DoNotOptimize(p.combinedText.size());
    }
    state.counters["files"] = files;
    state.counters["peakRssDeltaKB"] = double(peakRssKb() - before);
}
BENCHMARK(BM_LoadProjectSnapshot)->Unit(benchmark::kMillisecond);

void BM_RedactRealistic(benchmark::State& state) {
    const QString text = realisticText();
    int count = 0;
    for (auto _ : state) {
        const Redaction r = SecretRedactor::redactWithCount(text);
        count = r.count;
        benchmark::DoNotOptimize(r.text.size());
    }
    state.counters["redactions"] = count;
}
BENCHMARK(BM_RedactRealistic)->Unit(benchmark::kMillisecond);

void BM_RedactAdversarial(benchmark::State& state) {
    QString text;
    switch (state.range(0)) {
    case 0: // an opened key block that never closes
        text = QStringLiteral("-----BEGIN PRIVATE KEY-----\n") + QString(430000, QLatin1Char('A'));
        break;
    case 1: // the opening line repeated
        while (text.size() < 430000)
            text += QStringLiteral("-----BEGIN RSA PRIVATE KEY-----\n");
        break;
    case 2: // one long quoted value
        text = QStringLiteral("password=\"") + QString(430000, QLatin1Char('x'));
        break;
    case 4: // assignments everywhere
        while (text.size() < 430000)
            text += QStringLiteral("password='hunter2hunter2'\n");
        break;
    case 5: // unquoted secret assignments on every line
        while (text.size() < 430000)
            text += QStringLiteral("DB_PASSWORD=abc123def456\n");
        break;
    case 6: // token-shaped runs that never complete (JWT halves)
        while (text.size() < 430000)
            text += QStringLiteral("eyJabcdefghij");
        break;
    case 7: // "://" and user names without a password's "@"
        while (text.size() < 430000)
            text += QStringLiteral("a://b:");
        break;
    case 8: // one name:value line that never ends
        while (text.size() < 430000)
            text += QStringLiteral("a:b:");
        break;
    default: // connection URLs whose password never ends in "@"
        while (text.size() < 430000)
            text += QStringLiteral("mysql://a:");
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(SecretRedactor::redactWithCount(text).count);
}
BENCHMARK(BM_RedactAdversarial)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(4)
    ->Arg(5)
    ->Arg(6)
    ->Arg(7)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond);

LoadedProject fullSnapshot() {
    FileTexts files;
    const QString body = realisticText().left(13000) +
                         QStringLiteral("<img src=x> width: 900px; console.log(1); // TODO\n");
    for (int i = 0; i < 32; ++i)
        files.append({QStringLiteral("src/components/File%1.tsx").arg(i), body});
    return FileService::buildFromRaw(files);
}

void BM_Audit(benchmark::State& state) {
    const LoadedProject snapshot = fullSnapshot();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ProjectAuditService::evaluate({true, true}, snapshot).issues().size());
}
BENCHMARK(BM_Audit)->Unit(benchmark::kMillisecond);

LoadedProject webSnapshot() {
    LoadedProject snapshot = fullSnapshot();
    snapshot.files.prepend(
        {QStringLiteral("package.json"),
         QStringLiteral(R"({"dependencies": {"next": "14", "react": "18", "tailwindcss": "3"}})")});
    snapshot.fileNames.prepend(QStringLiteral("package.json"));
    return snapshot;
}

void BM_StackDetect(benchmark::State& state) {
    const LoadedProject snapshot = webSnapshot();
    for (auto _ : state)
        benchmark::DoNotOptimize(StackDetector::detect(snapshot.files).size());
}
BENCHMARK(BM_StackDetect)->Unit(benchmark::kMicrosecond);

void BM_IntelligenceAnalyze(benchmark::State& state) {
    const LoadedProject snapshot = webSnapshot();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ProjectIntelligenceService::analyze(snapshot, QStringLiteral("/w/site"))
                .summary.size());
}
BENCHMARK(BM_IntelligenceAnalyze)->Unit(benchmark::kMicrosecond);

// One file of the largest readable size that repeats a rule's opening without its end.
void BM_AuditAdversarial(benchmark::State& state) {
    const char* openings[] = {"catch(", "localStorage.setItem(", "<img "};
    QString text;
    while (text.size() < 120000)
        text += QString::fromLatin1(openings[state.range(0)]);
    const LoadedProject snapshot = FileService::buildFromRaw({{QStringLiteral("a.js"), text}});
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ProjectAuditService::evaluate({true, true}, snapshot).issues().size());
}
BENCHMARK(BM_AuditAdversarial)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
