#pragma once

#include "platform/WindowManager.h"

#include <QPointer>
#include <QWidget>

#include <future>
#include <memory>

class ScreenInfo;
class XcbCompositorWatch;

// The window manager over one top-level Qt widget (the engine's window).
class QtWindowManager final : public WindowManager {
public:
    QtWindowManager(QWidget* window, const ScreenInfo& screens);
    ~QtWindowManager() override;

    QCoro::Task<> applyOptions(WindowOptions options) override;
    void prepareSurface() override;
    void show() override;
    void waitForFrames() override;
    void hide() override;
    void focus() override;
    bool isVisible() const override;
    void setFrameless(bool on) override;
    void setBackgroundColor(QColor color) override;
    void setAlwaysOnTop(bool on) override;
    void setSkipTaskbar(bool on) override;
    void setResizable(bool on) override;
    void setMovable(bool on) override;
    void centre() override;
    void setSize(QSize size) override;
    QSize size() const override;
    void setPosition(QPoint topLeft) override;
    QPoint position() const override;
    bool isComposited() const override;
    void setCompositingChanged(std::function<void(bool composited)> changed) override;
    void setShape(const QRegion& shape) override;

    bool isMovable() const { return m_movable; }

private:
    void setFlag(Qt::WindowType flag, bool on);
    void applyShape();
    void waitForSurface();
    void keepOnScreen();

    QPointer<QWidget> m_window;
    const ScreenInfo& m_screens;
    bool m_movable = true;
    bool m_resizable = true;
    // The writes prepareSurface() started into the window's buffer.
    std::future<void> m_touchingSurface;
    // Made when the window first asks for a shape: only a transparent window needs one.
    std::unique_ptr<XcbCompositorWatch> m_compositor;
    std::function<void(bool)> m_compositingChanged;
    QRegion m_shape;
};
