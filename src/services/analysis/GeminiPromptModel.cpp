#include "services/analysis/GeminiPromptModel.h"

#include "core/Async.h"
#include "core/Log.h"
#include "platform/ConfigValues.h"
#include "services/analysis/GeminiError.h"
#include "services/analysis/GeminiSystemInstruction.h"

namespace {

using Kind = GeminiError::Kind;

Json textContent(const char* role, const QString& text) {
    Json content = Json::object();
    if (role)
        content["role"] = role;
    content["parts"] = Json::array({Json{{"text", json::toStd(text)}}});
    return content;
}

// The error object of a failed request, classified as the service means it.
[[noreturn]] void raiseErrorObject(const Json& error, int status) {
    if (const Json* details = json::array(error, "details"); details && !details->empty()) {
        if (json::stringOr(details->front(), "reason") == QLatin1String("API_KEY_INVALID"))
            throw GeminiError(Kind::invalidApiKey, json::stringOr(error, "message"));
    }
    const auto message = json::string(error, "message");
    if (message == QLatin1String("User location is not supported for the API use."))
        throw GeminiError(Kind::unsupportedLocation, *message);
    if (message)
        throw GeminiError(Kind::serverError, *message);
    throw GeminiError(Kind::other,
                      QStringLiteral("Unhandled format for server error (status %1)").arg(status));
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
    while (m_baseUrl.endsWith(QLatin1Char('/')))
        m_baseUrl.chop(1);
}

QUrl GeminiPromptModel::methodUrl(const char* method) const {
    // "models/NAME" or "tunedModels/NAME". Only a checked name gets here; each part is still
    // encoded as one path segment, so that no name can reach another path or add a query.
    const qsizetype slash = m_model.indexOf(QLatin1Char('/'));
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
    if (picture) {
        Json inlineData = Json::object();
        inlineData["mimeType"] = json::toStd(picture->mimeType);
        inlineData["data"] = picture->data.toBase64().toStdString();
        user["parts"].push_back(Json{{"inlineData", std::move(inlineData)}});
    }
    body["contents"] = Json::array({std::move(user)});
    body["generationConfig"] = Json{{"responseMimeType", "application/json"}};
    return body;
}

std::optional<QString> GeminiPromptModel::readGenerateReply(const HttpReply& reply) {
    if (reply.failure == HttpFailure::timeout)
        throw GeminiError::timeout();
    if (!reply.ok())
        throw GeminiError(Kind::other, reply.errorText);
    // The service's own outages carry no usable message for the user.
    if (reply.status >= 500)
        throw GeminiError(Kind::other, QStringLiteral("Server Error [%1]").arg(reply.status));
    const auto body = json::parse(reply.body.toStdString());
    if (!body || !body->is_object())
        throw GeminiError(Kind::other,
                          QStringLiteral("Unreadable response (status %1)").arg(reply.status));
    if (const Json* error = json::object(*body, "error"))
        raiseErrorObject(*error, reply.status);
    if (reply.status != 200)
        throw GeminiError(Kind::other, QStringLiteral("Unexpected status %1").arg(reply.status));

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
    for (const Json& part : *parts) {
        if (json::boolOr(part, "thought", false))
            continue;
        if (const auto t = json::string(part, "text")) {
            text += *t;
            any = true;
        }
    }
    if (!any)
        return std::nullopt;
    return text;
}

QCoro::Task<std::optional<QString>>
GeminiPromptModel::generate(QString prompt, std::optional<ScreenPicture> picture) {
    if (!http::carriesSecretsSafely(QUrl(m_baseUrl)))
        throw GeminiError(Kind::other, QStringLiteral("Refusing to send the key over plain HTTP"));
    if (!configValues::isModelName(m_model))
        throw GeminiError(Kind::other, QStringLiteral("Refusing a model name that is not one"));
    // The transport gets a little more time, so that our own limit is the one that decides.
    const auto limit = m_timeout;
    auto reply = co_await async::withTimeout(
        m_http.postJson(request("generateContent", requestBody(prompt, picture),
                                limit + std::chrono::seconds(5))),
        limit);
    if (!reply) {
        qCWarning(lcGemini).noquote().nospace() << "generation timed out";
        throw GeminiError::timeout();
    }
    co_return readGenerateReply(*reply);
}

QCoro::Task<bool> GeminiPromptModel::healthCheck() {
    if (m_apiKey.isEmpty() || !http::carriesSecretsSafely(QUrl(m_baseUrl)) ||
        !configValues::isModelName(m_model))
        co_return false;
    Json body{{"contents", Json::array({textContent(nullptr, QStringLiteral("ping"))})}};
    auto reply = co_await async::withTimeout(
        m_http.postJson(request("countTokens", body, kHealthTimeout)), kHealthTimeout);
    if (!reply || !reply->ok() || reply->status != 200)
        co_return false;
    const auto parsed = json::parse(reply->body.toStdString());
    co_return parsed&& json::integer(*parsed, "totalTokens").has_value();
}
