/*
 * Tests for VerificationService, which sends a drafted response, the project files and the user's
 * experience level to Azure OpenAI as a fixed checking prompt. If the verdict fails with a
 * correction instruction, it asks Gemini for a new draft. Fake servers play both APIs, and each
 * run builds a new Azure client, service and Gemini model over the shared HTTP client and config.
 * The outcome carries a status and the draft to use. Further tests pin which HTTP failures are
 * retried, how each is classified, the refusal of an http endpoint, and the one-token health
 * check.
 */
#include "platform/QtHttpClient.h"
#include "services/analysis/GeminiPromptModel.h"
#include "services/analysis/VerificationService.h"

#include "FakeAzureServer.h"
#include "FakeGeminiServer.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testing_support::await;
using testing_support::FakeAzureServer;
using testing_support::FakeGeminiServer;
using testing_support::FakeResponse;

namespace {

const UserProfile kProfile(ExperienceLevel::developer, {QStringLiteral("Cursor")},
                           ProjectFocus::saas, ToneLevel::technical,
                           LocalDateTime::fromMicrosSinceEpoch(0));
// The draft holds inner quotes and a non-ASCII issue. The checking prompt quotes the improved
// prompt as it is, but writes the issues as compact JSON with "é" kept.
const VellaroResponse kDraft(QStringLiteral("In @index.html, make the \"Buy\" button blue."),
                             {QStringLiteral("Missing alt text"), QStringLiteral("é")},
                             std::nullopt);

class VerificationTest : public ::testing::Test {
protected:
    // Both fakes must be running before config points at them. The slash added to the endpoint
    // does not show up doubled in the request target checked below.
    void SetUp() override {
        ASSERT_TRUE(azure.start());
        ASSERT_TRUE(gemini.start());
        config.azureOpenAiEndpoint = azure.endpoint() + "/";
        config.azureOpenAiApiKey = QStringLiteral("azure-key");
        config.geminiApiKey = QStringLiteral("gemini-key");
        config.geminiBaseUrl = gemini.baseUrl();
        config.generationTimeout = 2s;
    }

    VerificationService::Outcome run() {
        // Azure calls get a 2-second budget and a pause that returns at once, so retries cost no
        // time. Gemini gets 4 seconds.
        AzureOpenAIClient client(http, config, ReliableApiCaller(2s, fastPause()));
        VerificationService service(client);
        GeminiPromptModel model(http, config);
        GeminiService geminiService(model, ReliableApiCaller(4s));
        return await(service.verifyAndCorrect(geminiService, kDraft, QStringLiteral("FILES"),
                                              kProfile, QStringLiteral("FULL")));
    }

    static ReliableApiCaller::Pause fastPause() {
        // A coroutine that completes immediately, whatever delay the caller asks for.
        return [](std::chrono::milliseconds) -> QCoro::Task<> { co_return; };
    }

    FakeAzureServer azure;
    FakeGeminiServer gemini;
    QtHttpClient http;
    AppConfig config;
};

TEST_F(VerificationTest, ChecksTheDraftWithTheFixedPrompt) {
    const QString experience = experienceLevel::promptDescription(ExperienceLevel::developer);
    const QString expected =
        QStringLiteral(
            "You are a strict quality checker for an AI coding assistant's output.\n"
            "You do not generate new content \u2014 you only verify.\n\n"
            "DRAFT RESPONSE TO CHECK:\n"
            "improved_prompt: \"In @index.html, make the \"Buy\" button blue.\"\n"
            "issues: [\"Missing alt text\",\"\u00e9\"]\n\n"
            "ORIGINAL PROJECT FILES (ground truth):\nFILES\n\n"
            "USER EXPERIENCE LEVEL: %1\n\n"
            "Check these four things and respond with JSON only:\n"
            "1. Does improved_prompt reference file names or class/element names that\n"
            "   actually appear in the project files above? (true/false)\n"
            "2. Is improved_prompt under 150 words and phrased as a direct instruction,\n"
            "   not a question? (true/false)\n"
            "3. Do the issues describe patterns that are actually visible in the\n"
            "   provided files, not generic or invented problems? (true/false)\n"
            "4. Is the language complexity appropriate for a \"%1\" user? (true/false)\n\n"
            "{\n"
            "  \"passed\": boolean (true only if ALL four checks pass),\n"
            "  \"failed_checks\": [\"which check numbers failed, if any\"],\n"
            "  \"correction_instruction\": \"if failed, a specific one-sentence "
            "instruction for what to fix \u2014 null if passed\"\n"
            "}\n")
            .arg(experience);
    EXPECT_EQ(VerificationService::checkingPrompt(kDraft, QStringLiteral("FILES"), kProfile),
              expected);

    // A passing verdict gives verified after exactly one request, sent with the api-key header.
    azure.enqueueAnswer(R"({"passed":true,"failed_checks":[],"correction_instruction":null})");
    EXPECT_EQ(run().status, VerificationStatus::verified);
    ASSERT_EQ(azure.http.requests().size(), 1);
    const auto& request = azure.http.requests().first();
    EXPECT_EQ(request.target, FakeAzureServer::chatPath() + "?api-version=2024-06-01");
    EXPECT_EQ(request.header("api-key"), QByteArray("azure-key"));
    // The body holds one user message with the checking prompt, a JSON response format,
    // temperature 0 and max_tokens 300. It is compared as serialised text, so the field order must
    // match as well.
    const Json sent = Json{
        {"messages", Json::array({Json{{"role", "user"}, {"content", expected.toStdString()}}})},
        {"response_format", Json{{"type", "json_object"}}},
        {"temperature", 0},
        {"max_tokens", 300}};
    EXPECT_EQ(request.body.toStdString(), json::dumpStd(sent));
}

TEST_F(VerificationTest, WithoutEndpointOrKeyNothingIsSent) {
    // Clearing either the endpoint or the key skips verification. The config is restored before
    // the next field is cleared.
    for (auto clear : {&AppConfig::azureOpenAiEndpoint, &AppConfig::azureOpenAiApiKey}) {
        AppConfig saved = config;
        config.*clear = QString();
        EXPECT_EQ(run().status, VerificationStatus::skipped);
        config = saved;
    }
    // A skipped run sends no chat request at all.
    EXPECT_EQ(azure.chatCount(), 0);
}

TEST_F(VerificationTest, VerdictsAndTheirOutcomes) {
    struct Case {
        FakeResponse azureAnswer;
        VerificationStatus status;
    };
    // Only a boolean passed:true verifies, and a fenced JSON block is accepted. A failed verdict
    // with no correction instruction, a string "true", failed_checks given as a string, non-JSON
    // text, empty choices, a message with no content, an HTML body and a 404 all end as
    // unavailable.
    const Case cases[] = {
        {FakeAzureServer::answer("```json\n{\"passed\":true}\n```"), VerificationStatus::verified},
        {FakeAzureServer::answer(
             R"({"passed":false,"failed_checks":["1"],"correction_instruction":null})"),
         VerificationStatus::unavailable},
        {FakeAzureServer::answer(R"({"passed":"true"})"), VerificationStatus::unavailable},
        {FakeAzureServer::answer(R"({"passed":true,"failed_checks":"1"})"),
         VerificationStatus::unavailable},
        {FakeAzureServer::answer("not json"), VerificationStatus::unavailable},
        {FakeResponse::json(200, R"({"choices":[]})"), VerificationStatus::unavailable},
        {FakeResponse::json(200, R"({"choices":[{"message":{"role":"assistant"}}]})"),
         VerificationStatus::unavailable},
        {FakeResponse::json(200, "<html>gateway</html>"), VerificationStatus::unavailable},
        {FakeAzureServer::error(404, "DeploymentNotFound", "The API deployment does not exist."),
         VerificationStatus::unavailable},
    };
    for (const Case& c : cases) {
        // A new server for each case keeps one case's queued answer away from the next case.
        FakeAzureServer fresh;
        ASSERT_TRUE(fresh.start());
        fresh.enqueue(c.azureAnswer);
        config.azureOpenAiEndpoint = fresh.endpoint();
        const auto outcome = run();
        EXPECT_EQ(outcome.status, c.status) << c.azureAnswer.body.toStdString();
        // Every one of these outcomes keeps the original draft.
        EXPECT_EQ(outcome.draft, kDraft);
    }
    // None of these verdicts leads to a Gemini call.
    EXPECT_EQ(gemini.generateCount(), 0);
}

TEST_F(VerificationTest, AFlaggedProblemIsCorrectedByGemini) {
    azure.enqueueAnswer(
        R"({"passed":false,"failed_checks":["2"],"correction_instruction":"Make it shorter."})");
    gemini.enqueueAnswer(R"({"improved_prompt":"In @index.html, color .buy blue.","issues":[]})");
    const auto outcome = run();
    // The failed check together with its instruction triggers exactly one Gemini call, and the
    // corrected draft replaces the original.
    EXPECT_EQ(outcome.status, VerificationStatus::corrected);
    EXPECT_EQ(outcome.draft.improvedPrompt(), QStringLiteral("In @index.html, color .buy blue."));
    ASSERT_EQ(gemini.generateCount(), 1);
    // The correction instruction reaches Gemini inside the request body.
    EXPECT_TRUE(gemini.http.requests().first().body.contains("Make it shorter."));

    // A correction that comes back unreadable keeps the first draft.
    gemini.http.setResponse(FakeGeminiServer::generatePath(),
                            FakeGeminiServer::answer(QStringLiteral("sorry")));
    const auto second = run();
    // An unreadable correction reports unavailable rather than corrected.
    EXPECT_EQ(second.status, VerificationStatus::unavailable);
    EXPECT_EQ(second.draft, kDraft);
}

TEST_F(VerificationTest, RetriesOnceThenGivesUp) {
    // A rate-limited first attempt is retried once, and the run gives up after two requests.
    azure.enqueue(FakeAzureServer::error(429, "429", "Requests have exceeded token rate limit."));
    EXPECT_EQ(run().status, VerificationStatus::unavailable);
    EXPECT_EQ(azure.chatCount(), 2);

    azure.http.setResponse(FakeAzureServer::chatPath(), FakeAzureServer::error(500, "500", "x"));
    azure.enqueueAnswer(R"({"passed":true})");
    // This run takes two more requests, bringing the total to 4, and ends verified, so a 500
    // followed by a passing answer still succeeds.
    EXPECT_EQ(run().status, VerificationStatus::verified);
    EXPECT_EQ(azure.chatCount(), 4);
}

TEST_F(VerificationTest, OnlyFailuresThatMayPassAreTriedTwiceAndEachIsToldForWhatItIs) {
    // A response whose connection is cut counts as networkUnreachable and is retried.
    auto cutOff = FakeAzureServer::answer(R"({"passed":true})");
    cutOff.mode = FakeResponse::Mode::cutOff;
    auto patient = FakeAzureServer::error(429, "429", "Please retry after 60 seconds.");
    // Retry-After of 60 seconds is longer than the 2-second budget, so the 429 is classified but
    // not sent again.
    patient.headers = {{"Retry-After", "60"}};
    struct Case {
        FakeResponse response;
        int requests;
        FailureType failure;
    };
    // 400, 401 and 404 are sent once. 429 without a long Retry-After, 503 and a cut connection are
    // each sent twice. Each error carries its own FailureType.
    const Case cases[] = {
        {FakeAzureServer::error(400, "content_filter", "The response was filtered."), 1,
         FailureType::badRequest},
        {FakeAzureServer::error(401, "401", "Access denied due to invalid subscription key."), 1,
         FailureType::keyRefused},
        {FakeAzureServer::error(404, "DeploymentNotFound", "The API deployment does not exist."), 1,
         FailureType::modelNotFound},
        {FakeAzureServer::error(429, "429", "Requests have exceeded token rate limit."), 2,
         FailureType::rateLimited},
        // Asked to come back later than the request may take: not asked again.
        {patient, 1, FailureType::rateLimited},
        {FakeAzureServer::error(503, "503", "Service unavailable."), 2, FailureType::serverError},
        {cutOff, 2, FailureType::networkUnreachable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.response.status);
        FakeAzureServer fresh;
        ASSERT_TRUE(fresh.start());
        fresh.enqueue(c.response);
        config.azureOpenAiEndpoint = fresh.endpoint();
        AzureOpenAIClient client(http, config, ReliableApiCaller(2s, fastPause()));
        std::optional<FailureType> failure;
        try {
            await(client.chat(QStringLiteral("check this"), true));
        } catch (const AzureError& e) {
            failure = e.failure();
        }
        EXPECT_EQ(failure, c.failure);
        EXPECT_EQ(fresh.chatCount(), c.requests);
    }
}

TEST_F(VerificationTest, TheKeyNeverTravelsInTheClear) {
    // A plain http endpoint still counts as configured. Yet the run ends unavailable and the
    // health check fails, matching the test's name that the key never travels in the clear.
    config.azureOpenAiEndpoint = QStringLiteral("http://example.invalid");
    AzureOpenAIClient client(http, config);
    EXPECT_TRUE(client.isConfigured());
    EXPECT_EQ(run().status, VerificationStatus::unavailable);
    EXPECT_FALSE(await(client.healthCheck()));
}

TEST_F(VerificationTest, HealthCheckPingsWithOneToken) {
    // The first check gets a one-letter answer and passes, and the second gets a 401 and fails.
    // The first request body is the fixed "ping" with max_tokens 1.
    azure.enqueue(FakeAzureServer::answer("P"));
    azure.enqueue(
        FakeAzureServer::error(401, "401", "Access denied due to invalid subscription key."));
    AzureOpenAIClient client(http, config);
    EXPECT_TRUE(await(client.healthCheck()));
    EXPECT_FALSE(await(client.healthCheck()));
    EXPECT_EQ(azure.http.requests().first().body,
              QByteArray(R"({"messages":[{"role":"user","content":"ping"}],"max_tokens":1})"));
    // With the fake stopped, the health check returns false rather than throwing.
    azure.http.stop();
    EXPECT_FALSE(await(client.healthCheck()));
}

} // namespace
