/*
 * Grabs key combinations on the X root window so their presses reach this program whichever window
 * has focus, and runs each registered action once per press. registerHotkey turns a Qt key and its
 * modifiers into an X keycode and modifier mask. It grabs that pair four times, with and without
 * NumLock and CapsLock, and stores it in m_grabs under grabKey. nativeEventFilter looks up presses
 * under the same key and drops auto-repeat using m_pressed and m_lastReleaseTime. Without an X11
 * connection, registration fails and the other calls do nothing. unregisterAll and the destructor
 * release every grab.
 */
#include "platform/XcbGlobalHotkeys.h"

#include "core/Log.h"
#include "platform/HotkeyCombo.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>
#include <optional>

namespace {

// NumLock (Mod2) and CapsLock (Lock) must not stop a hotkey from firing.
constexpr uint16_t kLockVariants[] = {0, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK,
                                      XCB_MOD_MASK_2 | XCB_MOD_MASK_LOCK};
// These are the only modifier bits compared when a press is looked up. NumLock, CapsLock and any
// other bits in the event state are dropped, so one entry matches all four grabbed variants.
constexpr uint16_t kRelevantModifiers =
    XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

// Alt is Mod1 and Super is Mod4 on every common keyboard map.
uint16_t maskOf(Qt::KeyboardModifiers modifiers) {
    uint16_t mask = 0;
    if (modifiers & Qt::ControlModifier)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & Qt::AltModifier)
        mask |= XCB_MOD_MASK_1;
    if (modifiers & Qt::ShiftModifier)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & Qt::MetaModifier)
        mask |= XCB_MOD_MASK_4;
    return mask;
}

// Letters grab their lower-case keysym (the key itself); digits their own. None for other keys.
std::optional<xcb_keysym_t> keysymOf(Qt::Key key) {
    // Example: Qt::Key_C is 0x43, giving 0x43 - 0x41 + 'a' = 'c'. Qt's digit keys use the ASCII
    // digit values, which are also their keysyms.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return xcb_keysym_t(key - Qt::Key_A + 'a');
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return xcb_keysym_t(key);
    return std::nullopt;
}

} // namespace

XcbGlobalHotkeys::XcbGlobalHotkeys() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) {
        qCWarning(lcHotkey).noquote().nospace()
            << "global hotkeys are not available on this desktop (no X11 connection); "
               "bind a desktop shortcut to \"Vellaro --toggle\" instead";
        return;
    }
    m_connection = x11->connection();
    // Grabs are placed on the first screen's root only.
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    // The keysym table is read once here and reused by every registration.
    m_symbols = xcb_key_symbols_alloc(m_connection);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

XcbGlobalHotkeys::~XcbGlobalHotkeys() {
    if (!m_connection)
        return;
    for (const Grab& g : std::as_const(m_grabs))
        ungrab(g);
    xcb_flush(m_connection);
    xcb_key_symbols_free(m_symbols);
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

void XcbGlobalHotkeys::ungrab(const Grab& grab) {
    for (uint16_t variant : kLockVariants)
        xcb_ungrab_key(m_connection, grab.keycode, m_root, grab.modifiers | variant);
}

QCoro::Task<Result<void>> XcbGlobalHotkeys::registerHotkey(QKeyCombination hotkey,
                                                           std::function<void()> onKeyDown) {
    using R = Result<void>;
    if (!m_connection)
        co_return R::failure(QStringLiteral("Global hotkeys are not available on this desktop."));

    const std::optional<xcb_keysym_t> keysym = keysymOf(hotkey.key());
    // The returned list is allocated by the call and ends with XCB_NO_SYMBOL. An empty list means
    // no key types the keysym. Only the first keycode found is grabbed.
    xcb_keycode_t* codes = keysym ? xcb_key_symbols_get_keycode(m_symbols, *keysym) : nullptr;
    if (!codes || codes[0] == XCB_NO_SYMBOL) {
        std::free(codes);
        co_return R::failure(QStringLiteral("No key on this keyboard types %1.")
                                 .arg(hotkeyCombo::keyName(hotkey.key())));
    }
    const uint8_t keycode = codes[0];
    std::free(codes);
    const uint16_t modifiers = maskOf(hotkey.keyboardModifiers());
    // This check runs before any grab request, so a duplicate leaves the existing grab and its
    // action untouched.
    if (m_grabs.contains(grabKey(keycode, modifiers)))
        co_return R::failure(QStringLiteral("This shortcut is already registered."));

    // Checked requests: each grab's error, if any, is read back before going on.
    xcb_void_cookie_t cookies[4];
    // owner_events is 1. Keyboard and pointer stay asynchronous, so the server does not freeze
    // input while waiting on this program.
    for (int i = 0; i < 4; ++i)
        cookies[i] = xcb_grab_key_checked(m_connection, 1, m_root, modifiers | kLockVariants[i],
                                          keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    bool refused = false;
    for (xcb_void_cookie_t cookie : cookies) {
        // xcb_request_check waits for each request in turn, and every error it returns is freed.
        if (xcb_generic_error_t* error = xcb_request_check(m_connection, cookie)) {
            refused = true;
            std::free(error);
        }
    }
    const Grab grab{keycode, modifiers, hotkey, std::move(onKeyDown)};
    if (refused) {
        // All four variants are released, including those that succeeded, so no partial grab stays
        // behind.
        ungrab(grab);
        xcb_flush(m_connection);
        co_return R::failure(QStringLiteral("Another application already uses this shortcut."));
    }
    m_grabs.insert(grabKey(keycode, modifiers), grab);
    co_return Result<void>::success();
}

QCoro::Task<> XcbGlobalHotkeys::unregisterAll() {
    if (m_connection) {
        for (const Grab& g : std::as_const(m_grabs))
            ungrab(g);
        xcb_flush(m_connection);
    }
    m_grabs.clear();
    // Clearing the held key keeps the first press of a later hotkey from being taken for a repeat.
    m_pressed = 0;
    co_return;
}

bool XcbGlobalHotkeys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t")
        return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    const uint8_t type = event->response_type & 0x7f;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
    // Uses the same packing as registration: keycode in the high 16 bits, relevant modifiers in
    // the low ones. With Ctrl+Alt held and NumLock on, the state carries Mod2, which the mask
    // removes before the lookup.
    const quint32 id = grabKey(key->detail, key->state & kRelevantModifiers);
    auto it = m_grabs.constFind(id);
    if (type == XCB_KEY_RELEASE) {
        // The key going up ends the press, whichever modifiers are still down: people (and
        // xdotool) often let go of the modifiers first.
        const bool heldKey = m_pressed != 0 && key->detail == (m_pressed >> 16);
        if (heldKey || it != m_grabs.constEnd())
            m_lastReleaseTime = key->time;
        if (heldKey)
            m_pressed = 0;
        return false;
    }
    if (it == m_grabs.constEnd())
        return false;
    // Auto-repeat sends a release and a press with the same time; only the first press counts.
    const bool repeat = id == m_pressed || key->time == m_lastReleaseTime;
    m_pressed = id;
    if (repeat)
        return false;
    // Which one, in the order the presses came.
    qCDebug(lcHotkey).noquote().nospace() << "pressed " << hotkeyCombo::text(it->hotkey);
    // Run on the event loop, not inside Qt's event dispatch.
    QTimer::singleShot(0, qApp, it->action);
    // The event is never consumed, so Qt still dispatches it.
    return false;
}
