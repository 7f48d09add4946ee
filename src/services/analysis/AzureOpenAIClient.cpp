/*
 * A thin client for one Azure OpenAI chat deployment. `reconfigure` normalises the endpoint and
 * key, `chatUrl` and `request` turn them into a POST carrying the key in a header, and `chat`
 * sends that request through `ReliableApiCaller` with `adviceFor` deciding whether a failed
 * attempt gets a second one. `sendOnce` turns a transport failure or a non-200 status into an
 * `AzureError`, and `answerText` reads the first choice's message text from the body.
 * `healthCheck` sends a one-token ping under its own time limit and reports false instead of
 * throwing.
 */
#include "services/analysis/AzureOpenAIClient.h"

#include "core/Async.h"
#include "core/Log.h"

AzureOpenAIClient::AzureOpenAIClient(HttpClient& http, const AppConfig& config,
                                     ReliableApiCaller caller)
    : m_http(http)
    , m_caller(std::move(caller)) {
    // The constructor goes through the same path as a later change, so the endpoint is trimmed and
    // stripped the same way either time.
    reconfigure(config);
}

void AzureOpenAIClient::reconfigure(const AppConfig& config) {
    m_endpoint = config.azureOpenAiEndpoint.trimmed();
    m_apiKey = config.azureOpenAiApiKey;
    while (m_endpoint.endsWith(QLatin1Char('/')))
        m_endpoint.chop(1);
}

QUrl AzureOpenAIClient::chatUrl() const {
    return QUrl(m_endpoint + QStringLiteral("/openai/deployments/") + QLatin1String(kDeployment) +
                QStringLiteral("/chat/completions?api-version=") + QLatin1String(kApiVersion));
}

// The key is only ever sent over TLS (or to this machine, where tests run their servers).
bool AzureOpenAIClient::endpointIsSafe() const {
    return http::carriesSecretsSafely(chatUrl());
}

HttpRequest AzureOpenAIClient::request(const Json& body, std::chrono::milliseconds timeout) const {
    HttpRequest r;
    r.url = chatUrl();
    // The key is read when each request is built, so a `reconfigure` affects only requests built
    // after it.
    r.headers = {{"api-key", m_apiKey.toUtf8()}};
    r.body = QByteArray::fromStdString(json::dumpStd(body));
    r.timeout = timeout;
    return r;
}

// One user message, temperature 0 and at most 300 answer tokens; the JSON response format is asked
// for only in JSON mode.
Json AzureOpenAIClient::chatBody(const QString& content, bool jsonMode) {
    Json body = Json::object();
    body["messages"] = Json::array({Json{{"role", "user"}, {"content", json::toStd(content)}}});
    if (jsonMode)
        body["response_format"] = Json{{"type", "json_object"}};
    body["temperature"] = 0;
    body["max_tokens"] = 300;
    return body;
}

// Each missing piece gives no text rather than an error: a body that does not parse, no or empty
// "choices", or a first choice without a "message" object.
std::optional<QString> AzureOpenAIClient::answerText(const QByteArray& body) {
    const auto decoded = json::parse(body.toStdString());
    if (!decoded)
        return std::nullopt;
    const Json* choices = json::array(*decoded, "choices");
    if (!choices || choices->empty())
        return std::nullopt;
    const Json* message = json::object(choices->front(), "message");
    if (!message)
        return std::nullopt;
    return json::string(*message, "content");
}

namespace {

// A plain function rather than a capturing coroutine lambda: the request is a parameter and so
// lives in the coroutine frame itself.
QCoro::Task<QByteArray> sendOnce(HttpClient* http, HttpRequest req) {
    const HttpReply reply = co_await http->postJson(req);
    // Both failures carry the URL, and `AzureError` is a `ModelError`, so `adviceFor` can classify
    // them.
    if (!reply.ok())
        throw AzureError(ModelError::transport(reply), req.url);
    if (reply.status != 200)
        throw AzureError(ModelError::forStatus(reply), req.url);
    co_return reply.body;
}

} // namespace

RetryAdvice AzureOpenAIClient::adviceFor(const std::exception_ptr& error) {
    try {
        // Rethrowing is how the stored exception is told apart by type. A `ModelError` is retried
        // when transient, rate-limited or a network failure, passing on the service's wait; a
        // per-attempt timeout is retried with no wait given; anything else, including a refused
        // key, is not.
        std::rethrow_exception(error);
    } catch (const ModelError& e) {
        // Its rate limits are per minute and say when to come back; a refused key, a missing
        // deployment or a bad request stay as they are.
        const FailureType f = e.failure();
        return RetryAdvice{e.transient() || f == FailureType::rateLimited ||
                               f == FailureType::networkUnreachable ||
                               f == FailureType::networkTimeout,
                           e.retryAfter()};
    } catch (const AttemptTimeout&) {
        return RetryAdvice{true, std::nullopt};
    } catch (...) {
    }
    return RetryAdvice{false, std::nullopt};
}

QCoro::Task<std::optional<QString>> AzureOpenAIClient::chat(QString content, bool jsonMode) {
    // The check comes before any request is built, so the key never goes into a request for an
    // endpoint that fails it.
    if (!endpointIsSafe())
        throw AzureError(ModelError(FailureType::unknown,
                                    QStringLiteral("refusing to send the key to an insecure "
                                                   "endpoint")),
                         chatUrl());
    HttpClient* http = &m_http;
    const HttpRequest req =
        request(chatBody(content, jsonMode), m_caller.attemptLimit() + std::chrono::seconds(5));
    // The lambda holds its own copy of the request, and each attempt starts a new `sendOnce` with
    // it.
    std::function<QCoro::Task<QByteArray>()> operation = [http, req] {
        return sendOnce(http, req);
    };
    ReliableApiCaller::Policy policy;
    // Two attempts in a budget of twice the attempt limit: with a 10 s attempt limit, the whole
    // call has 20 s.
    policy.maxAttempts = 2;
    policy.advise = &AzureOpenAIClient::adviceFor;
    policy.budget = m_caller.attemptLimit() * 2;
    const QByteArray body =
        co_await m_caller.callWithRetry<QByteArray>(std::move(operation), policy);
    co_return answerText(body);
}

QCoro::Task<bool> AzureOpenAIClient::healthCheck() {
    // A missing endpoint or key, or an endpoint that fails the check, is reported as unhealthy
    // without sending anything.
    if (!isConfigured() || !endpointIsSafe())
        co_return false;
    Json body = Json::object();
    body["messages"] = Json::array({Json{{"role", "user"}, {"content", "ping"}}});
    body["max_tokens"] = 1;
    const auto reply =
        co_await async::withTimeout(m_http.postJson(request(body, kHealthTimeout)), kHealthTimeout);
    // An empty result means the time limit passed; that, a transport failure and any status but
    // 200 all give false.
    co_return reply && reply->ok() && reply->status == 200;
}
