/*
 * Drives the overlay window from the main window's side. Toggles and new-analysis requests take
 * turns; each one writes or clears the prefill in the hand-off box, then creates the window on
 * first use, hides it when a toggle finds it visible, or otherwise grabs the screen, shows the
 * window and starts a detached push. The push sends the state over the overlay channel, retrying
 * until the overlay's handler answers. It then asks for the prefill to be taken when there is one
 * and sends the screen picture when a grab is set. QPointer checks let pending pushes and stored
 * actions stop quietly once the manager is destroyed.
 */
#include "app/OverlayWindowManager.h"

#include "app/ScreenPictureEncoding.h"
#include "app/WindowArgs.h"
#include "app/WindowIpc.h"
#include "core/Async.h"
#include "core/Log.h"
#include "platform/ChannelRouter.h"

#include <QCoroFuture>
#include <QPointer>

namespace {

// Empty text stands for no picture, both when nothing was grabbed and when encoding fails; the
// overlay then drops its last picture.
QCoro::Task<QString> encodedPicture(const std::optional<QImage>& grab) {
    if (!grab)
        co_return QString();
    // Named first: this compiler mishandles a temporary in a co_await.
    QFuture<Result<ScreenPicture>> encoding = screenPictureEncoding::encode(*grab);
    const Result<ScreenPicture> picture = co_await encoding;
    if (!picture) {
        qCWarning(lcOverlayManager).noquote().nospace() << "no screen picture: " << picture.error();
        co_return QString();
    }
    co_return windowIpc::encodePicture(*picture);
}

// Tries the push until the overlay's handler answers; stops early when the manager is gone.
// A show that carries a template's text then tells the overlay to take it; the screen picture
// (or the word that there is none) follows.
QCoro::Task<> pushUntilAccepted(QPointer<OverlayWindowManager> manager, ChannelRouter& channels,
                                QString state, bool withPrefill, bool withPicture,
                                std::optional<QImage> grab) {
    // With kPushTries 5 and kPushInterval 300 ms there are four sleeps, so the overlay has about
    // 1.2 s to register its handler before the warning below.
    for (int attempt = 1; attempt <= OverlayWindowManager::kPushTries; ++attempt) {
        const Result<QString> reply = co_await channels.invoke(windowIpc::kOverlayChannel,
                                                               QStringLiteral("stateSync"), state);
        // The manager may be destroyed while the invoke is pending; after that nothing more is
        // sent.
        if (!manager)
            co_return;
        if (reply) {
            qCDebug(lcOverlayManager).noquote().nospace() << "stateSync pushed to overlay";
            if (withPrefill) {
                const Result<QString> taken = co_await channels.invoke(
                    windowIpc::kOverlayChannel, windowIpc::kTakePrefill, QString());
                if (!taken)
                    qCWarning(lcOverlayManager).noquote().nospace()
                        << "template text not taken: " << taken.error();
            }
            // withPicture is true whenever a grab function is set, even if that grab returned
            // nothing, so the overlay is told to drop a stale picture.
            if (!withPicture)
                co_return;
            const QString picture = co_await encodedPicture(grab);
            const Result<QString> given = co_await channels.invoke(
                windowIpc::kOverlayChannel, windowIpc::kScreenPicture, picture);
            if (!given)
                qCWarning(lcOverlayManager).noquote().nospace()
                    << "screen picture not taken: " << given.error();
            co_return;
        }
        // No sleep after the last try: the loop ends and falls through to the warning.
        if (attempt == OverlayWindowManager::kPushTries)
            break;
        co_await async::sleep(OverlayWindowManager::kPushInterval);
        if (!manager)
            co_return;
    }
    qCWarning(lcOverlayManager).noquote().nospace() << "stateSync push failed (channel not ready)";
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
    co_await inTurn(std::move(prefill), WhenShown::hide);
    qCDebug(lcOverlayManager).noquote().nospace()
        << (overlayVisible() ? "toggle done: overlay shown" : "toggle done: overlay hidden");
}

QCoro::Task<> OverlayWindowManager::openNewAnalysis() {
    // An empty text for the composer: the overlay starts a new request with it. Named before
    // the await: GCC 12 destroys a temporary inside co_await twice.
    std::optional<QString> empty = QString();
    co_await inTurn(std::move(empty), WhenShown::stay);
    qCDebug(lcOverlayManager).noquote().nospace() << "new analysis opened";
}

QCoro::Task<> OverlayWindowManager::inTurn(std::optional<QString> prefill, WhenShown whenShown) {
    // One after another: a toggle that arrives while another waits for the window decides
    // from what that one left, not from the middle of it.
    const async::TurnQueue::Ticket ticket = m_turns.take();
    co_await async::TurnQueue::waitFor(ticket);
    const async::TurnQueue::Turn turn(ticket);
    co_await showOrHide(std::move(prefill), whenShown);
}

QCoro::Task<> OverlayWindowManager::showOrHide(std::optional<QString> prefill,
                                               WhenShown whenShown) {
    // Written first, even on the path that only hides, so a toggle without text always clears text
    // left waiting by an earlier show.
    writePrefill(prefill);
    if (!m_overlay) {
        qCDebug(lcOverlayManager).noquote().nospace() << "creating overlay window (Window 2)";
        const QString arguments = WindowArgs::encodeOverlay(m_userId());
        // The creation is awaited inside the turn, so a toggle queued behind this one finds the
        // handle and does not create a second window.
        m_overlay = co_await m_windows.createWindow(arguments);
    } else if (whenShown == WhenShown::hide && m_windows.isVisible(*m_overlay)) {
        m_windows.hide(*m_overlay);
        co_return;
    }
    // Before the map: the picture shows what the user summoned the overlay over.
    std::optional<QImage> grab = m_grab ? m_grab() : std::nullopt;
    m_windows.show(*m_overlay);
    // A prefill that is present, even empty, makes the push send takePrefill after the state.
    pushState(prefill.has_value(), std::move(grab));
}

void OverlayWindowManager::retire() {
    if (!m_overlay)
        return;
    qCDebug(lcOverlayManager).noquote().nospace() << "overlay of the previous account let go";
    // The channel handler is removed along with the handle, so the next show goes through the
    // create branch with the user id then current.
    m_windows.hide(*m_overlay);
    m_windows.channels().removeHandler(windowIpc::kOverlayChannel);
    m_overlay.reset();
}

bool OverlayWindowManager::overlayVisible() const {
    return m_overlay && m_windows.isVisible(*m_overlay);
}

std::function<void()> OverlayWindowManager::toggleAction(std::optional<QString> prefill) {
    // The text is captured by value, so every call of the returned action starts a toggle with the
    // same prefill.
    return [manager = QPointer<OverlayWindowManager>(this), prefill = std::move(prefill)] {
        if (manager)
            async::startDetached(manager->toggle(prefill), "overlay toggle");
    };
}

std::function<void()> OverlayWindowManager::newAnalysisAction() {
    return [manager = QPointer<OverlayWindowManager>(this)] {
        if (manager)
            async::startDetached(manager->openNewAnalysis(), "new analysis");
    };
}

void OverlayWindowManager::writePrefill(const std::optional<QString>& text) {
    // An empty text is still put under the key; that is how openNewAnalysis asks for an empty
    // composer. Only no text at all removes the key.
    if (text)
        m_handoff.put(kPrefillKey, json::toStd(*text));
    else
        m_handoff.remove(kPrefillKey);
}

void OverlayWindowManager::pushState(bool withPrefill, std::optional<QImage> grab) {
    // m_state() is read once here, at the show, so every retry pushes the state as it was when the
    // overlay was shown.
    async::startDetached(pushUntilAccepted(this, m_windows.channels(), m_state(), withPrefill,
                                           bool(m_grab), std::move(grab)),
                         "state push");
}
