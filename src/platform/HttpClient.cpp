/*
 * Reads reply headers and Retry-After waits, and decides which URLs may carry a key: https with a
 * host, or plain http only to localhost or a loopback address.
 */
#include "platform/HttpClient.h"

#include <QHostAddress>

QByteArray HttpReply::header(const QByteArray& name) const {
    // Header names match without regard to case. With duplicates the first one wins, and a missing
    // header gives an empty array.
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

std::optional<std::chrono::milliseconds> HttpReply::retryAfter(const QDateTime& now) const {
    const QByteArray value = header("Retry-After").trimmed();
    if (value.isEmpty())
        return std::nullopt;
    bool isNumber = false;
    const qint64 seconds = value.toLongLong(&isNumber);
    // Delay-seconds are capped at one day: "120" gives 120000 ms and "100000" gives 86400000 ms. A
    // negative count gives none.
    if (isNumber)
        return seconds < 0 ? std::nullopt
                           : std::optional(std::chrono::milliseconds(
                                 std::min<qint64>(seconds, 24 * 3600) * 1000));
    // "Wed, 21 Oct 2026 07:28:00 GMT": HTTP dates are always GMT, which Qt reads as +0000.
    QString text = QString::fromLatin1(value);
    if (text.endsWith(QLatin1String(" GMT")))
        text = text.chopped(4) + QLatin1String(" +0000");
    const QDateTime at = QDateTime::fromString(text, Qt::RFC2822Date);
    if (!at.isValid() || at < now)
        return std::nullopt;
    return std::chrono::milliseconds(now.msecsTo(at));
}

bool http::carriesSecretsSafely(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    if (url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(url.host());
    return !address.isNull() && address.isLoopback();
}
