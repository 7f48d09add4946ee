#include "platform/QtHttpClient.h"
#include "services/analysis/GeminiPromptModel.h"
#include "services/analysis/GeminiService.h"
#include "services/analysis/GeminiSystemInstruction.h"
#include "services/analysis/MockPromptModel.h"

#include "FakeGeminiServer.h"
#include "TestSupport.h"

#include <QCryptographicHash>
#include <QImage>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testing_support::await;
using testing_support::FakeGeminiServer;
using testing_support::FakeResponse;

namespace {

const QString kDraft = QStringLiteral(
    R"({"improved_prompt":"In @src/App.tsx, fix the submit button.","issues":["a"],"clarifying_question":null})");

class GeminiTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        config.geminiApiKey = QStringLiteral("test-key-123");
        config.geminiBaseUrl = server.baseUrl();
        config.generationTimeout = 400ms;
    }

    AnalyzeResult analyze(const QString& prompt = QStringLiteral("full prompt")) {
        GeminiPromptModel model(http, config);
        GeminiService service(model, ReliableApiCaller(config.generationTimeout + 2s));
        return await(service.analyze(prompt));
    }

    FakeGeminiServer server;
    QtHttpClient http;
    AppConfig config;
};

TEST(GeminiSystemInstruction, IsTheFixedText) {
    const QByteArray text = geminiSystemInstruction().toUtf8();
    EXPECT_TRUE(text.startsWith("You are Vellaro \xe2\x80\x94 a prompt engineering co-pilot"));
    EXPECT_TRUE(text.endsWith("inventing new terminology each time.\n"));
    EXPECT_EQ(geminiSystemInstruction().size(), 5751);
    EXPECT_EQ(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex(),
              QByteArray("033a042b0ea88d582a90e93b24d183bd50cc76eea103b9f79ab64f9708f74a43"));
}

TEST_F(GeminiTest, SendsOneUserContentWithTheKeyInAHeader) {
    server.enqueueAnswer("```json\n" + kDraft + "\n```");
    const auto result = analyze(QStringLiteral("the full prompt \u2014 \u00e9"));
    ASSERT_TRUE(result.isSuccess());
    EXPECT_EQ(result.response()->improvedPrompt(),
              QStringLiteral("In @src/App.tsx, fix the submit button."));

    ASSERT_EQ(server.http.requests().size(), 1);
    const auto& request = server.http.requests().first();
    EXPECT_EQ(request.target, FakeGeminiServer::generatePath());
    EXPECT_EQ(request.header("x-goog-api-key"), QByteArray("test-key-123"));
    EXPECT_FALSE(request.target.contains("key"));
    const auto body = json::parse(request.body.toStdString());
    ASSERT_TRUE(body);
    EXPECT_EQ(json::dumpStd((*body)["generationConfig"]),
              R"({"responseMimeType":"application/json"})");
    EXPECT_EQ(json::dump((*body)["systemInstruction"]["parts"][0]["text"]),
              json::dump(Json(geminiSystemInstruction().toStdString())));
    ASSERT_EQ((*body)["contents"].size(), 1u);
    EXPECT_EQ((*body)["contents"][0]["role"], "user");
    EXPECT_EQ(json::toQ((*body)["contents"][0]["parts"][0]["text"]),
              QStringLiteral("the full prompt \u2014 \u00e9"));
}

TEST_F(GeminiTest, AsksOnceMoreOnlyForAnUnreadableAnswer) {
    server.enqueueAnswer(QStringLiteral("Sure! Here is your prompt."));
    server.enqueueAnswer(kDraft);
    EXPECT_TRUE(analyze().isSuccess());
    EXPECT_EQ(server.generateCount(), 2);
}

TEST_F(GeminiTest, TwoUnreadableAnswersAreAnInvalidResponse) {
    struct Case {
        FakeResponse response;
    };
    const FakeResponse unreadable[] = {
        FakeGeminiServer::answer(QStringLiteral(R"([{"improved_prompt":"x"}])")),
        FakeResponse::json(200, R"({"promptFeedback":{"blockReason":"SAFETY"}})"),
        FakeResponse::json(
            200, R"({"candidates":[{"content":{"role":"model"},"finishReason":"MAX_TOKENS"}]})"),
        FakeResponse::json(200, R"({"candidates":[{"finishReason":"SAFETY"}]})"),
    };
    for (const auto& response : unreadable) {
        FakeGeminiServer fresh;
        ASSERT_TRUE(fresh.start());
        fresh.enqueue(response);
        config.geminiBaseUrl = fresh.baseUrl();
        const auto result = analyze();
        EXPECT_EQ(result.failure(), FailureType::invalidResponse) << response.body.toStdString();
        EXPECT_EQ(fresh.generateCount(), 2);
    }
}

TEST_F(GeminiTest, ClassifiesFailuresWithoutResending) {
    struct Case {
        FakeResponse response;
        FailureType expected;
    };
    const Case cases[] = {
        {FakeGeminiServer::error(400, "API key not valid. Please pass a valid API key.",
                                 "INVALID_ARGUMENT", "API_KEY_INVALID"),
         FailureType::noApiKey},
        {FakeGeminiServer::error(400, "User location is not supported for the API use.",
                                 "FAILED_PRECONDITION"),
         FailureType::unknown},
        {FakeGeminiServer::error(429,
                                 "You exceeded your current quota, please check your plan and "
                                 "billing details.",
                                 "RESOURCE_EXHAUSTED"),
         FailureType::rateLimited},
        {FakeGeminiServer::error(404,
                                 "models/gemini-9 is not found for API version v1beta, or is not "
                                 "supported for GenerateContent.",
                                 "NOT_FOUND"),
         FailureType::networkTimeout},
        {FakeGeminiServer::error(403,
                                 "Method doesn't allow unregistered callers (callers without "
                                 "established identity).",
                                 "PERMISSION_DENIED"),
         FailureType::networkTimeout},
        {FakeGeminiServer::error(400, "Please use a valid role: user, model.", "INVALID_ARGUMENT"),
         FailureType::networkTimeout},
        {FakeGeminiServer::error(500, "An internal error has occurred.", "INTERNAL"),
         FailureType::unknown},
        {FakeGeminiServer::error(503, "The model is overloaded. Please try again later.",
                                 "UNAVAILABLE"),
         FailureType::unknown},
        {FakeResponse::json(403, "<html><body>Forbidden</body></html>"), FailureType::unknown},
        {FakeResponse::json(200, ""), FailureType::unknown},
        {FakeResponse::json(400, R"({"error":{"code":400}})"), FailureType::unknown},
        {FakeResponse::of(FakeResponse::Mode::neverAnswer), FailureType::networkTimeout},
    };
    for (const Case& c : cases) {
        FakeGeminiServer fresh;
        ASSERT_TRUE(fresh.start());
        fresh.enqueue(c.response);
        config.geminiBaseUrl = fresh.baseUrl();
        EXPECT_EQ(analyze().failure(), c.expected) << c.response.body.toStdString();
        EXPECT_EQ(fresh.generateCount(), 1) << c.response.body.toStdString();
    }
}

TEST_F(GeminiTest, DroppedConnectionIsUnknown) {
    // Qt's HTTP layer itself may resend once on a connection closed before any answer.
    server.enqueue(FakeResponse::of(FakeResponse::Mode::close));
    EXPECT_EQ(analyze().failure(), FailureType::unknown);
    EXPECT_LE(server.generateCount(), 2);
}

TEST_F(GeminiTest, TricklingServerRunsIntoTheTimeLimit) {
    auto trickle = FakeGeminiServer::answer(kDraft);
    trickle.mode = FakeResponse::Mode::trickle;
    trickle.trickleInterval = 30ms;
    server.enqueue(trickle);
    EXPECT_EQ(analyze().failure(), FailureType::networkTimeout);
}

TEST_F(GeminiTest, WithoutAKeyNothingIsSent) {
    config.geminiApiKey.clear();
    EXPECT_EQ(analyze().failure(), FailureType::noApiKey);
    GeminiPromptModel model(http, config);
    EXPECT_FALSE(await(model.healthCheck()));
    EXPECT_TRUE(server.http.requests().isEmpty());
}

TEST_F(GeminiTest, RefusedConnectionIsUnknown) {
    server.http.stop();
    EXPECT_EQ(analyze().failure(), FailureType::unknown);
}

TEST_F(GeminiTest, NeverSendsTheKeyToAPlainHttpHost) {
    config.geminiBaseUrl = QStringLiteral("http://example.invalid");
    EXPECT_EQ(analyze().failure(), FailureType::unknown);
}

// The model name is a segment of the request's path: a name that is not one is never sent,
// however it reached the configuration, and the names the service uses reach their own path.
TEST_F(GeminiTest, OnlyAModelNameReachesTheRequestPath) {
    for (const char* name : {"../../../evil?x=1#", "models/../evil", "gemini%2F..", "a b", ""}) {
        SCOPED_TRACE(name);
        config.geminiModel = QString::fromLatin1(name);
        if (config.geminiModel.isEmpty())
            continue; // the default model
        EXPECT_EQ(analyze().failure(), FailureType::unknown);
        GeminiPromptModel model(http, config);
        EXPECT_FALSE(await(model.healthCheck()));
    }
    EXPECT_TRUE(server.http.requests().isEmpty());

    for (const auto& [name, path] :
         {std::pair{"gemini-2.5-pro", "/v1beta/models/gemini-2.5-pro:generateContent"},
          std::pair{"models/gemini-2.5-pro", "/v1beta/models/gemini-2.5-pro:generateContent"},
          std::pair{"tunedModels/my_model.1", "/v1beta/tunedModels/my_model.1:generateContent"}}) {
        config.geminiModel = QString::fromLatin1(name);
        server.http.enqueue(path, FakeGeminiServer::answer(kDraft));
        EXPECT_TRUE(analyze().isSuccess()) << name;
        EXPECT_EQ(server.http.requests().last().target, QByteArray(path));
    }
}

TEST(GeminiFailure, RateConditionsInServerMessages) {
    struct Case {
        const char* message;
        FailureType expected;
    };
    const Case cases[] = {
        {"Resource has been exhausted (e.g. check quota).", FailureType::rateLimited},
        {"RESOURCE_EXHAUSTED", FailureType::rateLimited},
        {"Rate limit reached", FailureType::rateLimited},
        {"You are rate-limited", FailureType::rateLimited},
        {"Your credit balance is too low", FailureType::rateLimited},
        {"Enable billing to continue", FailureType::rateLimited},
        {"not supported for GenerateContent", FailureType::networkTimeout},
        {"Accurate generation failed", FailureType::networkTimeout},
        {"Request contains an invalid argument.", FailureType::networkTimeout},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GeminiService::failureForServerMessage(QString::fromUtf8(c.message)), c.expected)
            << c.message;
}

TEST_F(GeminiTest, FollowUpsSendTheirTextsAndMapFailures) {
    const VellaroResponse draft(QStringLiteral("Fix \"it\""), {QStringLiteral("x")}, std::nullopt);
    EXPECT_EQ(GeminiService::correctionPrompt(QStringLiteral("Name the file."), draft,
                                              QStringLiteral("FULL")),
              QStringLiteral(
                  "FULL\n\nPREVIOUS DRAFT (JSON):\n"
                  R"({"improved_prompt":"Fix \"it\"","issues":["x"],"clarifying_question":null})"
                  "\n\nQUALITY CHECK FLAGGED THIS PROBLEM:\nName the file.\n\nReturn the "
                  "corrected JSON only. Change ONLY what is needed to fix the flagged\n"
                  "problem; keep everything else identical to the previous draft.\n"));
    EXPECT_EQ(GeminiService::regenerationPrompt(QStringLiteral("FULL"),
                                                QStringLiteral("make it blue"), draft),
              QStringLiteral(
                  "FULL\n\nSTALE DRAFT THAT MUST NOT BE REUSED:\n"
                  R"({"improved_prompt":"Fix \"it\"","issues":["x"],"clarifying_question":null})"
                  "\n\nThe draft above appears copied from a previous request. Regenerate "
                  "the JSON from\nscratch for THIS CURRENT USER PROMPT only:\n\"make it "
                  "blue\"\n\nDo not preserve old file targets unless they are clearly "
                  "relevant to the current\nproject files and current user prompt. Return "
                  "corrected JSON only.\n"));

    server.enqueueAnswer(QStringLiteral("nope"));
    server.enqueue(FakeResponse::of(FakeResponse::Mode::neverAnswer));
    server.enqueue(
        FakeGeminiServer::error(400, "API key not valid.", "INVALID_ARGUMENT", "API_KEY_INVALID"));
    server.enqueueAnswer(kDraft);
    GeminiPromptModel model(http, config);
    GeminiService service(model, ReliableApiCaller(config.generationTimeout + 2s));
    EXPECT_EQ(await(service.correctDraft("p", draft, "FULL")).failure(),
              FailureType::invalidResponse);
    EXPECT_EQ(await(service.correctDraft("p", draft, "FULL")).failure(),
              FailureType::networkTimeout);
    EXPECT_EQ(await(service.regenerateStaleDraft("FULL", "u", draft)).failure(),
              FailureType::unknown);
    EXPECT_TRUE(await(service.regenerateStaleDraft("FULL", "u", draft)).isSuccess());
    EXPECT_EQ(server.generateCount(), 4);
    EXPECT_TRUE(server.http.requests()[0].body.contains("QUALITY CHECK FLAGGED THIS PROBLEM"));
    EXPECT_TRUE(server.http.requests()[3].body.contains("STALE DRAFT THAT MUST NOT BE REUSED"));
}

TEST_F(GeminiTest, APictureGoesAsAnInlineImagePartBesideTheUnchangedText) {
    QImage grab(QSize(64, 32), QImage::Format_RGB32);
    grab.fill(QColor(0, 200, 100));
    const ScreenPicture picture = ScreenPicture::fromGrab(grab).value();
    const VellaroResponse draft(QStringLiteral("d"), {}, std::nullopt);
    server.enqueueAnswer(kDraft);
    GeminiPromptModel model(http, config);
    GeminiService service(model, ReliableApiCaller(config.generationTimeout + 2s));
    EXPECT_TRUE(service.sendsPictures());
    const QString prompt = QStringLiteral("the full prompt \u2014 \u00e9");
    EXPECT_TRUE(await(service.analyze(prompt)).isSuccess());
    EXPECT_TRUE(await(service.analyze(prompt, picture)).isSuccess());
    EXPECT_TRUE(await(service.correctDraft("p", draft, prompt, picture)).isSuccess());
    EXPECT_TRUE(await(service.regenerateStaleDraft(prompt, "u", draft, picture)).isSuccess());
    ASSERT_EQ(server.generateCount(), 4);

    const auto bodyOf = [&](int i) {
        return json::parse(server.http.requests()[i].body.toStdString()).value();
    };
    const Json plain = bodyOf(0);
    const Json withPicture = bodyOf(1);
    ASSERT_EQ(plain["contents"][0]["parts"].size(), 1u);
    const Json& parts = withPicture["contents"][0]["parts"];
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(json::dumpStd(parts[0]), json::dumpStd(plain["contents"][0]["parts"][0]));
    EXPECT_EQ(parts[1]["inlineData"]["mimeType"], "image/png");
    const QByteArray sent =
        QByteArray::fromBase64(QByteArray::fromStdString(parts[1]["inlineData"]["data"]));
    EXPECT_EQ(sent, picture.data);
    EXPECT_EQ(QImage::fromData(sent).pixelColor(10, 10), QColor(0, 200, 100));
    // Apart from the image part the bodies are the same, byte for byte.
    Json stripped = withPicture;
    stripped["contents"][0]["parts"].erase(1);
    EXPECT_EQ(json::dumpStd(stripped), json::dumpStd(plain));
    for (int i : {2, 3})
        EXPECT_EQ(bodyOf(i)["contents"][0]["parts"][1]["inlineData"]["data"],
                  parts[1]["inlineData"]["data"]);
}

TEST(MockModel, TakesNoPictures) {
    MockPromptModel mock;
    GeminiService service(mock, ReliableApiCaller(1s));
    EXPECT_FALSE(service.sendsPictures());
}

TEST_F(GeminiTest, HealthCheckCountsTokens) {
    server.http.enqueue(FakeGeminiServer::countTokensPath(),
                        FakeResponse::json(200, R"({"totalTokens":1})"));
    server.http.enqueue(
        FakeGeminiServer::countTokensPath(),
        FakeGeminiServer::error(400, "API key not valid.", "INVALID_ARGUMENT", "API_KEY_INVALID"));
    GeminiPromptModel model(http, config);
    EXPECT_TRUE(await(model.healthCheck()));
    EXPECT_FALSE(await(model.healthCheck()));
    const auto body = json::parse(server.http.requests()[0].body.toStdString());
    EXPECT_EQ(json::dumpStd(*body), R"({"contents":[{"parts":[{"text":"ping"}]}]})");
    EXPECT_EQ(server.http.requests()[0].header("x-goog-api-key"), QByteArray("test-key-123"));
    server.http.stop();
    EXPECT_FALSE(await(model.healthCheck()));
}

TEST(ReliableApiCaller, RetriesWithGrowingPausesAndRethrowsTheLastError) {
    QList<qint64> pauses;
    ReliableApiCaller caller(1s, [&pauses](std::chrono::milliseconds d) -> QCoro::Task<> {
        pauses.append(d.count());
        co_return;
    });
    int calls = 0;
    auto failing = [&calls]() -> QCoro::Task<int> {
        ++calls;
        throw std::runtime_error("failure " + std::to_string(calls));
        co_return 0;
    };
    try {
        await(caller.callWithRetry<int>(failing, 3));
        FAIL() << "expected a failure";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "failure 3");
    }
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(pauses, (QList<qint64>{500, 1000}));

    calls = 0;
    pauses.clear();
    auto secondWorks = [&calls]() -> QCoro::Task<int> {
        if (++calls == 1)
            throw std::runtime_error("first");
        co_return 7;
    };
    EXPECT_EQ(await(caller.callWithRetry<int>(secondWorks)), 7);
    EXPECT_EQ(pauses, (QList<qint64>{500}));
}

TEST(ReliableApiCaller, AnAttemptThatHangsIsCutOff) {
    ReliableApiCaller caller(50ms);
    auto hanging = []() -> QCoro::Task<int> {
        co_await async::sleep(5s);
        co_return 1;
    };
    EXPECT_THROW(await(caller.callWithRetry<int>(hanging, 1)), AttemptTimeout);
}

} // namespace
