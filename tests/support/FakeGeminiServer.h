#pragma once

#include "FakeHttpServer.h"

#include <QString>

namespace testing_support {

// A loopback stand-in for the Gemini REST service, answering in its JSON shapes.
class FakeGeminiServer {
public:
    static constexpr const char* kModel = "gemini-2.5-flash";

    bool start() { return http.start(); }
    QString baseUrl() const { return http.baseUrl(); }

    static QByteArray generatePath() {
        return QByteArray("/v1beta/models/") + kModel + ":generateContent";
    }
    static QByteArray countTokensPath() {
        return QByteArray("/v1beta/models/") + kModel + ":countTokens";
    }

    // A 200 answer whose first candidate carries `text`.
    static FakeResponse answer(const QString& text);
    // A google.rpc.Status error body; `reason` fills an ErrorInfo detail when given.
    static FakeResponse error(int status, const QString& message, const QString& canonical,
                              const QString& reason = {});

    void enqueueAnswer(const QString& text) { http.enqueue(generatePath(), answer(text)); }
    void enqueue(FakeResponse response) { http.enqueue(generatePath(), std::move(response)); }
    int generateCount() const { return http.requestCount(generatePath()); }

    FakeHttpServer http;
};

} // namespace testing_support
