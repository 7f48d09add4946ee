#pragma once

#include "platform/BoxStore.h"
#include "platform/MultiWindowService.h"

#include <QCoroTask>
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

    OverlayWindowManager(MultiWindowService& windows, Box handoff, UserIdProvider userId,
                         StateProvider state, QObject* parent = nullptr);

    // Shows the overlay, or hides it when this manager last showed it. A prefill text goes to
    // the composer of an overlay created by this call; none clears any text left waiting.
    QCoro::Task<> toggle(std::optional<QString> prefill = std::nullopt);
    // What a hotkey or a button keeps: starts `toggle` without waiting, and does nothing once
    // the manager is gone.
    std::function<void()> toggleAction(std::optional<QString> prefill = std::nullopt);

    std::optional<WindowHandle> overlayController() const { return m_overlay; }
    bool overlayVisible() const { return m_visible; }

private:
    void writePrefill(const std::optional<QString>& text);
    void pushState();

    MultiWindowService& m_windows;
    Box m_handoff;
    UserIdProvider m_userId;
    StateProvider m_state;
    std::optional<WindowHandle> m_overlay;
    bool m_visible = false;
};
