// What leaves the machine and what a failing store does to a window: mock mode sends nothing,
// the request is redacted like the files, an oversized request is refused before any file is
// read, and a write the store refuses ends in the usual message with the window still usable.
#include "app/AppServices.h"
#include "app/AppState.h"
#include "platform/Platform.h"
#include "platform/SqliteBoxStore.h"
#include "security/SecretRedactor.h"
#include "services/projects/ProjectContextService.h"
#include "services/stores/HistoryService.h"
#include "services/stores/LocalSyncOutboxService.h"
#include "services/stores/ProfileService.h"

#include "FailingBoxStore.h"
#include "FakeAzureServer.h"
#include "FakeGeminiServer.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testing_support::await;
using testing_support::FakeAzureServer;
using testing_support::FakeGeminiServer;
using testing_support::TempDir;

namespace {

// The answer the fake Gemini server hands back as the model's draft; its improved_prompt names a
// file of the small project written in SetUp.
const QString kDraft = QStringLiteral(
    R"({"improved_prompt":"In @app/page.tsx, show a spinner on the Pay button while it works.","issues":[]})");
// The one message the window shows after a store write fails; the failure tests compare error() to
// it exactly, dash included.
const QString kGeneric = QStringLiteral("Something went wrong \u2014 try again in a moment.");
// Built from two pieces; it is used both inside the pasted request and as the search string over
// stored history and every request body sent to Gemini.
const QString kGithubToken =
    QStringLiteral("ghp_") + QStringLiteral("R2d2C3poBb8aLuke9Leia0Han1Solo2Yoda34");

// A fixed profile saved by start(); the profile-save failure test checks that its developer level
// survives a refused change.
UserProfile profile() {
    return UserProfile(ExperienceLevel::developer, {QStringLiteral("Cursor")}, ProjectFocus::saas,
                       ToneLevel::technical, LocalDateTime::now());
}

// One window over a real store on disk (optionally failing its Nth write), a small project,
// and fake Gemini and Azure servers that count what reaches them.
class PrivacyTest : public testing::Test {
protected:
    // The store is a FailingBoxStore over a SQLite store in the temp dir, and value() is taken
    // directly, so open must succeed. The raw pointer is kept before ownership moves into the
    // platform, so tests can still choose which write fails.
    void SetUp() override {
        ASSERT_TRUE(gemini.start());
        ASSERT_TRUE(azure.start());
        azure.http.setResponse(FakeAzureServer::chatPath(),
                               FakeAzureServer::answer(QStringLiteral(R"({"passed":true})")));
        dir.write(QStringLiteral("shop/package.json"), R"({"dependencies":{"next":"14.1.0"}})");
        dir.write(QStringLiteral("shop/app/page.tsx"),
                  "export default function Page() { return <button>Pay</button> }\n");
        auto store = std::make_unique<FailingBoxStore>(
            std::move(SqliteBoxStore::open(dir.file(QStringLiteral("data"))).value()));
        failing = store.get();
        platform.boxes = std::move(store);
    }

    // The config must be complete before AppServices::create reads the platform. Saving the
    // profile and linking "shop" also write to the store, so the failure tests only arm the store
    // after start().
    void start(bool mock = false) {
        platform.config.geminiApiKey = QStringLiteral("gemini-key");
        platform.config.geminiBaseUrl = gemini.baseUrl();
        platform.config.azureOpenAiEndpoint = azure.endpoint();
        platform.config.azureOpenAiApiKey = QStringLiteral("azure-key");
        platform.config.generationTimeout = 3s;
        platform.config.mockMode = mock;
        services = await(AppServices::create(platform, QString()));
        await(state().saveProfile(profile()));
        await(state().linkProject(dir.file(QStringLiteral("shop"))));
    }

    AppState& state() { return services->state(); }
    // Counts every recorded request on both fake servers, health probes included, so zero means
    // nothing left the machine.
    int allRequests() const {
        return int(gemini.http.requests().size() + azure.http.requests().size());
    }

    TempDir dir;
    FakeGeminiServer gemini;
    FakeAzureServer azure;
    // Valid while platform lives; services is declared last, so it is destroyed before the
    // platform that owns the store.
    FailingBoxStore* failing = nullptr; // owned by the platform
    Platform platform;
    std::unique_ptr<AppServices> services;
};

TEST_F(PrivacyTest, MockModeSendsNothingToEitherServiceAndSaysSo) {
    start(/*mock=*/true);
    await(state().runHealthCheck());
    await(
        state().analyze(QStringLiteral("show a spinner on the pay button"), AnalysisPreferences()));
    // The error text is printed if the mock analysis ends in an error rather than a response.
    ASSERT_TRUE(state().response()) << state().error().value_or(QString()).toStdString();
    EXPECT_EQ(state().verificationStatus(), VerificationStatus::skipped);
    EXPECT_EQ(allRequests(), 0) << "mock mode reached a server";

    // Both statuses are notUsed in mock mode rather than unconfigured, even though keys and
    // endpoints are set in the config.
    EXPECT_EQ(state().health(), (AppHealth{ServiceStatus::notUsed, ServiceStatus::notUsed}));
    const ProductHealthReport report = state().productHealthReport();
    // Exactly three items; the first two carry the mock-mode titles, and the report still allows
    // analysis.
    ASSERT_EQ(report.items().size(), 3);
    EXPECT_EQ(report.items().at(0).title, QStringLiteral("AI analysis: Mock mode"));
    EXPECT_EQ(report.items().at(1).title, QStringLiteral("Quality verification: Off in mock mode"));
    EXPECT_TRUE(report.readyForAnalysis());
}

TEST_F(PrivacyTest, OutsideMockModeBothServicesAreProbedAndAsked) {
    // The counter-check: the same set-up without mock mode does reach both servers.
    start();
    // The health check alone must reach each server, so at least two requests are recorded before
    // any analysis.
    await(state().runHealthCheck());
    EXPECT_NE(state().health().gemini, ServiceStatus::notUsed);
    EXPECT_NE(state().health().verification, ServiceStatus::unconfigured);
    EXPECT_GE(allRequests(), 2) << "each service gets its probe";
    // Gemini gets the draft for the analysis that follows; Azure already answers {"passed":true}
    // from SetUp, so verification runs too.
    gemini.enqueueAnswer(kDraft);
    await(
        state().analyze(QStringLiteral("show a spinner on the pay button"), AnalysisPreferences()));
    ASSERT_TRUE(state().response()) << state().error().value_or(QString()).toStdString();
    EXPECT_EQ(gemini.generateCount(), 1);
    EXPECT_GE(azure.chatCount(), 1);
}

TEST_F(PrivacyTest, AKeyPastedIntoTheRequestIsRedactedBeforeItIsSentOrStored) {
    start();
    // A fixed response on the generate path serves both analyses in this test.
    gemini.http.setResponse(FakeGeminiServer::generatePath(), FakeGeminiServer::answer(kDraft));
    const QString pasted = QStringLiteral("the deploy fails with GITHUB_TOKEN=") + kGithubToken +
                           QStringLiteral(" set, fix the workflow");
    await(state().analyze(pasted, AnalysisPreferences()));
    ASSERT_TRUE(state().trace()) << state().error().value_or(QString()).toStdString();
    // One secret is found in this request; the trace and the state's count agree, and the history
    // entry keeps the marker in place of the token.
    EXPECT_EQ(state().trace()->redactedSecrets, 1);
    EXPECT_EQ(state().redactedCount(), 1);
    const auto entries = state().services().history.allEntries();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_FALSE(entries.first().roughPrompt.contains(kGithubToken));
    EXPECT_TRUE(entries.first().roughPrompt.contains(SecretRedactor::kMarker));

    // A later request carries the first as recent history: still without the key.
    await(state().analyze(QStringLiteral("and add a retry to the deploy step"),
                          AnalysisPreferences()));
    // At least two Gemini requests are needed so the loop also checks the second one, which
    // carries the first as history.
    ASSERT_GE(gemini.http.requests().size(), 2);
    for (const auto& request : gemini.http.requests())
        EXPECT_FALSE(request.body.contains(kGithubToken.toUtf8()));
    EXPECT_EQ(state().trace()->redactedSecrets, 0) << "the notice counts this request's own";
}

TEST_F(PrivacyTest, AnOversizedRequestIsRefusedBeforeTheProjectIsRead) {
    start();
    QList<OverlayView> views;
    // Records the view after every change, so a loading view that appears and then leaves is still
    // caught.
    QObject::connect(&state(), &AppState::changed, [&] { views << state().view(); });
    // 120000 copies of one letter; the size check must refuse it before the project is loaded, so
    // no progress steps or requests follow.
    await(state().analyze(QString(120000, QLatin1Char('a')), AnalysisPreferences()));
    EXPECT_EQ(state().error(),
              QStringLiteral(
                  "That's a lot \u2014 try breaking it into smaller requests for better results."));
    EXPECT_FALSE(views.contains(OverlayView::loading)) << "the project load had begun";
    EXPECT_TRUE(state().progressSteps().isEmpty());
    EXPECT_EQ(allRequests(), 0);
}

TEST_F(PrivacyTest, EveryFailedWriteOfAnAnalysisEndsInTheUsualMessageAndTheWindowGoesOn) {
    start(/*mock=*/true);
    // What an analysis leaves behind: its history entry, the count on its project and its sync
    // event, all or none.
    const auto saved = [this] {
        // Snapshot of what an analysis writes: entry timestamps, the selected project's analysis
        // count (-1 with no project selected) and the outbox size. Equal snapshots before and
        // after mean a failed analysis kept none of it.
        QList<LocalDateTime> entries;
        for (const PromptHistoryEntry& e : state().services().history.allEntries())
            entries << e.timestamp;
        const auto project = state().selectedProject();
        return std::tuple(entries, project ? project->totalAnalysesCount() : -1,
                          state().services().outbox.all().size());
    };
    // How many writes one analysis makes, then a run that fails at each of them in turn. Each
    // round gets a fresh window: the rate limiter allows five requests a minute.
    failing->failFrom(0);
    await(state().analyze(QStringLiteral("show a spinner"), AnalysisPreferences()));
    ASSERT_TRUE(state().response());
    const int writes = failing->writes();
    ASSERT_GE(writes, 3) << "observe, history, count and sync event all write";
    // Round nth arms the store to fail from the nth write on, so each write of the sequence, first
    // through last, gets its turn as the first to fail.
    for (int nth = 1; nth <= writes; ++nth) {
        SCOPED_TRACE(nth);
        // A fresh AppServices over the same platform and store; the selection is normalized before
        // the snapshot is taken.
        services = await(AppServices::create(platform, QString()));
        await(state().normalizeSelectedProject());
        const auto before = saved();
        failing->failFrom(nth);
        // The store error reaches the caller of analyze, yet the window must still end with the
        // generic message, the input view and no response.
        EXPECT_THROW(
            await(state().analyze(QStringLiteral("show a spinner"), AnalysisPreferences())),
            BoxStoreError);
        // Writes that succeeded before the nth must not have been kept either: all or none.
        EXPECT_EQ(saved(), before);
        EXPECT_EQ(state().error(), kGeneric);
        EXPECT_EQ(state().view(), OverlayView::input);
        EXPECT_FALSE(state().response());
        // The same window analyses again once the store takes writes.
        failing->failFrom(0);
        // The same window, with the store writing again, reaches results with no error, so the
        // failure left nothing stuck.
        await(state().analyze(QStringLiteral("show a spinner"), AnalysisPreferences()));
        EXPECT_EQ(state().error(), std::nullopt);
        EXPECT_EQ(state().view(), OverlayView::results);
    }
}

TEST_F(PrivacyTest, AFailedLinkOrProfileSaveShowsTheUsualMessageAndStoresNothing) {
    start(/*mock=*/true);
    const int projectsBefore = int(state().services().projects.all().size());
    // The very first write fails, and this stays in force for the profile save below.
    failing->failFrom(1);
    // "other" is a folder never written in the temp dir; the link ends in the store error, and the
    // project list keeps its size.
    EXPECT_THROW(await(state().linkProject(dir.file(QStringLiteral("other")))), BoxStoreError);
    EXPECT_EQ(state().error(), kGeneric);
    EXPECT_EQ(int(state().services().projects.all().size()), projectsBefore);

    // A profile that differs in its experience level; after the refused save, the stored one still
    // reads developer.
    const UserProfile changed = profile().copyWith(ExperienceLevel::vibeCoder);
    EXPECT_THROW(await(state().saveProfile(changed)), BoxStoreError);
    EXPECT_EQ(state().error(), kGeneric);
    ASSERT_TRUE(state().services().profile.current());
    EXPECT_EQ(state().services().profile.current()->experienceLevel(), ExperienceLevel::developer);
}

} // namespace
