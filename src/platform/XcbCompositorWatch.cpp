/*
 * Reports whether a compositing manager owns the _NET_WM_CM_S<n> selection of the X screen Qt
 * uses, and calls the given callback when that ownership appears or goes away. The constructor
 * finds the screen, interns the selection atom, asks XFixes for owner-change notices on that
 * screen's root and reads the current owner once. After that, nativeEventFilter updates the state
 * from each matching notice. Any early return in the constructor leaves m_connection null, so the
 * filter is never installed and the state keeps its default of composited.
 */
#include "platform/XcbCompositorWatch.h"

#include "core/Log.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdlib>
#include <string>

XcbCompositorWatch::XcbCompositorWatch(std::function<void(bool composited)> changed)
    : m_changed(std::move(changed)) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t* c = x11->connection();
    // Without XFixes no owner-change notices can be requested, so the watch stays inactive.
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(c, &xcb_xfixes_id);
    if (!xfixes || !xfixes->present)
        return;
    // The screen Qt opened: the one DISPLAY names.
    int screenNumber = 0;
    char* host = nullptr;
    int display = 0;
    // With a null name xcb_parse_display reads DISPLAY and falls back to screen 0 on failure. It
    // allocates host, which is why host is freed right after.
    if (!xcb_parse_display(nullptr, &host, &display, &screenNumber))
        screenNumber = 0;
    free(host);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    // The walk never steps past the last root, so a screen number beyond the count ends on the
    // last screen.
    for (int i = 0; i < screenNumber && screens.rem > 1; ++i)
        xcb_screen_next(&screens);
    const std::string name = "_NET_WM_CM_S" + std::to_string(screenNumber);
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, uint16_t(name.size()), name.c_str()), nullptr);
    if (!atom)
        return;
    m_selection = atom->atom;
    free(atom);
    // XFixes expects its version to be negotiated before its other requests. The reply is only
    // awaited and then freed.
    free(xcb_xfixes_query_version_reply(
        c, xcb_xfixes_query_version(c, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION),
        nullptr));
    xcb_xfixes_select_selection_input(c, screens.data->root, m_selection,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    m_connection = c;
    // XFixes event codes are offsets from the extension's first event number, which the server
    // assigns.
    m_xfixesEvent = xfixes->first_event;
    m_composited = ownerPresent();
    QCoreApplication::instance()->installNativeEventFilter(this);
    qCDebug(lcOverlay).noquote().nospace()
        << (m_composited ? "a compositor runs" : "no compositor: the window keeps to its shape");
}

XcbCompositorWatch::~XcbCompositorWatch() {
    if (m_connection && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool XcbCompositorWatch::ownerPresent() const {
    xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
        m_connection, xcb_get_selection_owner(m_connection, m_selection), nullptr);
    const bool present = owner && owner->owner != XCB_NONE;
    free(owner);
    return present;
}

bool XcbCompositorWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (!m_connection || eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks events sent by another client; masking it off lets those events match as
    // well.
    if ((event->response_type & 0x7f) != m_xfixesEvent + XCB_XFIXES_SELECTION_NOTIFY)
        return false;
    const auto* notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
    if (notify->selection != m_selection)
        return false;
    const bool composited = notify->owner != XCB_NONE;
    // The callback runs only on a real change, so repeated notices with the same owner state stay
    // silent.
    if (composited != m_composited) {
        m_composited = composited;
        qCDebug(lcOverlay).noquote().nospace()
            << (composited ? "a compositor started" : "the compositor stopped");
        if (m_changed)
            m_changed(composited);
    }
    // Qt follows the same selection for its own use.
    return false;
}
