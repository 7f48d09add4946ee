/*
 * Queues host requests, either toggle or activate, and delivers them one at a time to the main
 * window over the host channel. submit drops unknown names and starts a detached delivery loop
 * only if none is running. The loop waits, retrying, until the channel has a handler, then invokes
 * it and logs any failure.
 */
#include "host/HostRequests.h"

#include "app/WindowIpc.h"
#include "core/Async.h"
#include "core/Log.h"
#include "platform/ChannelRouter.h"

#include <QPointer>

HostRequests::HostRequests(ChannelRouter& channels, QObject* parent)
    : HostRequests(channels, Retry{}, parent) {}

HostRequests::HostRequests(ChannelRouter& channels, Retry retry, QObject* parent)
    : QObject(parent)
    , m_channels(channels)
    , m_retry(retry) {}

QStringList HostRequests::requests() {
    return {windowIpc::kToggleMethod, windowIpc::kActivateMethod};
}

void HostRequests::submit(const QString& request) {
    if (!requests().contains(request)) {
        qCWarning(lcInstance).noquote().nospace() << "dropped an unknown request";
        return;
    }
    m_queue.enqueue(request);
    // While a loop runs, it picks up this request itself, so no second loop starts.
    if (!m_delivering)
        async::startDetached(deliverAll(), "delivering a request to the main window");
}

QCoro::Task<> HostRequests::deliverAll() {
    m_delivering = true;
    QPointer<HostRequests> self(this);
    // Requests submitted during the awaits below join the queue and are handled in this same pass.
    while (!m_queue.isEmpty()) {
        const QString method = m_queue.dequeue();
        int attempt = 1;
        // Example: with 3 attempts, the loop checks, sleeps, checks, sleeps and checks; that is at
        // most 2 sleeps before it gives up.
        while (!m_channels.hasHandler(windowIpc::kHostChannel) && attempt < m_retry.attempts) {
            co_await async::sleep(m_retry.interval);
            // The object may be destroyed during the sleep; the loop stops without touching
            // members.
            if (!self)
                co_return;
            ++attempt;
        }
        if (!m_channels.hasHandler(windowIpc::kHostChannel)) {
            qCWarning(lcInstance).noquote().nospace()
                << "the main window did not take \"" << method << "\" after " << m_retry.attempts
                << " tries; dropped";
            // Only this request is dropped; the loop goes on to the next one.
            continue;
        }
        const Result<QString> reply =
            co_await m_channels.invoke(windowIpc::kHostChannel, method, QString());
        if (!self)
            co_return;
        if (!reply)
            qCWarning(lcInstance).noquote().nospace()
                << "\"" << method << "\" failed: " << reply.error();
    }
    // Cleared only once the queue is empty, so the next submit starts a new loop.
    m_delivering = false;
}
