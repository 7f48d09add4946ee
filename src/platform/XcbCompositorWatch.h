#pragma once

#include <QAbstractNativeEventFilter>

#include <cstdint>
#include <functional>

struct xcb_connection_t;

// Whether a compositing manager runs on the X screen (someone owns its _NET_WM_CM_S<n>
// selection), followed through XFixes selection notices: a compositor that starts or stops
// while the program runs is noticed at once. Without an X11 connection (Wayland, the offscreen
// platform) the desktop composites by itself, and nothing changes.
class XcbCompositorWatch final : public QAbstractNativeEventFilter {
public:
    explicit XcbCompositorWatch(std::function<void(bool composited)> changed);
    ~XcbCompositorWatch() override;

    bool isComposited() const { return m_composited; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    bool ownerPresent() const;

    std::function<void(bool)> m_changed;
    xcb_connection_t* m_connection = nullptr;
    uint32_t m_selection = 0;
    uint8_t m_xfixesEvent = 0;
    bool m_composited = true;
};
