#include "platform/QtHttpClient.h"

#include <QCoroNetworkReply>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace {

// Qt numbers its errors by layer: below 100 the network (the connection, name lookup, TLS),
// 100-199 a proxy, from 200 on the content and the protocol (an HTTP error status among them).
HttpFailure failureOf(QNetworkReply::NetworkError error) {
    switch (error) {
    case QNetworkReply::NoError:
        return HttpFailure::none;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::ProxyTimeoutError:
        return HttpFailure::timeout;
    default:
        return error < QNetworkReply::ContentAccessDenied ? HttpFailure::connection
                                                          : HttpFailure::other;
    }
}

} // namespace

QCoro::Task<HttpReply> QtHttpClient::postJson(HttpRequest request) {
    QNetworkRequest req(request.url);
    req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    for (const auto& [name, value] : request.headers)
        req.setRawHeader(name, value);
    // A redirect would carry the key headers to wherever it points; model APIs never redirect.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                     QNetworkRequest::ManualRedirectPolicy);
    // Inactivity limit from Qt, whole-exchange limit from our own timer below.
    req.setTransferTimeout(int(request.timeout.count()));

    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(
        m_manager.post(req, request.body), [](QNetworkReply* r) { r->deleteLater(); });
    QPointer<QNetworkReply> guard(reply.get());
    bool tooLarge = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, reply.get(), [guard] {
        if (guard)
            guard->abort();
    });
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(),
                     [guard, &tooLarge](qint64 received, qint64) {
                         if (guard && received > kMaxBodyBytes) {
                             tooLarge = true;
                             guard->abort();
                         }
                     });
    deadline.start(request.timeout);

    co_await reply.get();
    deadline.stop();

    if (tooLarge)
        co_return HttpReply::failed(HttpFailure::tooLarge,
                                    QStringLiteral("The response was too large."));
    // A connection that broke after the status line (a server gone in the middle of its answer)
    // still has a status: what came is not the answer, and the failure is the connection's.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const HttpFailure failure = failureOf(reply->error());
    if (!status.isValid() || failure == HttpFailure::connection || failure == HttpFailure::timeout)
        co_return HttpReply::failed(failure == HttpFailure::none ? HttpFailure::other : failure,
                                    reply->errorString());

    HttpReply out;
    out.status = status.toInt();
    out.headers = reply->rawHeaderPairs();
    out.body = reply->readAll();
    co_return out;
}
