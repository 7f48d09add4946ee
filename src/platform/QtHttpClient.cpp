#include "platform/QtHttpClient.h"

#include <QCoroNetworkReply>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace {

HttpFailure failureOf(QNetworkReply::NetworkError error) {
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::SslHandshakeFailedError:
        return HttpFailure::connection;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
        return HttpFailure::timeout;
    default:
        return HttpFailure::other;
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
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        const auto error = reply->error();
        co_return HttpReply::failed(
            failureOf(error == QNetworkReply::NoError ? QNetworkReply::UnknownNetworkError : error),
            reply->errorString());
    }
    if (reply->error() == QNetworkReply::OperationCanceledError ||
        reply->error() == QNetworkReply::TimeoutError)
        co_return HttpReply::failed(HttpFailure::timeout, reply->errorString());

    HttpReply out;
    out.status = status.toInt();
    out.headers = reply->rawHeaderPairs();
    out.body = reply->readAll();
    co_return out;
}
