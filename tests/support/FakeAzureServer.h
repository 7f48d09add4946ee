#pragma once

#include "FakeHttpServer.h"

#include <QString>

namespace testing_support {

// A loopback stand-in for an Azure OpenAI chat-completions deployment.
class FakeAzureServer {
public:
    bool start() { return http.start(); }
    QString endpoint() const { return http.baseUrl(); }

    static QByteArray chatPath() { return "/openai/deployments/gpt-4o-mini/chat/completions"; }

    // A chat.completion whose first choice says `content`.
    static FakeResponse answer(const QString& content);
    // An Azure error body {"error":{"code","message"}}.
    static FakeResponse error(int status, const QString& code, const QString& message);

    void enqueue(FakeResponse response) { http.enqueue(chatPath(), std::move(response)); }
    void enqueueAnswer(const QString& content) { enqueue(answer(content)); }
    int chatCount() const { return http.requestCount(chatPath()); }

    FakeHttpServer http;
};

} // namespace testing_support
