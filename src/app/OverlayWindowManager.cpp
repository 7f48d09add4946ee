#include "app/OverlayWindowManager.h"

#include "app/WindowArgs.h"
#include "app/WindowIpc.h"
#include "core/Async.h"
#include "core/Log.h"
#include "platform/ChannelRouter.h"

#include <QPointer>

namespace {

// Tries the push until the overlay's handler answers; stops early when the manager is gone.
QCoro::Task<> pushUntilAccepted(QPointer<OverlayWindowManager> manager, ChannelRouter& channels,
                                QString state) {
    for (int attempt = 1; attempt <= OverlayWindowManager::kPushTries; ++attempt) {
        const Result<QString> reply = co_await channels.invoke(windowIpc::kOverlayChannel,
                                                               QStringLiteral("stateSync"), state);
        if (!manager)
            co_return;
        if (reply) {
            VLOG("overlay-manager") << "stateSync pushed to overlay";
            co_return;
        }
        if (attempt == OverlayWindowManager::kPushTries)
            break;
        co_await async::sleep(OverlayWindowManager::kPushInterval);
        if (!manager)
            co_return;
    }
    VLOG("overlay-manager") << "stateSync push failed (channel not ready)";
}

} // namespace

OverlayWindowManager::OverlayWindowManager(MultiWindowService& windows, Box handoff,
                                           UserIdProvider userId, StateProvider state,
                                           QObject* parent)
    : QObject(parent)
    , m_windows(windows)
    , m_handoff(std::move(handoff))
    , m_userId(std::move(userId))
    , m_state(std::move(state)) {}

QCoro::Task<> OverlayWindowManager::toggle(std::optional<QString> prefill) {
    writePrefill(prefill);
    if (!m_overlay) {
        VLOG("overlay-manager") << "creating overlay window (Window 2)";
        const QString arguments = WindowArgs::encodeOverlay(m_userId());
        m_overlay = co_await m_windows.createWindow(arguments);
    } else if (m_visible) {
        m_windows.hide(*m_overlay);
        m_visible = false;
        co_return;
    }
    m_windows.show(*m_overlay);
    m_visible = true;
    pushState();
}

std::function<void()> OverlayWindowManager::toggleAction(std::optional<QString> prefill) {
    return [manager = QPointer<OverlayWindowManager>(this), prefill = std::move(prefill)] {
        if (manager)
            async::startDetached(manager->toggle(prefill), "overlay toggle");
    };
}

void OverlayWindowManager::writePrefill(const std::optional<QString>& text) {
    if (text)
        m_handoff.put(kPrefillKey, json::toStd(*text));
    else
        m_handoff.remove(kPrefillKey);
}

void OverlayWindowManager::pushState() {
    async::startDetached(pushUntilAccepted(this, m_windows.channels(), m_state()), "state push");
}
