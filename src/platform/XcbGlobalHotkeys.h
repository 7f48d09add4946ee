#pragma once

#include "platform/GlobalHotkeys.h"

#include <QAbstractNativeEventFilter>
#include <QHash>

#include <cstdint>

struct xcb_connection_t;
struct _XCBKeySymbols;

// Global hotkeys on X11: a passive grab on the root window per key code, for the plain
// modifiers and their NumLock and CapsLock variants, read back through Qt's native event
// filter. Grabs are checked requests, so a refusal is known at once.
class XcbGlobalHotkeys final : public GlobalHotkeys, public QAbstractNativeEventFilter {
public:
    XcbGlobalHotkeys();
    ~XcbGlobalHotkeys() override;

    bool isAvailable() const override { return m_connection != nullptr; }
    QCoro::Task<Result<void>> registerHotkey(QKeyCombination hotkey,
                                             std::function<void()> onKeyDown) override;
    QCoro::Task<> unregisterAll() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    struct Grab {
        uint8_t keycode;
        uint16_t modifiers;
        QKeyCombination hotkey;
        std::function<void()> action;
    };
    static quint32 grabKey(uint8_t keycode, uint16_t modifiers) {
        return (quint32(keycode) << 16) | modifiers;
    }
    void ungrab(const Grab& grab);

    xcb_connection_t* m_connection = nullptr;
    uint32_t m_root = 0;
    _XCBKeySymbols* m_symbols = nullptr;
    QHash<quint32, Grab> m_grabs;
    quint32 m_pressed = 0; // the grab held down, to ignore auto-repeat
    uint32_t m_lastReleaseTime = 0;
};
