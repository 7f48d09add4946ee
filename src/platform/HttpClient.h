#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

struct HttpRequest {
    QUrl url;
    HttpHeaders headers;
    QByteArray body;
    // The whole exchange, first byte to last; a server that trickles bytes is cut off too.
    std::chrono::milliseconds timeout{45000};
};

enum class HttpFailure { none, timeout, connection, tooLarge, other };

// What came back: a status with headers and body, or the transport failure as a value.
struct HttpReply {
    HttpFailure failure = HttpFailure::none;
    QString errorText;
    int status = 0;
    HttpHeaders headers;
    QByteArray body;

    bool ok() const { return failure == HttpFailure::none; }
    QByteArray header(const QByteArray& name) const;
    // The wait that a Retry-After header asks for: delay-seconds, or an HTTP date (counted from
    // `now`, none once past). None without the header or with one that does not read.
    std::optional<std::chrono::milliseconds>
    retryAfter(const QDateTime& now = QDateTime::currentDateTimeUtc()) const;

    static HttpReply failed(HttpFailure failure, QString text) {
        HttpReply r;
        r.failure = failure;
        r.errorText = std::move(text);
        return r;
    }
};

// Our small HTTP interface: the model clients only ever POST JSON.
class HttpClient {
public:
    virtual ~HttpClient() = default;
    virtual QCoro::Task<HttpReply> postJson(HttpRequest request) = 0;
};

namespace http {
// Whether a key may be sent to this URL: https anywhere, plain http only to this machine.
bool carriesSecretsSafely(const QUrl& url);
} // namespace http
