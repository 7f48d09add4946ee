/*
 * Tests QtHttpClient against a local FakeHttpServer that records each request and answers with a
 * FakeResponse configured per path. In every case tested, postJson returns an HttpReply value
 * rather than throwing. ok() means the exchange completed, whatever the status code; timeouts,
 * dropped or refused connections and proxy errors set a failure kind and error text instead. The
 * file also checks Retry-After parsing and the rule deciding which URLs may carry secret headers.
 */
#include "platform/QtHttpClient.h"

#include "FakeHttpServer.h"
#include "TestSupport.h"

#include <QNetworkProxy>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testing_support::await;
using testing_support::FakeHttpServer;
using testing_support::FakeResponse;

namespace {

class HttpClientTest : public ::testing::Test {
protected:
    // Every test needs a listening server, and the ASSERT stops any test that has none.
    void SetUp() override { ASSERT_TRUE(server.start()); }

    HttpReply post(std::chrono::milliseconds timeout = 3s) {
        HttpRequest request;
        // The query string and the custom header let the test see that both reach the server
        // unchanged.
        request.url = QUrl(server.baseUrl() + "/v1/echo?x=1");
        request.headers = {{"x-test-key", "secret"}};
        request.body = R"({"a":1})";
        request.timeout = timeout;
        return await(client.postJson(request));
    }

    FakeHttpServer server;
    QtHttpClient client;
};

TEST_F(HttpClientTest, PostsJsonAndReturnsStatusHeadersAndBody) {
    auto answer = FakeResponse::json(503, R"({"error":{"message":"overloaded"}})");
    answer.headers = {{"Retry-After", "3"}};
    server.setResponse("/v1/echo", answer);
    const HttpReply reply = post();
    // A 503 still counts as ok, because ok reports the transport, not the status code.
    ASSERT_TRUE(reply.ok()) << reply.errorText.toStdString();
    EXPECT_EQ(reply.status, 503);
    EXPECT_EQ(reply.body, QByteArray(R"({"error":{"message":"overloaded"}})"));
    // Header lookup ignores case: Retry-After is set and read back as retry-after.
    EXPECT_EQ(reply.header("retry-after"), QByteArray("3"));
    ASSERT_EQ(server.requests().size(), 1);
    const auto& seen = server.requests().first();
    EXPECT_EQ(seen.method, QByteArray("POST"));
    EXPECT_EQ(seen.target, QByteArray("/v1/echo?x=1"));
    EXPECT_EQ(seen.header("x-test-key"), QByteArray("secret"));
    // postJson adds the JSON content type itself.
    EXPECT_EQ(seen.header("content-type"), QByteArray("application/json"));
    EXPECT_EQ(seen.body, QByteArray(R"({"a":1})"));
}

TEST_F(HttpClientTest, ReportsTransportFailuresAsValues) {
    struct Case {
        FakeResponse::Mode mode;
        HttpFailure failure;
    };
    const Case cases[] = {
        {FakeResponse::Mode::neverAnswer, HttpFailure::timeout},
        {FakeResponse::Mode::trickle, HttpFailure::timeout},
        {FakeResponse::Mode::close, HttpFailure::connection},
    };
    for (const Case& c : cases) {
        auto answer = FakeResponse::of(c.mode);
        // A trickled reply still arriving at 400 ms ends as a timeout, just like one that never
        // starts. A closed connection is a connection failure.
        answer.body = QByteArray(2000, 'x');
        answer.trickleInterval = 20ms;
        server.setResponse("/v1/echo", answer);
        const HttpReply reply = post(400ms);
        EXPECT_EQ(reply.failure, c.failure) << int(c.mode);
    }
}

TEST_F(HttpClientTest, DoesNotFollowRedirects) {
    auto redirect = FakeResponse::json(307, "");
    redirect.headers = {{"Location", (server.baseUrl() + "/elsewhere").toUtf8()}};
    server.setResponse("/v1/echo", redirect);
    const HttpReply reply = post();
    // A redirect comes back as an ordinary reply with its own status.
    ASSERT_TRUE(reply.ok());
    EXPECT_EQ(reply.status, 307);
    EXPECT_EQ(server.requestCount("/elsewhere"), 0);
}

TEST_F(HttpClientTest, RefusedConnectionIsAFailureValue) {
    const QString url = server.baseUrl();
    // Stopping the server leaves its port closed, so the connection is refused.
    server.stop();
    HttpRequest request;
    request.url = QUrl(url + "/x");
    request.timeout = 2s;
    const HttpReply reply = await(client.postJson(request));
    EXPECT_EQ(reply.failure, HttpFailure::connection);
}

TEST_F(HttpClientTest, AProxyThatRefusesIsAConnectionFailure) {
    // The stopped server's port gives a proxy address that nothing listens on.
    const quint16 closed = server.port();
    server.stop();
    const QNetworkProxy before = QNetworkProxy::applicationProxy();
    QNetworkProxy::setApplicationProxy(
        QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), closed));
    // Requests to this machine bypass a proxy; one to a named host goes through it.
    HttpRequest request;
    request.url = QUrl(QStringLiteral("https://generativelanguage.example/v1beta/x"));
    request.timeout = 2s;
    const HttpReply reply = await(client.postJson(request));
    // The proxy is restored before any check, so later tests run without it.
    QNetworkProxy::setApplicationProxy(before);
    EXPECT_EQ(reply.failure, HttpFailure::connection);
    EXPECT_TRUE(reply.errorText.contains(QStringLiteral("proxy"), Qt::CaseInsensitive))
        << reply.errorText.toStdString();
}

TEST(HttpReply, RetryAfterReadsSecondsOrADate) {
    const QDateTime now =
        QDateTime::fromString(QStringLiteral("2026-10-21T07:28:00Z"), Qt::ISODate);
    const auto retryAfter = [&](const QByteArray& value) {
        HttpReply reply;
        reply.headers = {{"retry-after", value}};
        return reply.retryAfter(now);
    };
    // A number is read as seconds and converted to milliseconds. A date becomes the time left from
    // now, 30 s here.
    EXPECT_EQ(retryAfter("26"), std::optional(26000ms));
    EXPECT_EQ(retryAfter("Wed, 21 Oct 2026 07:28:30 GMT"), std::optional(30000ms));
    // A past date, a negative number, plain text or a missing header all yield no value.
    EXPECT_EQ(retryAfter("Wed, 21 Oct 2026 07:27:00 GMT"), std::nullopt);
    EXPECT_EQ(retryAfter("-3"), std::nullopt);
    EXPECT_EQ(retryAfter("soon"), std::nullopt);
    EXPECT_EQ(HttpReply().retryAfter(now), std::nullopt);
}

TEST(HttpSecrets, SendsKeysOnlyOverHttpsOrToThisMachine) {
    // https may go to any host, but plain http only to loopback, whether given as an address or as
    // localhost.
    EXPECT_TRUE(http::carriesSecretsSafely(QUrl("https://example.openai.azure.com")));
    EXPECT_TRUE(http::carriesSecretsSafely(QUrl("http://127.0.0.1:8080/x")));
    EXPECT_TRUE(http::carriesSecretsSafely(QUrl("http://localhost:1")));
    EXPECT_TRUE(http::carriesSecretsSafely(QUrl("http://[::1]:1")));
    EXPECT_FALSE(http::carriesSecretsSafely(QUrl("http://example.com")));
    // Other schemes fail even for loopback, and an unparseable URL fails.
    EXPECT_FALSE(http::carriesSecretsSafely(QUrl("ftp://127.0.0.1")));
    EXPECT_FALSE(http::carriesSecretsSafely(QUrl("not a url")));
}

} // namespace
