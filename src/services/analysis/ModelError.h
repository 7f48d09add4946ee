#pragma once

#include "platform/HttpClient.h"
#include "reliability/ReliableApiCaller.h"
#include "services/analysis/FailureType.h"

#include <QString>

#include <chrono>
#include <exception>
#include <optional>
#include <stdexcept>

// A failed model request, classified where its reply is read, the same way for Gemini and the
// verifier: what it means for the user, and whether the same request may succeed if sent again.
class ModelError : public std::runtime_error {
public:
    ModelError(FailureType failure, const QString& detail, bool transient = false,
               std::optional<std::chrono::milliseconds> retryAfter = std::nullopt);

    // The request's own time limit passed; its text is "GeminiTimeout".
    static ModelError timeout();
    // No answer arrived: the connection's failure.
    static ModelError transport(const HttpReply& reply);
    // An answer with a status other than 200, told by its status alone.
    static ModelError forStatus(const HttpReply& reply);
    // The same, with what the service's error body said decided before (`failure`).
    static ModelError forStatus(const HttpReply& reply, FailureType failure,
                                const QString& errorStatus);

    // What each status other than 200 stands for.
    static FailureType failureForStatus(int status);
    // The service is overloaded or failed inside and says so by its status (500, 502, 503,
    // 529): the same request may well succeed a moment later.
    static bool isTransientStatus(int status);
    // For ReliableApiCaller: another attempt only after a transient failure, no sooner than the
    // service asked.
    static RetryAdvice adviceFor(const std::exception_ptr& error);

    FailureType failure() const { return m_failure; }
    bool transient() const { return m_transient; }
    std::optional<std::chrono::milliseconds> retryAfter() const { return m_retryAfter; }
    // For the log: the status and the service's canonical code, never its free text.
    const QString& detail() const { return m_detail; }

private:
    FailureType m_failure;
    QString m_detail;
    bool m_transient;
    std::optional<std::chrono::milliseconds> m_retryAfter;
};
