#pragma once

#include "core/TurnQueue.h"
#include "platform/BoxStore.h"
#include "platform/MultiWindowService.h"

#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

// The main window's hold on the overlay: creates it on the first toggle (at most once per
// run), shows and hides it afterwards, pushes it the main window's state on every show, and
// hands a quick template's text to a newly created overlay through the hand-off box.
class OverlayWindowManager : public QObject {
    Q_OBJECT
public:
    static constexpr int kPushTries = 5;
    static constexpr std::chrono::milliseconds kPushInterval{300};
    static inline const QString kPrefillKey = QStringLiteral("prefill");

    using UserIdProvider = std::function<std::optional<QString>()>;
    using StateProvider = std::function<QString()>;
    // The screen as it is just before the overlay maps, when a picture may be taken.
    using ScreenGrab = std::function<std::optional<QImage>()>;

    OverlayWindowManager(MultiWindowService& windows, Box handoff, UserIdProvider userId,
                         StateProvider state, QObject* parent = nullptr);

    // Hides the overlay when its window is shown, otherwise shows it (creating it the first
    // time) and pushes it the state. Toggles take turns, so quick ones alternate. A prefill
    // text goes to the composer with the show, whether the overlay is new or not; none clears
    // any text left waiting and leaves the composer as it is.
    QCoro::Task<> toggle(std::optional<QString> prefill = std::nullopt);
    // What a hotkey or a button keeps: starts `toggle` without waiting, and does nothing once
    // the manager is gone.
    std::function<void()> toggleAction(std::optional<QString> prefill = std::nullopt);
    // Shows the overlay (never hides it) with an empty composer, whatever it showed before; the
    // last result stays in the history. Takes its turn with the toggles.
    QCoro::Task<> openNewAnalysis();
    std::function<void()> newAnalysisAction();

    // Each show then grabs the screen before the overlay maps (so that the overlay is not in
    // the picture) and sends the overlay the encoded picture after the state; a show without
    // one tells the overlay to drop the last.
    void setScreenGrab(ScreenGrab grab) { m_grab = std::move(grab); }

    std::optional<WindowHandle> overlayController() const { return m_overlay; }
    // The overlay works over the boxes of the account it was created for. When the main
    // window opens another account's boxes, the overlay is hidden and let go, and the next
    // toggle creates one for the account then signed in.
    void retire();
    // Whether the overlay's window is shown: the window's own word, since the overlay hides
    // itself (Escape, its close buttons) without telling anyone.
    bool overlayVisible() const;

private:
    enum class WhenShown { hide, stay };
    QCoro::Task<> inTurn(std::optional<QString> prefill, WhenShown whenShown);
    QCoro::Task<> showOrHide(std::optional<QString> prefill, WhenShown whenShown);
    void writePrefill(const std::optional<QString>& text);
    void pushState(bool withPrefill, std::optional<QImage> grab);

    MultiWindowService& m_windows;
    Box m_handoff;
    UserIdProvider m_userId;
    StateProvider m_state;
    ScreenGrab m_grab;
    std::optional<WindowHandle> m_overlay;
    async::TurnQueue m_turns;
};
