// The keyboard map of an X11 desktop, read from the X server.
#include "platform/KeyboardLayout.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

namespace keyboardLayout {

std::optional<QChar> baseCharacter(quint32 keyCode) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection() || keyCode > 0xff)
        return std::nullopt;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(x11->connection());
    if (!symbols)
        return std::nullopt;
    // Column 0: the key's symbol without Shift or any other level.
    const xcb_keysym_t keysym = xcb_key_symbols_get_keysym(symbols, xcb_keycode_t(keyCode), 0);
    xcb_key_symbols_free(symbols);
    // Latin-1 keysyms are the characters' own code points.
    if (keysym <= 0x20 || keysym > 0xff || keysym == 0x7f)
        return std::nullopt;
    return QChar(char16_t(keysym));
}

} // namespace keyboardLayout
