/*
 * Turns failed model requests into ModelError values: transport failures by their kind, and
 * answers by their HTTP status, with the log detail limited to the status and an optional
 * canonical code. Whether an error is transient is decided only from the status. adviceFor later
 * reads that flag and the server's retry delay back out of a thrown exception, so
 * ReliableApiCaller knows whether and when to try again.
 */
#include "services/analysis/ModelError.h"

#include <QRegularExpression>

ModelError::ModelError(FailureType failure, const QString& detail, bool transient,
                       std::optional<std::chrono::milliseconds> retryAfter)
    : std::runtime_error(detail.toStdString())
    , m_failure(failure)
    , m_detail(detail)
    , m_transient(transient)
    , m_retryAfter(retryAfter) {}

ModelError ModelError::timeout() {
    return ModelError(FailureType::networkTimeout, QStringLiteral("GeminiTimeout"));
}

ModelError ModelError::transport(const HttpReply& reply) {
    switch (reply.failure) {
    case HttpFailure::timeout:
        // A client-side timeout becomes the same error as a request deadline, text included; none
        // of the transport errors built here are marked transient.
        return timeout();
    case HttpFailure::connection:
        return ModelError(FailureType::networkUnreachable,
                          QStringLiteral("no connection: ") + reply.errorText);
    case HttpFailure::none:
    case HttpFailure::tooLarge:
    case HttpFailure::other:
        break;
    }
    return ModelError(FailureType::unknown, QStringLiteral("transport: ") + reply.errorText);
}

FailureType ModelError::failureForStatus(int status) {
    // Specific codes are matched before the ranges, so 504 is a timeout rather than a server error
    // and 429 is rate limiting rather than a bad request; 418 falls to badRequest and 302 to
    // unknown.
    switch (status) {
    case 401:
    case 403:
        return FailureType::keyRefused;
    case 402:
    case 429:
        return FailureType::rateLimited;
    case 404:
        return FailureType::modelNotFound;
    case 408:
    case 504: // the service's own deadline: the answer took too long
        return FailureType::networkTimeout;
    default:
        break;
    }
    if (status >= 500 && status <= 599)
        return FailureType::serverError;
    if (status >= 400 && status <= 499)
        return FailureType::badRequest;
    return FailureType::unknown;
}

bool ModelError::isTransientStatus(int status) {
    // 429 and 504 are not in this list, so adviceFor does not retry a rate limit or a gateway
    // timeout.
    return status == 500 || status == 502 || status == 503 || status == 529;
}

ModelError ModelError::forStatus(const HttpReply& reply) {
    return forStatus(reply, failureForStatus(reply.status), QString());
}

ModelError ModelError::forStatus(const HttpReply& reply, FailureType failure,
                                 const QString& errorStatus) {
    // The canonical code goes to the log only when it is one ("RESOURCE_EXHAUSTED").
    static const QRegularExpression canonical(QStringLiteral("^[A-Z_]{1,40}$"));
    QString detail = QStringLiteral("status %1").arg(reply.status);
    if (canonical.match(errorStatus).hasMatch())
        detail += QLatin1Char(' ') + errorStatus;
    return ModelError(failure, detail, isTransientStatus(reply.status), reply.retryAfter());
}

RetryAdvice ModelError::adviceFor(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const ModelError& e) {
        return RetryAdvice{e.transient(), e.retryAfter()};
    } catch (...) {
    }
    return RetryAdvice{false, std::nullopt};
}
