/*
 * Drives GeminiService and GeminiPromptModel over real HTTP, through QtHttpClient, against a local
 * FakeGeminiServer that replays queued responses and records each request. The GeminiTest fixture
 * points the configuration at that server and sets a 400 ms generation timeout. It builds a
 * ReliableApiCaller whose pauses are recorded instead of slept, so retry counts and backoff can be
 * checked without waiting. The tests check the request shape and how each failure is classified,
 * retried and worded. They also check ReliableApiCaller's own retry, timeout and budget rules.
 */
#include "platform/QtHttpClient.h"
#include "services/analysis/FailureMessage.h"
#include "services/analysis/GeminiPromptModel.h"
#include "services/analysis/GeminiService.h"
#include "services/analysis/GeminiSystemInstruction.h"
#include "services/analysis/MockPromptModel.h"

#include "FakeGeminiServer.h"
#include "TestSupport.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QImage>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testing_support::await;
using testing_support::FakeGeminiServer;
using testing_support::FakeResponse;

namespace {

// A well-formed answer reused by most tests; its clarifying_question is JSON null.
const QString kDraft = QStringLiteral(
    R"({"improved_prompt":"In @src/App.tsx, fix the submit button.","issues":["a"],"clarifying_question":null})");

class GeminiTest : public ::testing::Test {
protected:
    // Each test gets a started server and a known key; the 400 ms timeout bounds how long the
    // hanging and trickling cases take.
    void SetUp() override {
        ASSERT_TRUE(server.start());
        config.geminiApiKey = QStringLiteral("test-key-123");
        config.geminiBaseUrl = server.baseUrl();
        config.generationTimeout = 400ms;
    }

    // As the application makes it, except that the pauses between tries are recorded instead
    // of waited and the jitter is left out.
    ReliableApiCaller caller() {
        // The attempt limit is timeout plus 2 s, 2400 ms by default; pauses are appended and
        // returned at once, jitter is fixed at zero, and the first pause comes from firstPauseFor
        // on the same limit.
        return ReliableApiCaller(
            limit(),
            [this](std::chrono::milliseconds d) -> QCoro::Task<> {
                pauses.append(d.count());
                co_return;
            },
            [] { return 0.0; }, ReliableApiCaller::firstPauseFor(limit()));
    }
    // Computed on each call, so a test that changes generationTimeout first gets a matching limit,
    // e.g. 10 s gives 12 s.
    std::chrono::milliseconds limit() const { return config.generationTimeout + 2s; }

    AnalyzeResult analyze(const QString& prompt = QStringLiteral("full prompt")) {
        // A new model and service are built on each call, after any change a test made to config,
        // so a new base URL, key or model name takes effect.
        GeminiPromptModel model(http, config);
        GeminiService service(model, caller());
        return await(service.analyze(prompt));
    }

    static QString sentenceFor(const AnalyzeResult& result) {
        // Turns the failure into the sentence a user sees, naming the model gemini-2.5-flash that
        // the expected texts mention.
        return failureMessage::forFailure(result.failure(), QStringLiteral("gemini-2.5-flash"));
    }

    FakeGeminiServer server;
    // Every pause the fixture's caller would have waited, in milliseconds and in order.
    QList<qint64> pauses;
    QtHttpClient http;
    AppConfig config;
};

// Pins the system instruction by its start, its end, its length in UTF-16 units and the SHA-256 of
// its UTF-8 bytes, so any edit to the text fails here.
TEST(GeminiSystemInstruction, IsTheFixedText) {
    const QByteArray text = geminiSystemInstruction().toUtf8();
    EXPECT_TRUE(text.startsWith("You are Vellaro \xe2\x80\x94 a prompt engineering co-pilot"));
    EXPECT_TRUE(text.endsWith("inventing new terminology each time.\n"));
    EXPECT_EQ(geminiSystemInstruction().size(), 5751);
    EXPECT_EQ(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex(),
              QByteArray("033a042b0ea88d582a90e93b24d183bd50cc76eea103b9f79ab64f9708f74a43"));
}

TEST_F(GeminiTest, SendsOneUserContentWithTheKeyInAHeader) {
    // The answer arrives wrapped in a json code fence, which the validator strips before parsing.
    server.enqueueAnswer("```json\n" + kDraft + "\n```");
    // Non-ASCII characters check that the prompt reaches the body unaltered.
    const auto result = analyze(QStringLiteral("the full prompt \u2014 \u00e9"));
    ASSERT_TRUE(result.isSuccess());
    EXPECT_EQ(result.response()->improvedPrompt(),
              QStringLiteral("In @src/App.tsx, fix the submit button."));

    ASSERT_EQ(server.http.requests().size(), 1);
    const auto& request = server.http.requests().first();
    EXPECT_EQ(request.target, FakeGeminiServer::generatePath());
    // The key travels only in the x-goog-api-key header; the next check keeps it out of the path
    // and query.
    EXPECT_EQ(request.header("x-goog-api-key"), QByteArray("test-key-123"));
    EXPECT_FALSE(request.target.contains("key"));
    const auto body = json::parse(request.body.toStdString());
    ASSERT_TRUE(body);
    // generationConfig carries only the JSON response type.
    EXPECT_EQ(json::dumpStd((*body)["generationConfig"]),
              R"({"responseMimeType":"application/json"})");
    EXPECT_EQ(json::dump((*body)["systemInstruction"]["parts"][0]["text"]),
              json::dump(Json(geminiSystemInstruction().toStdString())));
    // Exactly one content entry, from the user, whose first part is the prompt.
    ASSERT_EQ((*body)["contents"].size(), 1u);
    EXPECT_EQ((*body)["contents"][0]["role"], "user");
    EXPECT_EQ(json::toQ((*body)["contents"][0]["parts"][0]["text"]),
              QStringLiteral("the full prompt \u2014 \u00e9"));
}

TEST_F(GeminiTest, AsksOnceMoreOnlyForAnUnreadableAnswer) {
    // Prose instead of JSON is unreadable, so one more request is made and its valid answer is
    // taken.
    server.enqueueAnswer(QStringLiteral("Sure! Here is your prompt."));
    server.enqueueAnswer(kDraft);
    EXPECT_TRUE(analyze().isSuccess());
    EXPECT_EQ(server.generateCount(), 2);
}

TEST_F(GeminiTest, TwoUnreadableAnswersAreAnInvalidResponse) {
    struct Case {
        FakeResponse response;
    };
    // An array instead of an object, a blocked prompt, a candidate with no parts and a candidate
    // with no content; only one response is queued, yet two requests must reach the server.
    const FakeResponse unreadable[] = {
        FakeGeminiServer::answer(QStringLiteral(R"([{"improved_prompt":"x"}])")),
        FakeResponse::json(200, R"({"promptFeedback":{"blockReason":"SAFETY"}})"),
        FakeResponse::json(
            200, R"({"candidates":[{"content":{"role":"model"},"finishReason":"MAX_TOKENS"}]})"),
        FakeResponse::json(200, R"({"candidates":[{"finishReason":"SAFETY"}]})"),
    };
    for (const auto& response : unreadable) {
        // A fresh server per case keeps queued responses and request counts from carrying over
        // between cases.
        FakeGeminiServer fresh;
        ASSERT_TRUE(fresh.start());
        fresh.enqueue(response);
        config.geminiBaseUrl = fresh.baseUrl();
        const auto result = analyze();
        EXPECT_EQ(result.failure(), FailureType::invalidResponse) << response.body.toStdString();
        EXPECT_EQ(fresh.generateCount(), 2);
    }
}

TEST_F(GeminiTest, EachRefusalIsToldByItsOwnSentenceAndOnlyServerTroubleIsAskedAgain) {
    const QString kBadRequest = QStringLiteral(
        "Gemini couldn't accept this request \u2014 try a shorter request or fewer files.");
    const QString kKeyRefused =
        QStringLiteral("Gemini refused the API key \u2014 check the key in settings.");
    const QString kQuota = QStringLiteral("Gemini is out of quota or credits right now \u2014 "
                                          "switch on mock mode or update billing, then try again.");
    const QString kServer =
        QStringLiteral("Gemini is having trouble right now \u2014 try again in a few minutes.");
    const QString kSlow = QStringLiteral(
        "This is taking longer than usual \u2014 check your connection and try again.");
    struct Case {
        FakeResponse response;
        int requests; // how many reached the server
        QString sentence;
    };
    // 500, 502, 503 and 529 get a first try and three retries; 501 and 504 are tried once, and 504
    // and a silent server both read as too slow. The 4xx cases are each tried once and told apart
    // by status and by the error's reason or message; a 400 naming API_KEY_INVALID reads as
    // incomplete setup, not as a bad request.
    const Case cases[] = {
        {FakeGeminiServer::error(400, "Request contains an invalid argument.", "INVALID_ARGUMENT"),
         1, kBadRequest},
        {FakeResponse::json(400, R"({"error":{"code":400}})"), 1, kBadRequest},
        {FakeGeminiServer::error(400, "API key not valid. Please pass a valid API key.",
                                 "INVALID_ARGUMENT", "API_KEY_INVALID"),
         1, QStringLiteral("Vellaro isn't fully set up yet \u2014 check settings.")},
        {FakeGeminiServer::error(400, "User location is not supported for the API use.",
                                 "FAILED_PRECONDITION"),
         1,
         QStringLiteral("Gemini isn't available in your region \u2014 switch on mock mode to keep "
                        "working.")},
        {FakeGeminiServer::error(401, "Request had invalid authentication credentials.",
                                 "UNAUTHENTICATED"),
         1, kKeyRefused},
        {FakeGeminiServer::error(403,
                                 "Method doesn't allow unregistered callers (callers without "
                                 "established identity).",
                                 "PERMISSION_DENIED"),
         1, kKeyRefused},
        // A proxy's page is no error object: the status alone tells.
        {FakeResponse::json(403, "<html><body>Forbidden</body></html>"), 1, kKeyRefused},
        {FakeGeminiServer::error(404,
                                 "models/gemini-2.5-flash is not found for API version v1beta, or "
                                 "is not supported for generateContent.",
                                 "NOT_FOUND"),
         1,
         QStringLiteral("Gemini can't find the model gemini-2.5-flash \u2014 choose another model "
                        "in settings.")},
        {FakeGeminiServer::error(429,
                                 "You exceeded your current quota, please check your plan and "
                                 "billing details.",
                                 "RESOURCE_EXHAUSTED"),
         1, kQuota},
        {FakeResponse::json(429, ""), 1, kQuota},
        {FakeGeminiServer::error(500, "An internal error has occurred.", "INTERNAL"), 4, kServer},
        {FakeResponse::json(502, "<html>Bad Gateway</html>"), 4, kServer},
        {FakeGeminiServer::error(503, "The model is overloaded. Please try again later.",
                                 "UNAVAILABLE"),
         4, kServer},
        {FakeResponse::json(529, R"({"error":{"message":"Overloaded"}})"), 4, kServer},
        {FakeGeminiServer::error(501, "Method not implemented.", "UNIMPLEMENTED"), 1, kServer},
        {FakeGeminiServer::error(504, "Deadline exceeded.", "DEADLINE_EXCEEDED"), 1, kSlow},
        {FakeResponse::of(FakeResponse::Mode::neverAnswer), 1, kSlow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.response.body.toStdString());
        SCOPED_TRACE(c.response.status);
        FakeGeminiServer fresh;
        ASSERT_TRUE(fresh.start());
        fresh.enqueue(c.response);
        config.geminiBaseUrl = fresh.baseUrl();
        pauses.clear();
        EXPECT_EQ(sentenceFor(analyze()), c.sentence);
        EXPECT_EQ(fresh.generateCount(), c.requests);
        // Between tries the pause doubles.
        EXPECT_EQ(pauses.size(), c.requests - 1);
        for (qsizetype i = 1; i < pauses.size(); ++i)
            EXPECT_EQ(pauses[i], 2 * pauses[i - 1]);
    }
}

TEST_F(GeminiTest, AnOverloadedServiceIsAskedAgainAndItsAnswerTaken) {
    // A 503 and then a 500 are both retried, so the third request gets the draft after two
    // recorded pauses.
    server.enqueue(FakeGeminiServer::error(503, "The model is overloaded.", "UNAVAILABLE"));
    server.enqueue(FakeResponse::json(500, "{}"));
    server.enqueueAnswer(kDraft);
    EXPECT_TRUE(analyze().isSuccess());
    EXPECT_EQ(server.generateCount(), 3);
    const qint64 first = ReliableApiCaller::firstPauseFor(limit()).count();
    EXPECT_EQ(pauses, (QList<qint64>{first, 2 * first}));
}

TEST_F(GeminiTest, RetryAfterIsWaitedForOrTheFailureStandsWhenItWouldOutlastTheLimit) {
    // A 12 s attempt limit leaves room for a 3 s Retry-After.
    config.generationTimeout = 10s;
    auto overloaded = [](const QByteArray& retryAfter) {
        auto r = FakeGeminiServer::error(503, "The model is overloaded.", "UNAVAILABLE");
        r.headers = {{"Retry-After", retryAfter}};
        return r;
    };
    server.enqueue(overloaded("3"));
    server.enqueueAnswer(kDraft);
    EXPECT_TRUE(analyze().isSuccess());
    // The pause is the server's 3 s, not the computed backoff.
    EXPECT_EQ(pauses, (QList<qint64>{3000}));

    // Two minutes are more than the request may take: no second try.
    FakeGeminiServer patient;
    ASSERT_TRUE(patient.start());
    // 120 s is far past the 12 s limit, so the 503 stands as a server error without any wait.
    patient.enqueue(overloaded("120"));
    patient.enqueueAnswer(kDraft);
    config.geminiBaseUrl = patient.baseUrl();
    pauses.clear();
    EXPECT_EQ(analyze().failure(), FailureType::serverError);
    EXPECT_EQ(patient.generateCount(), 1);
    EXPECT_TRUE(pauses.isEmpty());
}

TEST_F(GeminiTest, ConnectionFailuresAreToldAsSuchAndNotAskedAgain) {
    const QString kUnreachable = QStringLiteral(
        "Vellaro can't reach Gemini \u2014 check your internet connection and try again.");
    // The 3 s limit leaves room for the cut 300 ms into the answer to happen well before any
    // timeout.
    config.generationTimeout = 3s;
    auto cutOff = [](std::chrono::milliseconds after) {
        auto r = FakeGeminiServer::answer(kDraft);
        r.mode = FakeResponse::Mode::cutOff;
        r.delay = after;
        return r;
    };
    struct Case {
        const char* name;
        std::function<QString(FakeGeminiServer&)> setUp; // gives the base URL to use
    };
    // Each case breaks the connection a different way: nothing listening, the socket closed right
    // after the headers or 300 ms into the body, a host in the reserved .invalid domain, and TLS
    // spoken to a plain HTTP port.
    const Case cases[] = {
        {"refused",
         [](FakeGeminiServer& s) {
             const QString url = s.baseUrl();
             // The URL is read before the listener stops, so the port is known but refuses
             // connections.
             s.http.stop();
             return url;
         }},
        {"dropped after the headers",
         [&](FakeGeminiServer& s) {
             s.enqueue(cutOff(0ms));
             return s.baseUrl();
         }},
        {"gone in the middle of the answer",
         [&](FakeGeminiServer& s) {
             s.enqueue(cutOff(300ms));
             return s.baseUrl();
         }},
        {"no such host",
         [](FakeGeminiServer&) { return QStringLiteral("https://nonexistent.invalid"); }},
        {"TLS with a plain HTTP server",
         [](FakeGeminiServer& s) {
             return QStringLiteral("https://127.0.0.1:%1").arg(s.http.port());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeGeminiServer fresh;
        ASSERT_TRUE(fresh.start());
        config.geminiBaseUrl = c.setUp(fresh);
        pauses.clear();
        const AnalyzeResult result = analyze();
        EXPECT_EQ(sentenceFor(result), kUnreachable);
        // No recorded pause means the caller never retried.
        EXPECT_TRUE(pauses.isEmpty());
        // Qt's HTTP layer itself may resend once on a connection closed before any answer.
        EXPECT_LE(fresh.generateCount(), 2);
    }
}

TEST_F(GeminiTest, TricklingServerRunsIntoTheTimeLimit) {
    // Pieces arrive every 30 ms, and the test expects the whole answer to overrun the 400 ms
    // timeout, reported as networkTimeout although bytes keep coming.
    auto trickle = FakeGeminiServer::answer(kDraft);
    trickle.mode = FakeResponse::Mode::trickle;
    trickle.trickleInterval = 30ms;
    server.enqueue(trickle);
    EXPECT_EQ(analyze().failure(), FailureType::networkTimeout);
}

TEST_F(GeminiTest, WithoutAKeyNothingIsSent) {
    // With an empty key, neither analysis nor the health check sends anything; the request list
    // stays empty.
    config.geminiApiKey.clear();
    EXPECT_EQ(analyze().failure(), FailureType::noApiKey);
    GeminiPromptModel model(http, config);
    EXPECT_FALSE(await(model.healthCheck()));
    EXPECT_TRUE(server.http.requests().isEmpty());
}

TEST_F(GeminiTest, NeverSendsTheKeyToAPlainHttpHost) {
    // Over plain http the key is not sent, and the failure reads as unknown.
    config.geminiBaseUrl = QStringLiteral("http://example.invalid");
    EXPECT_EQ(analyze().failure(), FailureType::unknown);
}

// The model name is a segment of the request's path: a name that is not one is never sent,
// however it reached the configuration, and the names the service uses reach their own path.
TEST_F(GeminiTest, OnlyAModelNameReachesTheRequestPath) {
    // Traversal segments, a query and fragment, an encoded slash and a space are all rejected as
    // modelNotFound before any request; the empty name means the default model, so it is skipped.
    for (const char* name : {"../../../evil?x=1#", "models/../evil", "gemini%2F..", "a b", ""}) {
        SCOPED_TRACE(name);
        config.geminiModel = QString::fromLatin1(name);
        if (config.geminiModel.isEmpty())
            continue; // the default model
        EXPECT_EQ(analyze().failure(), FailureType::modelNotFound);
        GeminiPromptModel model(http, config);
        EXPECT_FALSE(await(model.healthCheck()));
    }
    EXPECT_TRUE(server.http.requests().isEmpty());

    // A leading models/ is not doubled, and a tunedModels/ name keeps its own collection in the
    // path.
    for (const auto& [name, path] :
         {std::pair{"gemini-2.5-pro", "/v1beta/models/gemini-2.5-pro:generateContent"},
          std::pair{"models/gemini-2.5-pro", "/v1beta/models/gemini-2.5-pro:generateContent"},
          std::pair{"tunedModels/my_model.1", "/v1beta/tunedModels/my_model.1:generateContent"}}) {
        config.geminiModel = QString::fromLatin1(name);
        // The answer is queued on the exact expected path, so a request to another path would not
        // receive it.
        server.http.enqueue(path, FakeGeminiServer::answer(kDraft));
        EXPECT_TRUE(analyze().isSuccess()) << name;
        EXPECT_EQ(server.http.requests().last().target, QByteArray(path));
    }
}

// Quota, rate-limit, credit and billing wording must match; GenerateContent and Accurate both
// contain the letters rate, which must not count.
TEST(GeminiFailure, QuotaConditionsInServerMessages) {
    struct Case {
        const char* message;
        bool quota;
    };
    const Case cases[] = {
        {"Resource has been exhausted (e.g. check quota).", true},
        {"RESOURCE_EXHAUSTED", true},
        {"Rate limit reached", true},
        {"You are rate-limited", true},
        {"Your credit balance is too low", true},
        {"Enable billing to continue", true},
        {"not supported for GenerateContent", false},
        {"Accurate generation failed", false},
        {"Request contains an invalid argument.", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GeminiPromptModel::mentionsQuota(QString::fromUtf8(c.message)), c.quota)
            << c.message;
}

TEST_F(GeminiTest, FollowUpsSendTheirTextsAndMapFailures) {
    const VellaroResponse draft(QStringLiteral("Fix \"it\""), {QStringLiteral("x")}, std::nullopt);
    // correctionPrompt appends the draft's JSON and the flagged problem to the full prompt, while
    // regenerationPrompt quotes the current user prompt; both embed the draft exactly as toJson
    // writes it.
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

    // Four queued responses serve four calls in order; a total of four requests shows these
    // follow-ups do not ask again after an unreadable answer, and API_KEY_INVALID maps to
    // noApiKey.
    server.enqueueAnswer(QStringLiteral("nope"));
    server.enqueue(FakeResponse::of(FakeResponse::Mode::neverAnswer));
    server.enqueue(
        FakeGeminiServer::error(400, "API key not valid.", "INVALID_ARGUMENT", "API_KEY_INVALID"));
    server.enqueueAnswer(kDraft);
    GeminiPromptModel model(http, config);
    GeminiService service(model, caller());
    EXPECT_EQ(await(service.correctDraft("p", draft, "FULL")).failure(),
              FailureType::invalidResponse);
    EXPECT_EQ(await(service.correctDraft("p", draft, "FULL")).failure(),
              FailureType::networkTimeout);
    EXPECT_EQ(await(service.regenerateStaleDraft("FULL", "u", draft)).failure(),
              FailureType::noApiKey);
    EXPECT_TRUE(await(service.regenerateStaleDraft("FULL", "u", draft)).isSuccess());
    EXPECT_EQ(server.generateCount(), 4);
    // Request 0 was the first correction and request 3 the second regeneration; each carries its
    // own heading.
    EXPECT_TRUE(server.http.requests()[0].body.contains("QUALITY CHECK FLAGGED THIS PROBLEM"));
    EXPECT_TRUE(server.http.requests()[3].body.contains("STALE DRAFT THAT MUST NOT BE REUSED"));
}

TEST_F(GeminiTest, APictureGoesAsAnInlineImagePartBesideTheUnchangedText) {
    // A solid colour lets the sent PNG be checked by sampling a single pixel.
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
    // The text part is identical with or without the picture, which comes second as base64 PNG
    // inline data.
    EXPECT_EQ(json::dumpStd(parts[0]), json::dumpStd(plain["contents"][0]["parts"][0]));
    EXPECT_EQ(parts[1]["inlineData"]["mimeType"], "image/png");
    const QByteArray sent =
        QByteArray::fromBase64(QByteArray::fromStdString(parts[1]["inlineData"]["data"]));
    EXPECT_EQ(sent, picture.data);
    EXPECT_EQ(QImage::fromData(sent).pixelColor(10, 10), QColor(0, 200, 100));
    // Apart from the image part the bodies are the same, byte for byte.
    Json stripped = withPicture;
    // erase(1) drops the image part from the parts array, leaving only the text part.
    stripped["contents"][0]["parts"].erase(1);
    EXPECT_EQ(json::dumpStd(stripped), json::dumpStd(plain));
    // The correction and regeneration requests, 2 and 3, send the same image bytes in their second
    // part.
    for (int i : {2, 3})
        EXPECT_EQ(bodyOf(i)["contents"][0]["parts"][1]["inlineData"]["data"],
                  parts[1]["inlineData"]["data"]);
}

TEST(MockModel, TakesNoPictures) {
    MockPromptModel mock;
    GeminiService service(mock, ReliableApiCaller(1s));
    // With the mock model the service reports that it sends no pictures.
    EXPECT_FALSE(service.sendsPictures());
}

TEST_F(GeminiTest, HealthCheckCountsTokens) {
    // The first check gets a token count and the second a refused key; after the server stops, the
    // third fails to connect; only the first reads as healthy.
    server.http.enqueue(FakeGeminiServer::countTokensPath(),
                        FakeResponse::json(200, R"({"totalTokens":1})"));
    server.http.enqueue(
        FakeGeminiServer::countTokensPath(),
        FakeGeminiServer::error(400, "API key not valid.", "INVALID_ARGUMENT", "API_KEY_INVALID"));
    GeminiPromptModel model(http, config);
    EXPECT_TRUE(await(model.healthCheck()));
    EXPECT_FALSE(await(model.healthCheck()));
    const auto body = json::parse(server.http.requests()[0].body.toStdString());
    // The check sends only the text ping, with the key in the same header that generation uses.
    EXPECT_EQ(json::dumpStd(*body), R"({"contents":[{"parts":[{"text":"ping"}]}]})");
    EXPECT_EQ(server.http.requests()[0].header("x-goog-api-key"), QByteArray("test-key-123"));
    server.http.stop();
    EXPECT_FALSE(await(model.healthCheck()));
}

TEST(ReliableApiCaller, RetriesWithGrowingPausesAndRethrowsTheLastError) {
    QList<qint64> pauses;
    // A 1 s attempt limit, recorded pauses and no jitter; with no first pause given, the recorded
    // 500 ms is the default.
    ReliableApiCaller caller(
        1s,
        [&pauses](std::chrono::milliseconds d) -> QCoro::Task<> {
            pauses.append(d.count());
            co_return;
        },
        [] { return 0.0; });
    int calls = 0;
    // Every attempt throws an error numbered by its call, so the one that escapes shows which
    // attempt it came from.
    auto failing = [&calls]() -> QCoro::Task<int> {
        ++calls;
        throw std::runtime_error("failure " + std::to_string(calls));
        co_return 0;
    };
    try {
        // A limit of three attempts gives three calls and two pauses, and then the last error is
        // rethrown unchanged.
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
    // With no attempt count given, the second try succeeds after one 500 ms pause.
    EXPECT_EQ(await(caller.callWithRetry<int>(secondWorks)), 7);
    EXPECT_EQ(pauses, (QList<qint64>{500}));
}

TEST(ReliableApiCaller, AnAttemptThatHangsIsCutOff) {
    // The 50 ms attempt limit cuts the 5 s sleep short and raises AttemptTimeout.
    ReliableApiCaller caller(50ms);
    auto hanging = []() -> QCoro::Task<int> {
        co_await async::sleep(5s);
        co_return 1;
    };
    EXPECT_THROW(await(caller.callWithRetry<int>(hanging, 1)), AttemptTimeout);
}

TEST(ReliableApiCaller, JitterAddsUpToHalfOfEachPause) {
    ReliableApiCaller caller(1s, &async::sleep, [] { return 0.5; });
    // Base pauses of 500, 1000 and 2000 ms are scaled by 1 + jitter / 2, so 0.5 gives 1.25: 625,
    // 1250 and 2500 ms.
    EXPECT_EQ(caller.backoff(1), 625ms);
    EXPECT_EQ(caller.backoff(2), 1250ms);
    EXPECT_EQ(caller.backoff(3), 2500ms);
    // The first pause scales with the attempt limit: 47 s gives 500 ms, 4.5 s gives 50 ms.
    EXPECT_EQ(ReliableApiCaller::firstPauseFor(47s), 500ms);
    EXPECT_EQ(ReliableApiCaller::firstPauseFor(4500ms), 50ms);
}

TEST(ReliableApiCaller, RetriesEndWithinTheBudgetAndOnlyForFailuresWorthIt) {
    const auto noPause = [](std::chrono::milliseconds) -> QCoro::Task<> { co_return; };
    int calls = 0;
    // The first attempt fails at once, the second would hang for far longer than the budget.
    std::function<QCoro::Task<int>()> busyThenHanging = [&calls]() -> QCoro::Task<int> {
        if (++calls == 1)
            throw std::runtime_error("busy");
        co_await async::sleep(10s);
        co_return 1;
    };
    ReliableApiCaller::Policy policy;
    policy.maxAttempts = 3;
    // Every failure is judged worth retrying, with no pause named by the server.
    policy.advise = [](const std::exception_ptr&) { return RetryAdvice{true, std::nullopt}; };
    // The whole call may take 300 ms across all attempts, though a single attempt may take 5 s.
    policy.budget = 300ms;
    ReliableApiCaller caller(
        5s, noPause, [] { return 0.0; }, 10ms);
    QElapsedTimer timer;
    timer.start();
    EXPECT_THROW(await(caller.callWithRetry<int>(busyThenHanging, policy)), AttemptTimeout);
    // Cut when the budget ended, not after the attempt limit of 5 s; no third attempt.
    EXPECT_LT(timer.elapsed(), 3000);
    // The second attempt began, hung and was cut when the budget ran out; no third one started.
    EXPECT_EQ(calls, 2);

    calls = 0;
    // Advice not to retry lets the first error escape as it is after a single call.
    policy.advise = [](const std::exception_ptr&) { return RetryAdvice{false, std::nullopt}; };
    EXPECT_THROW(await(caller.callWithRetry<int>(busyThenHanging, policy)), std::runtime_error);
    EXPECT_EQ(calls, 1);
}

} // namespace
