#pragma once

#include "platform/WindowOptions.h"

#include <QCoroTask>
#include <QPoint>
#include <QRegion>

#include <functional>

// Acts on the engine's own window.
class WindowManager {
public:
    virtual ~WindowManager() = default;

    // Applies the options; completes when the window is ready to be shown.
    virtual QCoro::Task<> applyOptions(WindowOptions options) = 0;
    // Makes the window and the buffer its frames are painted into ahead of show(), while the
    // screen is still being built, so that the first frame waits for neither. Call it once the
    // options are applied (a change of the window's flags makes the window again).
    virtual void prepareSurface() {}
    virtual void show() = 0;
    // Returns once the display has put up every frame sent to it so far, so that work started
    // next does not compete with it.
    virtual void waitForFrames() {}
    virtual void hide() = 0;
    virtual void focus() = 0;
    virtual bool isVisible() const = 0;
    virtual void setFrameless(bool on) = 0;
    virtual void setBackgroundColor(QColor color) = 0;
    virtual void setAlwaysOnTop(bool on) = 0;
    virtual void setSkipTaskbar(bool on) = 0;
    virtual void setResizable(bool on) = 0;
    virtual void setMovable(bool on) = 0;
    // Places the window in the middle of the screen that holds the pointer.
    virtual void centre() = 0;
    virtual void setSize(QSize size) = 0;
    virtual QSize size() const = 0;
    virtual void setPosition(QPoint topLeft) = 0;
    virtual QPoint position() const = 0;

    // Whether something blends the window's transparent parts with what lies beneath it (a
    // compositing manager on X11). Without it they show black, so a window with a transparent
    // background keeps to the shape of what it draws (setShape).
    virtual bool isComposited() const { return true; }
    // Called when that changes while the window lives (a compositor started or stopped).
    virtual void setCompositingChanged(std::function<void(bool composited)> changed) {
        (void)changed;
    }
    // What the window draws, in its own coordinates: where nothing composites it, the window
    // is cut to this region. An empty region keeps the whole window.
    virtual void setShape(const QRegion& shape) { (void)shape; }
};
