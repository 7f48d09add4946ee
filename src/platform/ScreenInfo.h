#pragma once

#include <QPoint>
#include <QRect>

// Display bounds and the pointer, for centring windows.
class ScreenInfo {
public:
    virtual ~ScreenInfo() = default;
    virtual QPoint pointerPosition() const = 0;
    // Available area of the screen holding the point (the primary screen when none does).
    virtual QRect screenAreaAt(QPoint point) const = 0;
};

class QtScreenInfo final : public ScreenInfo {
public:
    QPoint pointerPosition() const override;
    QRect screenAreaAt(QPoint point) const override;
};
