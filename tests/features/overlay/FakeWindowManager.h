#pragma once

#include "platform/WindowManager.h"

#include <QList>

// Records what the overlay asks of its window.
class FakeWindowManager : public WindowManager {
public:
    QCoro::Task<> applyOptions(WindowOptions) override { co_return; }
    void show() override { visible = true; }
    void hide() override { visible = false; }
    void focus() override {}
    bool isVisible() const override { return visible; }
    void setFrameless(bool) override {}
    void setBackgroundColor(QColor) override {}
    void setAlwaysOnTop(bool) override {}
    void setSkipTaskbar(bool) override {}
    void setResizable(bool) override {}
    void setMovable(bool) override {}
    void centre() override { ++centred; }
    void setSize(QSize s) override { sizes << s; }
    QSize size() const override { return sizes.isEmpty() ? QSize() : sizes.last(); }
    void setPosition(QPoint p) override {
        moves << p;
        pos = p;
    }
    QPoint position() const override { return pos; }
    bool isComposited() const override { return composited; }
    void setCompositingChanged(std::function<void(bool)> changed) override {
        compositingChanged = std::move(changed);
    }
    void setShape(const QRegion& region) override { shape = region; }
    // As a compositor starting or stopping would.
    void setComposited(bool on) {
        composited = on;
        if (compositingChanged)
            compositingChanged(on);
    }

    bool visible = true;
    int centred = 0;
    QList<QSize> sizes;
    QList<QPoint> moves;
    QPoint pos{100, 100};
    bool composited = true;
    std::function<void(bool)> compositingChanged;
    QRegion shape;
};
