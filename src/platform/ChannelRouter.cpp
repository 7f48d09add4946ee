/*
 * Routes calls by channel name to async handlers, each registered with an owner object. `invoke`
 * waits one turn of the event loop, looks up the handler, runs a copy of it and turns a thrown
 * standard exception into a failure result.
 */
#include "platform/ChannelRouter.h"

#include "core/Async.h"

#include <chrono>

void ChannelRouter::setHandler(const QString& channel, QObject* owner, ChannelHandler handler) {
    // Registering on a channel that already has a handler replaces that handler.
    m_handlers.insert(channel, Entry{owner, std::move(handler)});
}

void ChannelRouter::removeHandler(const QString& channel) {
    m_handlers.remove(channel);
}

bool ChannelRouter::hasHandler(const QString& channel) const {
    auto it = m_handlers.constFind(channel);
    // An entry whose owner reads as null counts as having no handler.
    return it != m_handlers.constEnd() && it->owner;
}

QCoro::Task<Result<QString>> ChannelRouter::invoke(QString channel, QString method,
                                                   QString arguments) {
    // Through the event loop: the caller's stack unwinds before the handler runs.
    const QPointer<ChannelRouter> alive(this);
    co_await async::sleep(std::chrono::milliseconds(0));
    // The router may be destroyed during that zero-length wait.
    if (!alive)
        co_return Result<QString>::failure(QStringLiteral("The channels are closed."));
    auto it = m_handlers.constFind(channel);
    if (it == m_handlers.constEnd() || !it->owner)
        co_return Result<QString>::failure(
            QStringLiteral("No handler is installed on the channel %1.").arg(channel));
    // Copy: the handler may replace itself while it runs.
    const ChannelHandler handler = it->handler;
    // Only `std::exception` subclasses become failure results; any other exception propagates to
    // the caller.
    try {
        co_return co_await handler(std::move(method), std::move(arguments));
    } catch (const std::exception& e) {
        co_return Result<QString>::failure(QString::fromUtf8(e.what()));
    }
}
