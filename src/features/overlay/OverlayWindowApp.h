#pragma once

#include "app/Navigation.h"
#include "features/overlay/OverlayOperations.h"

#include <QWidget>

#include <optional>

class AppState;
class Clipboard;
class FilePicker;
class OverlayRoot;
class ScreenCapture;
class WindowManager;

// The root of the overlay's screen tree: the dark theme on a transparent window, Escape to
// hide it, and the window sized to the view the state shows.
class OverlayWindowApp : public QWidget {
    Q_OBJECT
public:
    OverlayWindowApp(AppState& state, WindowManager& windows, Clipboard& clipboard,
                     FilePicker& picker, QWidget* parent = nullptr);
    // With operations of the caller's choosing (tools and tests).
    OverlayWindowApp(AppState& state, OverlayOperations operations, WindowManager& windows,
                     Clipboard& clipboard, FilePicker& picker, QWidget* parent = nullptr);

    static QSize sizeFor(OverlayView view);
    // Where pictures of the screen come from once the user allows them.
    void setScreenCapture(ScreenCapture* capture);
    OverlayRoot* root() const { return m_root; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void syncWindowSize();
    void close();

    AppState& m_state;
    WindowManager& m_windows;
    OverlayRoot* m_root;
    std::optional<OverlayView> m_syncedView;
};
