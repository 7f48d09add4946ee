/*
 * Sends one generateContent request to the Gemini API and turns the reply into draft text or a
 * classified `ModelError`. `generate` checks the base URL and model name, builds the body with
 * `requestBody`, and posts it under its own time limit. `readGenerateReply` reads the reply, with
 * `refusalOf` and `mentionsQuota` deciding the failure type of a refusal. `healthCheck` uses
 * countTokens the same way but returns false instead of throwing.
 */
#include "services/analysis/GeminiPromptModel.h"

#include "core/Async.h"
#include "core/Log.h"
#include "platform/ConfigValues.h"
#include "services/analysis/GeminiSystemInstruction.h"
#include "services/analysis/ModelError.h"

#include <QRegularExpression>

namespace {

// The role is left out when `role` is null, as the countTokens body of `healthCheck` has it.
Json textContent(const char* role, const QString& text) {
    Json content = Json::object();
    if (role)
        content["role"] = role;
    content["parts"] = Json::array({Json{{"text", json::toStd(text)}}});
    return content;
}

// What a refused request means, read from its status and, where that is not enough, from the
// service's error object ({"error": {"code", "message", "status", "details"}}).
FailureType refusalOf(int status, const Json* error) {
    // Checks go from most to least specific. A first detail with reason API_KEY_INVALID means
    // noApiKey before anything else. Then come region refusals, then RESOURCE_EXHAUSTED at any
    // status. Below 500, the canonical status or quota words in the message decide, and the HTTP
    // status alone is the last resort. For example, 403 with PERMISSION_DENIED gives keyRefused,
    // but 500 with PERMISSION_DENIED falls through to `failureForStatus`.
    const QString canonical = error ? json::stringOr(*error, "status") : QString();
    const QString message = error ? json::stringOr(*error, "message") : QString();
    if (error) {
        if (const Json* details = json::array(*error, "details"); details && !details->empty()) {
            if (json::stringOr(details->front(), "reason") == QLatin1String("API_KEY_INVALID"))
                return FailureType::noApiKey;
        }
    }
    const QString lower = message.toLower();
    // A region refusal is either that exact message or FAILED_PRECONDITION with "location" or
    // "country" anywhere in the message, in any case.
    if (message == QLatin1String("User location is not supported for the API use.") ||
        (canonical == QLatin1String("FAILED_PRECONDITION") &&
         (lower.contains(QLatin1String("location")) || lower.contains(QLatin1String("country")))))
        return FailureType::unsupportedLocation;
    if (canonical == QLatin1String("RESOURCE_EXHAUSTED"))
        return FailureType::rateLimited;
    if (status < 500) {
        if (canonical == QLatin1String("PERMISSION_DENIED") ||
            canonical == QLatin1String("UNAUTHENTICATED"))
            return FailureType::keyRefused;
        if (canonical == QLatin1String("NOT_FOUND"))
            return FailureType::modelNotFound;
        if (GeminiPromptModel::mentionsQuota(message))
            return FailureType::rateLimited;
    }
    return ModelError::failureForStatus(status);
}

} // namespace

GeminiPromptModel::GeminiPromptModel(HttpClient& http, const AppConfig& config)
    : m_http(http)
    , m_apiKey(config.geminiApiKey)
    , m_model(config.geminiModel.isEmpty() ? QString::fromLatin1(AppConfig::kDefaultGeminiModel)
                                           : config.geminiModel)
    , m_baseUrl(config.geminiBaseUrl.isEmpty()
                    ? QString::fromLatin1(AppConfig::kDefaultGeminiBaseUrl)
                    : config.geminiBaseUrl)
    , m_timeout(config.generationTimeout) {
    // Trailing slashes go, so the "/v1beta/" join never gives a double slash.
    while (m_baseUrl.endsWith(QLatin1Char('/')))
        m_baseUrl.chop(1);
}

QUrl GeminiPromptModel::methodUrl(const char* method) const {
    // "models/NAME" or "tunedModels/NAME". Only a checked name gets here; each part is still
    // encoded as one path segment, so that no name can reach another path or add a query.
    const qsizetype slash = m_model.indexOf(QLatin1Char('/'));
    // The name splits at its first slash: "tunedModels/abc" gives collection "tunedModels" and
    // name "abc", while a name without a slash goes under "models".
    const QString collection = slash < 0 ? QStringLiteral("models") : m_model.left(slash);
    const QString name = slash < 0 ? m_model : m_model.mid(slash + 1);
    return QUrl(m_baseUrl + QStringLiteral("/v1beta/") +
                QString::fromLatin1(QUrl::toPercentEncoding(collection)) + QLatin1Char('/') +
                QString::fromLatin1(QUrl::toPercentEncoding(name)) + QLatin1Char(':') +
                QLatin1String(method));
}

HttpRequest GeminiPromptModel::request(const char* method, const Json& body,
                                       std::chrono::milliseconds timeout) const {
    HttpRequest r;
    r.url = methodUrl(method);
    // The key goes in a header, never in the URL.
    r.headers = {{"x-goog-api-key", m_apiKey.toUtf8()}};
    r.body = QByteArray::fromStdString(json::dumpStd(body));
    r.timeout = timeout;
    return r;
}

Json GeminiPromptModel::requestBody(const QString& prompt,
                                    const std::optional<ScreenPicture>& picture) {
    Json body = Json::object();
    body["systemInstruction"] = textContent("system", geminiSystemInstruction());
    Json user = textContent("user", prompt);
    // The picture becomes a second part of the same user turn, as base64 with its MIME type.
    if (picture) {
        Json inlineData = Json::object();
        inlineData["mimeType"] = json::toStd(picture->mimeType);
        inlineData["data"] = picture->data.toBase64().toStdString();
        user["parts"].push_back(Json{{"inlineData", std::move(inlineData)}});
    }
    body["contents"] = Json::array({std::move(user)});
    // The model is asked for a JSON answer.
    body["generationConfig"] = Json{{"responseMimeType", "application/json"}};
    return body;
}

bool GeminiPromptModel::mentionsQuota(const QString& message) {
    // The match ignores case, so "Quota exceeded" and "RESOURCE_EXHAUSTED" both count.
    const QString lower = message.toLower();
    for (const char* needle : {"resource_exhausted", "quota"})
        if (lower.contains(QLatin1String(needle)))
            return true;
    // "rate" only as a word: "GenerateContent" in a model-not-found message is no quota problem.
    static const QRegularExpression rateWord(QStringLiteral("\\brate\\b"));
    if (rateWord.match(lower).hasMatch())
        return true;
    for (const char* needle : {"credit", "billing"})
        if (lower.contains(QLatin1String(needle)))
            return true;
    return false;
}

std::optional<QString> GeminiPromptModel::readGenerateReply(const HttpReply& reply) {
    // A transport failure is thrown before the body is looked at.
    if (!reply.ok())
        throw ModelError::transport(reply);
    const auto body = json::parse(reply.body.toStdString());
    // The error object is read only when the body parses as a JSON object; otherwise `refusalOf`
    // gets null and works from the status alone.
    const Json* error = body && body->is_object() ? json::object(*body, "error") : nullptr;
    // An error object is a refusal even with status 200; the canonical status string goes with the
    // thrown error.
    if (reply.status != 200 || error)
        throw ModelError::forStatus(reply, refusalOf(reply.status, error),
                                    error ? json::stringOr(*error, "status") : QString());
    // Status 200 with a body that is not a JSON object is an unreadable answer and is not retried
    // as a refusal.
    if (!body || !body->is_object())
        throw ModelError(FailureType::unknown, QStringLiteral("unreadable answer (status 200)"));

    // A blocked prompt has no candidates; a blocked or empty candidate has no text parts.
    const Json* candidates = json::array(*body, "candidates");
    if (!candidates || candidates->empty())
        return std::nullopt;
    const Json* content = json::object(candidates->front(), "content");
    const Json* parts = content ? json::array(*content, "parts") : nullptr;
    if (!parts)
        return std::nullopt;
    QString text;
    bool any = false;
    // Parts marked as thoughts are skipped and the rest of the text joins in order: parts [thought
    // "a", "b", "c"] give "bc".
    for (const Json& part : *parts) {
        if (json::boolOr(part, "thought", false))
            continue;
        if (const auto t = json::string(part, "text")) {
            text += *t;
            any = true;
        }
    }
    // A candidate whose parts hold only thoughts or no text gives no draft, while text parts that
    // are empty still give an empty string.
    if (!any)
        return std::nullopt;
    return text;
}

QCoro::Task<std::optional<QString>>
GeminiPromptModel::generate(QString prompt, std::optional<ScreenPicture> picture) {
    // Both checks run before the key is put into any request.
    if (!http::carriesSecretsSafely(QUrl(m_baseUrl)))
        throw ModelError(FailureType::unknown,
                         QStringLiteral("refusing to send the key over plain HTTP"));
    if (!configValues::isModelName(m_model))
        throw ModelError(FailureType::modelNotFound,
                         QStringLiteral("refusing a model name that is not one"));
    // The transport gets a little more time, so that our own limit is the one that decides.
    const auto limit = m_timeout;
    auto reply = co_await async::withTimeout(
        m_http.postJson(request("generateContent", requestBody(prompt, picture),
                                limit + std::chrono::seconds(5))),
        limit);
    // An empty result means our own limit passed before the transport answered.
    if (!reply) {
        qCWarning(lcGemini).noquote().nospace() << "generation timed out";
        throw ModelError::timeout();
    }
    co_return readGenerateReply(*reply);
}

QCoro::Task<bool> GeminiPromptModel::healthCheck() {
    // An unusable setup reports unhealthy without sending a request.
    if (m_apiKey.isEmpty() || !http::carriesSecretsSafely(QUrl(m_baseUrl)) ||
        !configValues::isModelName(m_model))
        co_return false;
    Json body{{"contents", Json::array({textContent(nullptr, QStringLiteral("ping"))})}};
    auto reply = co_await async::withTimeout(
        m_http.postJson(request("countTokens", body, kHealthTimeout)), kHealthTimeout);
    if (!reply || !reply->ok() || reply->status != 200)
        co_return false;
    const auto parsed = json::parse(reply->body.toStdString());
    // Only a 200 reply whose body has an integer "totalTokens" counts as healthy.
    co_return parsed&& json::integer(*parsed, "totalTokens").has_value();
}
