#pragma once

#include "core/Json.h"
#include "platform/AppConfig.h"
#include "platform/HttpClient.h"
#include "services/analysis/PromptModel.h"

#include <QUrl>

// The Gemini REST client: generateContent with the fixed system instruction and JSON answers,
// countTokens as a cheap health probe. The key travels in a header, never in the URL.
class GeminiPromptModel final : public PromptModel {
public:
    static constexpr std::chrono::milliseconds kHealthTimeout{6000};

    GeminiPromptModel(HttpClient& http, const AppConfig& config);

    QCoro::Task<std::optional<QString>> generate(QString prompt,
                                                 std::optional<ScreenPicture> picture) override;
    QCoro::Task<bool> healthCheck() override;
    bool hasApiKey() const override { return !m_apiKey.isEmpty(); }
    bool sendsPictures() const override { return true; }
    QString modelLabel() const override { return m_model; }

    // The generateContent body for one prompt (compact JSON is what is sent); a picture goes
    // as an inline image part after the text part of the same content.
    static Json requestBody(const QString& prompt,
                            const std::optional<ScreenPicture>& picture = std::nullopt);
    // Reads a reply: the answer's text, none without text; raises ModelError.
    static std::optional<QString> readGenerateReply(const HttpReply& reply);
    // Whether an error message names a quota, rate, credit or billing condition.
    static bool mentionsQuota(const QString& message);

private:
    QUrl methodUrl(const char* method) const;
    HttpRequest request(const char* method, const Json& body,
                        std::chrono::milliseconds timeout) const;

    HttpClient& m_http;
    QString m_apiKey;
    QString m_model;
    QString m_baseUrl;
    std::chrono::milliseconds m_timeout;
};
