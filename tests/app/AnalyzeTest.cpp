#include "app/AppServices.h"
#include "app/AppState.h"
#include "models/ProjectKey.h"
#include "platform/Platform.h"
#include "platform/SqliteBoxStore.h"
#include "services/analysis/AnalysisService.h"
#include "services/analysis/AnalysisSteps.h"
#include "services/projects/ProjectContextService.h"
#include "services/stores/HistoryService.h"
#include "services/stores/SettingsService.h"

#include "FakeAzureServer.h"
#include "FakeGeminiServer.h"
#include "LogCapture.h"
#include "TestSupport.h"

#include <QDirIterator>
#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testing_support::await;
using testing_support::FakeGeminiServer;
using testing_support::FakeResponse;
using testing_support::TempDir;

namespace {

const QString kDraft = QStringLiteral(
    R"({"improved_prompt":"In @app/page.tsx, add a loading state to the checkout button and keep the current styles.","issues":["app/page.tsx: the checkout handler ignores fetch errors"]})");

// One overlay-like window over a real store, a small project on disk and a fake Gemini.
class AnalyzeTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gemini.start());
        dir.write(QStringLiteral("shop/package.json"),
                  R"({"dependencies":{"next":"14.1.0","react":"18"}})");
        dir.write(QStringLiteral("shop/app/page.tsx"),
                  "export default function Page() {\n  return <button onClick={() => "
                  "fetch('/api/pay')}>Pay</button>\n}\n");
        dir.write(QStringLiteral("shop/lib/config.ts"),
                  "export const config = { password: \"sk_live_abcdefghijklmnopqrstuvwx\" };\n");
    }

    void start(bool withProfile = true, bool mock = false) {
        platform.boxes = std::move(SqliteBoxStore::open(dir.file(QStringLiteral("data"))).value());
        platform.config.geminiApiKey = apiKey;
        platform.config.geminiBaseUrl = gemini.baseUrl();
        platform.config.generationTimeout = 3s;
        platform.config.mockMode = mock;
        services = await(AppServices::create(platform, QString()));
        if (withProfile)
            await(state().saveProfile(UserProfile(ExperienceLevel::developer,
                                                  {QStringLiteral("Cursor")}, ProjectFocus::saas,
                                                  ToneLevel::technical, LocalDateTime::now())));
        const ProjectContext record = await(state().linkProject(dir.file(QStringLiteral("shop"))));
        (void)record;
    }

    AppState& state() { return services->state(); }
    int historyCount() { return int(state().services().history.allEntries().size()); }

    TempDir dir;
    FakeGeminiServer gemini;
    QString apiKey = QStringLiteral("test-key");
    Platform platform;
    std::unique_ptr<AppServices> services;
};

TEST_F(AnalyzeTest, SuccessSavesATracedEntryAndShowsTheResult) {
    start();
    gemini.enqueueAnswer(kDraft);
    QList<OverlayView> views;
    QObject::connect(&state(), &AppState::changed, [&] {
        if (views.isEmpty() || views.last() != state().view())
            views << state().view();
    });
    await(state().analyze(QStringLiteral("  add a loading state to checkout  "),
                          AnalysisPreferences()));

    EXPECT_EQ(state().error(), std::nullopt);
    EXPECT_EQ(state().view(), OverlayView::results);
    EXPECT_TRUE(views.contains(OverlayView::loading));
    ASSERT_TRUE(state().response());
    EXPECT_TRUE(
        state().response()->improvedPrompt().startsWith(QStringLiteral("In @app/page.tsx")));
    EXPECT_EQ(state().progressStep(), 4);
    EXPECT_EQ(state().progressText(), QStringLiteral("Prompt ready to copy."));
    EXPECT_EQ(state().verificationStatus(), VerificationStatus::skipped);
    ASSERT_TRUE(state().trace());
    EXPECT_GE(state().trace()->filesRead, 2);
    EXPECT_EQ(state().trace()->redactedSecrets, 1);
    EXPECT_EQ(state().lastRoughPrompt(), QStringLiteral("  add a loading state to checkout  "));

    const auto entries = state().services().history.allEntries();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.first().roughPrompt.toStdString(), "add a loading state to checkout");
    EXPECT_EQ(entries.first().projectPathHash,
              projectKey::stablePathHash(dir.file(QStringLiteral("shop"))));
    // The link and the analysis each queued one event.
    EXPECT_EQ(state().syncOutboxSummary().pendingCount, 2);
    // The secret never left the machine.
    ASSERT_EQ(gemini.http.requests().size(), 1);
    EXPECT_FALSE(gemini.http.requests().first().body.contains("sk_live_abcdefghijklmnopqrstuvwx"));
}

TEST_F(AnalyzeTest, ResultsStayWhenTheirOwnProjectIsSelectedAndGoWhenAnotherIs) {
    // A show of the overlay selects the first project when none is selected; when that is the
    // project the results were made for, they stay on screen.
    start();
    gemini.enqueueAnswer(kDraft);
    await(
        state().analyze(QStringLiteral("add a loading state to checkout"), AnalysisPreferences()));
    ASSERT_EQ(state().view(), OverlayView::results);
    await(state().selectProject(projectKey::stablePathHash(dir.file(QStringLiteral("shop")))));
    EXPECT_EQ(state().view(), OverlayView::results);
    EXPECT_TRUE(state().response());

    dir.write(QStringLiteral("blog/index.md"), "# Blog\n");
    const ProjectContext blog = await(state().services().projects.link(
        dir.file(QStringLiteral("blog")), QStringLiteral("Unknown"), {}, false));
    await(state().selectProject(blog.pathHash()));
    EXPECT_EQ(state().view(), OverlayView::input);
    EXPECT_FALSE(state().response());
}

TEST_F(AnalyzeTest, ASaveAppliesTheHistoryRetention) {
    start();
    await(state().services().settings.setHistoryRetention(QStringLiteral("30d")));
    PromptHistoryEntry old;
    old.projectPathHash = QStringLiteral("elsewhere");
    old.roughPrompt = QStringLiteral("from last season");
    old.timestamp = LocalDateTime::now().addDays(-40);
    state().services().history.add(old);
    gemini.enqueueAnswer(kDraft);
    await(
        state().analyze(QStringLiteral("add a loading state to checkout"), AnalysisPreferences()));
    const auto entries = state().services().history.allEntries();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.first().roughPrompt, "add a loading state to checkout");
}

struct FailureCase {
    const char* name;
    FakeResponse response;
    const char* message;
};

class AnalyzeFailureTest : public AnalyzeTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(AnalyzeFailureTest, EndsOnTheComposerWithItsMessageAndTheRequestAndSavesNothing) {
    start();
    gemini.http.setResponse(FakeGeminiServer::generatePath(), GetParam().response);
    const AnalysisPreferences choices(ModelEffort::deep, ActionMode::fullAccess, false, true, false,
                                      true);
    await(state().analyze(QStringLiteral("fix the checkout button"), choices));
    EXPECT_EQ(state().view(), OverlayView::input);
    EXPECT_EQ(state().error().value_or(QString()).toStdString(), GetParam().message);
    EXPECT_FALSE(state().response());
    EXPECT_EQ(historyCount(), 0);
    // The composer gets the request back as it was sent.
    EXPECT_EQ(state().prefillPrompt(), QStringLiteral("fix the checkout button"));
    EXPECT_EQ(state().composerChoices(), choices);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, AnalyzeFailureTest,
    testing::Values(
        FailureCase{
            "quota",
            FakeGeminiServer::error(
                429, QStringLiteral("Resource has been exhausted (e.g. check quota)."),
                QStringLiteral("RESOURCE_EXHAUSTED")),
            "Gemini is out of quota or credits right now \u2014 switch on mock mode or update "
            "billing, then try again."},
        FailureCase{"unreadable", FakeGeminiServer::answer(QStringLiteral("[1,2,3]")),
                    "Something went sideways reading the result \u2014 try again."},
        FailureCase{"serverError", FakeResponse::json(500, "<html>oops</html>"),
                    "Gemini is having trouble right now \u2014 try again in a few minutes."},
        FailureCase{"retiredModel",
                    FakeGeminiServer::error(404,
                                            QStringLiteral("models/gemini-2.5-flash is not found "
                                                           "for API version v1beta."),
                                            QStringLiteral("NOT_FOUND")),
                    "Gemini can't find the model gemini-2.5-flash \u2014 choose another model in "
                    "settings."},
        FailureCase{"goneMidAnswer",
                    [] {
                        auto r = FakeGeminiServer::answer(kDraft);
                        r.mode = FakeResponse::Mode::cutOff;
                        r.delay = 300ms;
                        return r;
                    }(),
                    "Vellaro can't reach Gemini \u2014 check your internet connection and try "
                    "again."},
        FailureCase{"dropped", FakeResponse::of(FakeResponse::Mode::close),
                    "Vellaro can't reach Gemini \u2014 check your internet connection and try "
                    "again."}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// The steps as the analysis reports them to whoever shows them.
class RecordedSteps final : public AnalysisSteps {
public:
    RecordedSteps(QString path, std::shared_ptr<const FileSystem> fileSystem)
        : m_path(std::move(path))
        , m_fileSystem(std::move(fileSystem)) {}

    void started(const QStringList& stepLabels, const QString&, const AnalysisOutcome&) override {
        labels = stepLabels;
        steps << 0;
    }
    void progressed(int step, const std::optional<QString>&, const AnalysisOutcome&) override {
        steps << step;
    }
    QCoro::Task<AnalysisProject> readProject(QString query, ModelEffort effort) override {
        queries << query;
        co_return co_await AnalysisService::readProject(m_path, query, effort, m_fileSystem,
                                                        nullptr);
    }

    QStringList labels;
    QList<int> steps;
    QStringList queries;

private:
    QString m_path;
    std::shared_ptr<const FileSystem> m_fileSystem;
};

// The command line runs the analysis without a window's state: the service reads the project
// its caller gives, reports each step, and saves the entry it returns. The state sees nothing.
TEST_F(AnalyzeTest, TheServiceRunsWithoutTheWindowAndSavesTheEntryItReturns) {
    start();
    gemini.enqueueAnswer(kDraft);
    RecordedSteps steps(dir.file(QStringLiteral("shop")), platform.fileSystem);
    const OverlayView viewBefore = state().view();
    const AnalysisOutcome outcome = await(services->analysis().run(
        {QStringLiteral(" add a loading state "), AnalysisPreferences(), std::nullopt}, steps));

    ASSERT_TRUE(outcome.finished()) << outcome.error.value_or(QString()).toStdString();
    EXPECT_EQ(steps.labels.size(), 5);
    EXPECT_EQ(steps.steps, (QList<int>{0, 1, 2, 3}));
    EXPECT_EQ(steps.queries, QStringList{QStringLiteral("add a loading state")});
    EXPECT_GE(outcome.trace->filesRead, 2);
    EXPECT_EQ(outcome.redactedCount, 1);
    const auto entries = state().services().history.allEntries();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.first().roughPrompt, outcome.entry->roughPrompt);
    EXPECT_EQ(entries.first().improvedPrompt, outcome.response->improvedPrompt());
    EXPECT_EQ(state().view(), viewBefore);
    EXPECT_FALSE(state().response());
}

TEST_F(AnalyzeTest, EmptyRequestIsRefusedBeforeAnythingRuns) {
    start();
    await(state().analyze(QStringLiteral("   "), AnalysisPreferences()));
    EXPECT_EQ(state().error(), QStringLiteral("Write what you want to change first."));
    EXPECT_EQ(state().view(), OverlayView::input);
    EXPECT_EQ(gemini.generateCount(), 0);
}

TEST_F(AnalyzeTest, WithoutAKeyNothingIsSent) {
    apiKey.clear();
    start();
    await(state().analyze(QStringLiteral("fix the checkout button"), AnalysisPreferences()));
    EXPECT_EQ(state().error(),
              QStringLiteral("Vellaro isn't fully set up yet \u2014 check settings."));
    EXPECT_EQ(gemini.generateCount(), 0);
}

TEST_F(AnalyzeTest, WithoutAProfileItStopsOnOnboardingAndTheSixthRequestIsRefused) {
    start(/*withProfile=*/false);
    await(state().analyze(QStringLiteral("fix the checkout button"), AnalysisPreferences()));
    EXPECT_EQ(state().view(), OverlayView::onboarding);
    EXPECT_EQ(state().error(), std::nullopt);
    for (int i = 0; i < 4; ++i)
        await(state().analyze(QStringLiteral("fix the checkout button"), AnalysisPreferences()));
    await(state().analyze(QStringLiteral("fix the checkout button"), AnalysisPreferences()));
    EXPECT_TRUE(state().error().value_or(QString()).startsWith(
        QStringLiteral("Vellaro runs at most 5 analyses a minute")));
    EXPECT_EQ(gemini.generateCount(), 0);
}

TEST_F(AnalyzeTest, AServerThatIsDownIsToldAsNoConnection) {
    start();
    gemini.http.stop();
    await(state().analyze(QStringLiteral("fix the checkout button"), AnalysisPreferences()));
    EXPECT_EQ(state().error(), QStringLiteral("Vellaro can't reach Gemini \u2014 check your "
                                              "internet connection and try again."));
    EXPECT_EQ(historyCount(), 0);
}

TEST_F(AnalyzeTest, InMockModeTheLocalLimitSaysWhenToTryAgainAndBlamesNoProvider) {
    start(true, /*mock=*/true);
    for (int i = 0; i < 5; ++i) {
        await(state().analyze(QStringLiteral("fix the checkout button"), AnalysisPreferences()));
        ASSERT_EQ(state().error(), std::nullopt) << i;
    }
    await(state().analyze(QStringLiteral("fix the checkout button"), AnalysisPreferences()));
    const QString error = state().error().value_or(QString());
    static const QRegularExpression sentence(QStringLiteral(
        "^Vellaro runs at most 5 analyses a minute \u2014 try again in (\\d+) seconds?\\.$"));
    const QRegularExpressionMatch m = sentence.match(error);
    ASSERT_TRUE(m.hasMatch()) << error.toStdString();
    EXPECT_GE(m.captured(1).toInt(), 1);
    EXPECT_LE(m.captured(1).toInt(), 60);
    EXPECT_EQ(historyCount(), 5);
    EXPECT_EQ(gemini.generateCount(), 0);
}

// The request's effort chooses the read, and the trace and the request say which one it was.
TEST_F(AnalyzeTest, DeepEffortReadsTheWholeProjectAndTheTraceSaysSo) {
    dir.write(QStringLiteral("shop/services/payments/refund_ledger.py"),
              "def reconcile_refund_ledger(entries):\n    return entries\n");
    start();
    const QString request = QStringLiteral("reconcile the refund ledger");
    for (ModelEffort effort : {ModelEffort::balanced, ModelEffort::deep}) {
        gemini.enqueueAnswer(kDraft);
        await(state().analyze(request, AnalysisPreferences().copyWith(effort)));
        ASSERT_TRUE(state().trace()) << state().error().value_or(QString()).toStdString();
        const bool deep = effort == ModelEffort::deep;
        EXPECT_EQ(state().trace()->deepRead, deep);
        EXPECT_EQ(state().trace()->groundedSummary().contains("(Deep read)"), deep);
        EXPECT_EQ(state().trace()->preferences.effort(), effort);
        const QString body = QString::fromUtf8(gemini.http.requests().last().body);
        EXPECT_EQ(body.contains("services/payments/refund_ledger.py"), deep);
        EXPECT_EQ(state().trace()->filesSample.value(0) == "services/payments/refund_ledger.py",
                  deep);
    }
    EXPECT_TRUE(state().deepIndex());
    const auto entries = state().services().history.allEntries();
    ASSERT_EQ(entries.size(), 2); // newest first
    EXPECT_TRUE(entries.first().trace->deepRead);
    EXPECT_FALSE(entries.last().trace->deepRead);
}

TEST_F(AnalyzeTest, MockModeWritesALocalDraftNamingTheMostRelevantFile) {
    start(true, /*mock=*/true);
    await(state().analyze(QStringLiteral("Make the pay button show a spinner."),
                          AnalysisPreferences()));
    ASSERT_TRUE(state().response()) << state().error().value_or(QString()).toStdString();
    EXPECT_TRUE(state().response()->improvedPrompt().startsWith(QStringLiteral("In @")));
    EXPECT_TRUE(state().response()->improvedPrompt().contains(
        QStringLiteral("make the pay button show a spinner")));
    ASSERT_TRUE(state().trace());
    EXPECT_EQ(state().trace()->modelLabel, "mock");
    EXPECT_EQ(gemini.generateCount(), 0);
    EXPECT_EQ(historyCount(), 1);
}

TEST_F(AnalyzeTest, ADraftThatRepeatsHistoryIsRegenerated) {
    start();
    gemini.http.setResponse(FakeGeminiServer::generatePath(), FakeGeminiServer::answer(kDraft));
    await(
        state().analyze(QStringLiteral("add a loading state to checkout"), AnalysisPreferences()));
    ASSERT_TRUE(state().response());
    gemini.http.setResponse(FakeGeminiServer::generatePath(), FakeGeminiServer::answer(kDraft));
    gemini.enqueueAnswer(QStringLiteral(
        R"({"improved_prompt":"In @app/page.tsx, disable the Pay button while the payment request runs and show a spinner inside it.","issues":[]})"));
    // A different request answered with the very same draft as before is stale.
    await(state().analyze(QStringLiteral("make the pay button readable for screen readers"),
                          AnalysisPreferences()));
    ASSERT_TRUE(state().trace()) << state().error().value_or(QString()).toStdString();
    EXPECT_TRUE(state().trace()->freshnessRegenerated);
    EXPECT_TRUE(state().response()->improvedPrompt().contains(QStringLiteral("spinner")));
    EXPECT_EQ(gemini.generateCount(), 3);
}

TEST_F(AnalyzeTest, DryRunBuildsTheRequestTheAnalysisSendsAndWritesNothing) {
    start();
    const QString shop = dir.file(QStringLiteral("shop"));
    // An entry still filed under the project's older key form, which the analysis moves first.
    PromptHistoryEntry old;
    old.projectPathHash = projectKey::legacyKey(shop);
    old.roughPrompt = QStringLiteral("make the header sticky");
    old.improvedPrompt = QStringLiteral("In @app/page.tsx, make the header sticky.");
    old.timestamp = LocalDateTime::now();
    state().services().history.add(old);
    const auto boxes = [&] {
        QList<QList<BoxEntry>> all;
        for (const QString& name : services->openedBoxNames())
            all << platform.boxes->entries(name);
        return all;
    };
    const auto before = boxes();

    const std::optional<QString> request = await(
        state().dryRunAnalysis(QStringLiteral(" fix the pay button "), AnalysisPreferences()));
    ASSERT_TRUE(request) << state().error().value_or(QString()).toStdString();
    EXPECT_EQ(boxes(), before);
    EXPECT_EQ(gemini.http.requests().size(), 0);
    EXPECT_EQ(state().view(), OverlayView::input);
    EXPECT_FALSE(state().response());
    EXPECT_TRUE(request->contains(QStringLiteral("- User asked: \"make the header sticky\"")));
    EXPECT_TRUE(request->contains(QStringLiteral("This is analysis #1 for this project")));

    gemini.enqueueAnswer(kDraft);
    await(state().analyze(QStringLiteral(" fix the pay button "), AnalysisPreferences()));
    ASSERT_TRUE(state().response()) << state().error().value_or(QString()).toStdString();
    ASSERT_EQ(gemini.generateCount(), 1);
    const auto body = json::parse(gemini.http.requests().last().body.toStdString());
    ASSERT_TRUE(body);
    EXPECT_EQ(json::toQ(body->at("contents").at(0).at("parts").at(0).at("text").get<std::string>()),
              *request);
}

// A picture of the screen with a texture that compresses badly, so that pieces of it can be
// looked for on disk.
ScreenPicture noisyPicture() {
    QImage image(QSize(320, 200), QImage::Format_RGB32);
    quint32 seed = 7;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            image.setPixel(x, y, 0xFF000000u | (seed >> 8));
        }
    return ScreenPicture::fromGrab(image).value();
}

// Every file under the folder, read whole.
QByteArray allBytesUnder(const QString& folder) {
    QByteArray all;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            all += f.readAll();
    }
    return all;
}

struct PictureCase {
    const char* name;
    bool screenSwitch;
    bool mock;
    bool sent;
    bool held = true; // a picture was taken for this request
};

class AnalyzePictureTest : public AnalyzeTest, public testing::WithParamInterface<PictureCase> {};

// The held picture goes with every Gemini request of the analysis when the Screen switch is
// on and the model is the live one; the verifier never sees it, and nothing stores it.
TEST_P(AnalyzePictureTest, ThePictureGoesToGeminiOnlyAndIsNeverStored) {
    const PictureCase& c = GetParam();
    testing_support::FakeAzureServer azure;
    ASSERT_TRUE(azure.start());
    platform.config.azureOpenAiEndpoint = azure.endpoint();
    platform.config.azureOpenAiApiKey = QStringLiteral("azure-key");
    azure.enqueueAnswer(QStringLiteral(
        R"({"passed":false,"correction_instruction":"Name only the file that changes."})"));
    start(true, c.mock);
    gemini.enqueueAnswer(kDraft);
    gemini.enqueueAnswer(QStringLiteral(
        R"({"improved_prompt":"In @app/page.tsx, add a loading state to the Pay button only.","issues":[]})"));
    const ScreenPicture picture = noisyPicture();
    if (c.held)
        state().setScreenPicture(picture);
    const QString base64 = QString::fromLatin1(picture.data.toBase64());
    LogCapture logs;

    QStringList titlesSeen;
    QList<bool> attached;
    QObject::connect(&state(), &AppState::changed,
                     [&] { attached << state().screenPictureAttached(); });
    await(state().analyze(QStringLiteral("add a loading state to checkout"),
                          AnalysisPreferences().copyWith({}, {}, c.screenSwitch)));
    ASSERT_TRUE(state().response()) << state().error().value_or(QString()).toStdString();
    EXPECT_TRUE(attached.contains(c.sent));
    EXPECT_FALSE(attached.contains(!c.sent));

    // Gemini: the draft and its correction, each with the picture exactly when it is sent.
    EXPECT_EQ(gemini.generateCount(), c.mock ? 0 : 2);
    for (const auto& request : gemini.http.requests()) {
        const Json body = json::parse(request.body.toStdString()).value();
        const Json& parts = body["contents"][0]["parts"];
        ASSERT_EQ(parts.size(), c.sent ? 2u : 1u);
        if (c.sent) {
            EXPECT_EQ(json::toQ(parts[1]["inlineData"]["data"]), base64);
        }
    }
    // The request tells the model to use the screen only when the picture goes along.
    ASSERT_FALSE(gemini.http.requests().isEmpty() && !c.mock);
    if (!c.mock) {
        const QByteArray first = gemini.http.requests().first().body;
        EXPECT_TRUE(
            first.contains(c.sent ? "- Use screen context: true" : "- Use screen context: false"))
            << c.name;
    }
    // The third step names who writes the prompt.
    ASSERT_EQ(state().progressSteps().size(), 5);
    EXPECT_EQ(state().progressSteps()[2],
              c.mock ? "Writing the prompt on this computer" : "Generating prompt with Gemini");
    // Mock mode runs no verifier either.
    EXPECT_EQ(azure.chatCount() >= 1, !c.mock);
    for (const auto& request : azure.http.requests()) {
        EXPECT_FALSE(request.body.contains(base64.left(200).toLatin1()));
        EXPECT_FALSE(request.body.contains("inlineData"));
    }

    const AnalysisTrace& trace = *state().trace();
    EXPECT_EQ(trace.screenshotSent, c.sent);
    EXPECT_EQ(trace.screenshotSize, c.sent ? QSize(320, 200) : QSize());
    const PromptHistoryEntry saved = state().services().history.allEntries().first();
    EXPECT_EQ(saved.trace->screenshotSent, c.sent);

    // Not on disk (the database, its journal), not in the log: neither the bytes nor their
    // base64 form.
    const QByteArray disk = allBytesUnder(dir.file(QStringLiteral("data")));
    ASSERT_FALSE(disk.isEmpty());
    EXPECT_FALSE(disk.contains(picture.data.mid(picture.data.size() / 2, 48)));
    EXPECT_FALSE(disk.contains(base64.mid(base64.size() / 2, 64).toLatin1()));
    EXPECT_FALSE(logs.lines().join('\n').contains(base64.mid(base64.size() / 2, 64)));
}

INSTANTIATE_TEST_SUITE_P(Switches, AnalyzePictureTest,
                         testing::Values(PictureCase{"switchOn", true, false, true},
                                         PictureCase{"switchOff", false, false, false},
                                         PictureCase{"noPicture", true, false, false, false},
                                         PictureCase{"mockMode", true, true, false}),
                         [](const testing::TestParamInfo<PictureCase>& info) {
                             return std::string(info.param.name);
                         });

// What the progress view and the trace say follows whether a picture went with the request.
TEST_F(AnalyzeTest, TextsNameTheScreenOnlyWhenAPictureIsSent) {
    for (const bool withPicture : {false, true}) {
        dir.write(QStringLiteral("empty/.keep"), "");
        start();
        await(state().selectProject(
            await(state().linkProject(dir.file(QStringLiteral("empty")))).pathHash()));
        state().setScreenPicture(withPicture ? std::optional(noisyPicture()) : std::nullopt);
        gemini.enqueueAnswer(kDraft);
        QStringList texts;
        QObject::connect(&state(), &AppState::changed, [&] {
            if (state().progressText() && !texts.contains(*state().progressText()))
                texts << *state().progressText();
        });
        await(state().analyze(QStringLiteral("add a loading state to checkout"),
                              AnalysisPreferences()));
        ASSERT_TRUE(state().trace()) << state().error().value_or(QString()).toStdString();
        EXPECT_EQ(state().trace()->filesRead, 0);
        EXPECT_TRUE(texts.contains(
            withPicture
                ? QStringLiteral("Gemini is using the current request and visible screen context.")
                : QStringLiteral("Gemini is using the current request.")))
            << texts.join(" | ").toStdString();
        EXPECT_TRUE(state().trace()->groundedSummary().contains(
            withPicture ? QStringLiteral("Grounded in your screen")
                        : QStringLiteral("Grounded in your request")));
        services.reset();
        platform.boxes.reset();
    }
}

struct VerificationCase {
    const char* name;
    std::optional<FakeResponse> verdict; // none: the verifier is not configured
    VerificationStatus expected;
    bool corrected;
};

class AnalyzeVerificationTest : public AnalyzeTest,
                                public testing::WithParamInterface<VerificationCase> {};

TEST_P(AnalyzeVerificationTest, TheSecondPassDecidesTheStatus) {
    testing_support::FakeAzureServer azure;
    ASSERT_TRUE(azure.start());
    if (GetParam().verdict) {
        platform.config.azureOpenAiEndpoint = azure.endpoint();
        platform.config.azureOpenAiApiKey = QStringLiteral("azure-key");
        azure.http.setResponse(testing_support::FakeAzureServer::chatPath(), *GetParam().verdict);
    }
    start();
    gemini.enqueueAnswer(kDraft);
    gemini.enqueueAnswer(QStringLiteral(
        R"({"improved_prompt":"In @app/page.tsx, add a loading state to the Pay button only; name no other file.","issues":[]})"));
    await(
        state().analyze(QStringLiteral("add a loading state to checkout"), AnalysisPreferences()));
    ASSERT_TRUE(state().response()) << state().error().value_or(QString()).toStdString();
    EXPECT_EQ(state().verificationStatus(), GetParam().expected);
    EXPECT_EQ(state().response()->improvedPrompt().contains(QStringLiteral("name no other file")),
              GetParam().corrected);
    EXPECT_EQ(state().trace()->verificationStatus, enumNames::name(GetParam().expected));
    EXPECT_EQ(azure.chatCount() > 0, GetParam().verdict.has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Verdicts, AnalyzeVerificationTest,
    testing::Values(
        VerificationCase{"skipped", std::nullopt, VerificationStatus::skipped, false},
        VerificationCase{
            "verified",
            testing_support::FakeAzureServer::answer(QStringLiteral(R"({"passed":true})")),
            VerificationStatus::verified, false},
        VerificationCase{
            "corrected",
            testing_support::FakeAzureServer::answer(QStringLiteral(
                R"({"passed":false,"correction_instruction":"Name only the file that changes."})")),
            VerificationStatus::corrected, true},
        VerificationCase{"unavailable",
                         testing_support::FakeAzureServer::error(
                             500, QStringLiteral("InternalServerError"), QStringLiteral("boom")),
                         VerificationStatus::unavailable, false}),
    [](const testing::TestParamInfo<VerificationCase>& info) {
        return std::string(info.param.name);
    });

} // namespace
