#pragma once

#include "platform/HttpClient.h"

#include <QNetworkAccessManager>

// HttpClient over QNetworkAccessManager on the engine's event loop.
class QtHttpClient final : public HttpClient {
public:
    // Bodies beyond this are refused: no model answer comes near it.
    static constexpr qint64 kMaxBodyBytes = 32 * 1024 * 1024;

    QCoro::Task<HttpReply> postJson(HttpRequest request) override;

private:
    QNetworkAccessManager m_manager;
};
