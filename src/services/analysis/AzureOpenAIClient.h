#pragma once

#include "core/Json.h"
#include "platform/AppConfig.h"
#include "platform/HttpClient.h"
#include "reliability/ReliableApiCaller.h"
#include "services/analysis/ModelError.h"

#include <QUrl>

#include <optional>

// A failed chat request, classified as every model failure is; carries the URL it went to
// (never the key).
class AzureError : public ModelError {
public:
    AzureError(const ModelError& failure, QUrl url)
        : ModelError(failure)
        , m_url(std::move(url)) {}
    const QUrl& url() const { return m_url; }

private:
    QUrl m_url;
};

// The second model: an Azure OpenAI chat-completions deployment.
class AzureOpenAIClient {
public:
    static constexpr const char* kDeployment = "gpt-4o-mini";
    static constexpr const char* kApiVersion = "2024-06-01";
    static constexpr std::chrono::milliseconds kHealthTimeout{6000};

    AzureOpenAIClient(HttpClient& http, const AppConfig& config,
                      ReliableApiCaller caller = ReliableApiCaller());

    // Takes the endpoint and key from a changed configuration; requests already sent finish
    // with what they had.
    void reconfigure(const AppConfig& config);

    bool isConfigured() const { return !m_endpoint.isEmpty() && !m_apiKey.isEmpty(); }
    QUrl chatUrl() const;

    // The first choice's message text, none when the answer has none. Raises AzureError on a
    // transport failure or a status other than 200. A failure that may pass (no connection, the
    // time limit, a rate limit, an overloaded or failing service) is tried once more, no sooner
    // than the service asked and only when the wait leaves the second try enough time.
    QCoro::Task<std::optional<QString>> chat(QString content, bool jsonMode);
    QCoro::Task<bool> healthCheck();

    static Json chatBody(const QString& content, bool jsonMode);
    // Whether a failed chat attempt is worth the second one.
    static RetryAdvice adviceFor(const std::exception_ptr& error);
    static std::optional<QString> answerText(const QByteArray& body);

private:
    HttpRequest request(const Json& body, std::chrono::milliseconds timeout) const;
    bool endpointIsSafe() const;

    HttpClient& m_http;
    QString m_endpoint;
    QString m_apiKey;
    ReliableApiCaller m_caller;
};
