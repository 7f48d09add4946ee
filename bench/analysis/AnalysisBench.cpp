// The local cost of one analysis (request text, loopback model call, parsing, freshness,
// quality, saving the entry) and of adding to a full history box.
#include "platform/QtAssetStore.h"
#include "platform/QtHttpClient.h"
#include "platform/SqliteBoxStore.h"
#include "security/RequestValidator.h"
#include "services/analysis/GeminiPromptModel.h"
#include "services/analysis/GeminiService.h"
#include "services/analysis/ResponseFreshnessService.h"
#include "services/analysis/ResponseQualityService.h"
#include "services/analysis/VellaroRequestBuilder.h"
#include "services/stores/HistoryService.h"

#include "FakeGeminiServer.h"
#include "TestSupport.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

// A fixed base time in microseconds since the epoch keeps every entry's timestamp, and the profile
// and context dates, the same on every run.
const LocalDateTime kAt = LocalDateTime::fromMicrosSinceEpoch(1'760'000'000'000'000);

// Builds a history entry for `project` whose texts and timestamp all carry `n`. For example, n = 3
// gives a timestamp of kAt plus 3,000,000 µs and a rough prompt ending in "3".
PromptHistoryEntry entryFor(const QString& project, int n) {
    PromptHistoryEntry e;
    e.projectPathHash = project;
    e.roughPrompt = QStringLiteral("make the header sticky on scroll %1").arg(n);
    e.improvedPrompt =
        QStringLiteral("In @src/components/Header.tsx, make the header sticky with position: "
                       "sticky; top: 0 and keep the existing spacing %1.")
            .arg(n);
    e.issuesFound = {QStringLiteral("Missing alt text on the logo"),
                     QStringLiteral("Token stored in localStorage")};
    // The cast to qint64 comes before the multiplication, so large `n` does not overflow int.
    e.timestamp = kAt.addMicros(qint64(n) * 1'000'000);
    e.qualityStatus = QStringLiteral("passed");
    AnalysisTrace trace;
    trace.filesRead = 32;
    trace.generatedAt = e.timestamp;
    e.trace = trace;
    return e;
}

// All setup happens before the timed loop. Each iteration validates the request, reads the
// project's recent history, builds the full prompt, and awaits the model call to the loopback fake
// server. It then runs the freshness and quality checks on the parsed response and saves one new
// entry.
void BM_OneAnalysisLocalCost(benchmark::State& state) {
    testing_support::FakeGeminiServer server;
    server.start();
    // The canned answer is a JSON draft; if the service cannot parse it, the benchmark stops with
    // an error instead of timing failures.
    server.http.setResponse(
        testing_support::FakeGeminiServer::generatePath(),
        testing_support::FakeGeminiServer::answer(QStringLiteral(
            R"({"improved_prompt":"In @src/components/Header.tsx, add position: sticky to .site-header and verify the layout on mobile; keep the API token handling unchanged.","issues":["The logo image has no alt text.","The auth token is kept in localStorage."],"clarifying_question":null})")));
    AppConfig config;
    config.geminiApiKey = QStringLiteral("bench-key");
    config.geminiBaseUrl = server.baseUrl();
    QtHttpClient http;
    GeminiPromptModel model(http, config);
    GeminiService gemini(model,
                         ReliableApiCaller(config.generationTimeout + std::chrono::seconds(2)));
    QtAssetStore assets;
    KnowledgeBaseService knowledge(assets);
    // The knowledge base is loaded once, outside the loop, so its cost is not counted in any
    // iteration.
    knowledge.loadAll();

    // 32 files, 430,000 characters in all.
    QStringList names;
    QStringList texts;
    QString combined;
    for (int i = 0; i < 32; ++i) {
        names << QStringLiteral("src/components/File%1.tsx").arg(i);
        QString text;
        // Each file repeats its line until it holds at least 430000 / 32 = 13,437 characters, and
        // left() then cuts it to exactly that. By integer division, the 32 files total 429,984
        // characters.
        while (text.size() < 430000 / 32)
            text +=
                QStringLiteral("export const item%1 = () => <div className=\"card\">hello</div>;\n")
                    .arg(i);
        texts << text.left(430000 / 32);
        // Every file enters the combined text under a "=== name ===" header line.
        combined += QStringLiteral("=== ") + names.last() + QStringLiteral(" ===\n") +
                    texts.last() + QStringLiteral("\n");
    }
    // Header.tsx is only a name, with no text, so `names` holds 33 paths while `texts` holds 32.
    // It is the file the canned answer refers to.
    names << QStringLiteral("src/components/Header.tsx");

    testing_support::TempDir dir;
    auto store = SqliteBoxStore::open(dir.path());
    HistoryService history(HiveHistoryStore(store.value()->box(QStringLiteral("prompt_history"))));
    // Three seeded entries give recentFor something to return for the freshness check.
    for (int i = 0; i < 3; ++i)
        history.add(entryFor(QStringLiteral("p"), i));

    const UserProfile profile(ExperienceLevel::developer, {QStringLiteral("Cursor")},
                              ProjectFocus::saas, ToneLevel::technical, kAt);
    const ProjectContext context(QStringLiteral("/work/shop"), QStringLiteral("React + Tailwind"),
                                 names, kAt, kAt, 3, false);
    const QString request = QStringLiteral("make the header sticky");
    // Starting at 10 keeps the loop's entries distinct in text and timestamp from seeds 0 to 2.
    int n = 10;
    for (auto _ : state) {
        RequestValidator::validate(texts, request);
        const auto recent = history.recentFor(QStringLiteral("p"));
        const VellaroRequestBuilder builder(knowledge, profile, context, recent, std::nullopt,
                                            std::nullopt, AnalysisPreferences(), false);
        const QString full = builder.buildFullPrompt(combined, request);
        const auto result = testing_support::await(gemini.analyze(full));
        if (!result.isSuccess()) {
            state.SkipWithError("the fake server's draft did not parse");
            break;
        }
        // DoNotOptimize keeps the freshness result alive, so the call is not dropped.
        benchmark::DoNotOptimize(
            ResponseFreshnessService::looksStale(recent, *result.response(), request));
        const auto quality = ResponseQualityService::evaluate(
            std::nullopt, names, AnalysisPreferences(), *result.response());
        // The history box grows by one entry per iteration.
        PromptHistoryEntry entry = entryFor(QStringLiteral("p"), n++);
        entry.qualityStatus = quality.statusName();
        history.add(entry);
    }
}
BENCHMARK(BM_OneAnalysisLocalCost)->Unit(benchmark::kMillisecond);

// Seeds 500 entries, five for each of 100 projects, then times one add to project-7 per iteration.
// The counter starts at 100, past the seeded 0 to 4.
void BM_HistoryAddWithFullBox(benchmark::State& state) {
    testing_support::TempDir dir;
    auto store = SqliteBoxStore::open(dir.path());
    HistoryService history(HiveHistoryStore(store.value()->box(QStringLiteral("prompt_history"))));
    for (int p = 0; p < 100; ++p)
        for (int i = 0; i < 5; ++i)
            history.add(entryFor(QStringLiteral("project-%1").arg(p), i));
    int n = 100;
    for (auto _ : state)
        history.add(entryFor(QStringLiteral("project-7"), n++));
}
BENCHMARK(BM_HistoryAddWithFullBox)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The application object is created before any benchmark builds its Qt objects, and it lives
    // for the whole run.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
