/*
 * Hosts the overlay's widget tree in a transparent, focusable top-level widget and keeps the
 * window's size in step with the view the shared state shows. The constructor builds an
 * OverlayRoot that fills the widget and makes Escape hide the window. It also subscribes to
 * AppState::changed, so every state change runs syncWindowSize. Closing only hides the window
 * through WindowManager; nothing is destroyed.
 */
#include "features/overlay/OverlayWindowApp.h"

#include "app/AppState.h"
#include "controls/ScopedKeyHandler.h"
#include "features/overlay/OverlayRoot.h"
#include "platform/WindowManager.h"

#include <QKeyEvent>

OverlayWindowApp::OverlayWindowApp(AppState& state, WindowManager& windows, Clipboard& clipboard,
                                   FilePicker& picker, QWidget* parent)
    : OverlayWindowApp(state, OverlayOperations::of(state), windows, clipboard, picker, parent) {}

OverlayWindowApp::OverlayWindowApp(AppState& state, OverlayOperations operations,
                                   WindowManager& windows, Clipboard& clipboard, FilePicker& picker,
                                   QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_windows(windows) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::StrongFocus);
    m_root = new OverlayRoot(
        state, std::move(operations), {&windows, &clipboard, &picker}, [this] { close(); }, this);
    new ScopedKeyHandler(this, [this](QKeyEvent* key) {
        // Any other key returns false and is left to the focused control.
        if (key->key() != Qt::Key_Escape)
            return false;
        close();
        return true;
    });
    QObject::connect(&state, &AppState::changed, this, [this] { syncWindowSize(); });
    // Runs once at build time, so the window gets a size (and, being the first sync, is centred)
    // before any state change arrives.
    syncWindowSize();
    setFocus(Qt::OtherFocusReason);
}

void OverlayWindowApp::setScreenCapture(ScreenCapture* capture) {
    m_root->setScreenCapture(capture);
}

// Loading is 660x460 and results is 760x720; input, onboarding and home fall through to the shared
// 740x370.
QSize OverlayWindowApp::sizeFor(OverlayView view) {
    switch (view) {
    case OverlayView::loading:
        return QSize(660, 460);
    case OverlayView::results:
        return QSize(760, 720);
    case OverlayView::input:
    case OverlayView::onboarding:
    case OverlayView::home:
        break;
    }
    return QSize(740, 370);
}

void OverlayWindowApp::syncWindowSize() {
    const OverlayView view = m_state.view();
    // When the view is the same as at the last sync, the size is left alone, so state changes
    // within one view never resize the window again.
    if (m_syncedView == view)
        return;
    const bool first = !m_syncedView.has_value();
    m_syncedView = view;
    m_windows.setSize(sizeFor(view));
    // Only the first sync centres; afterwards the window stays where the user dragged it.
    if (first)
        m_windows.centre();
}

void OverlayWindowApp::close() {
    m_windows.hide();
}

void OverlayWindowApp::resizeEvent(QResizeEvent*) {
    // Keeps the root covering the whole widget on every resize.
    m_root->setGeometry(rect());
}
