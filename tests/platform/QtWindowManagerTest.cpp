#include "platform/QtWindowManager.h"
#include "platform/ScreenInfo.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

// One 1600×1000 screen with the pointer in its middle.
class OneScreen : public ScreenInfo {
public:
    QPoint pointerPosition() const override { return {800, 500}; }
    QRect screenAreaAt(QPoint) const override { return {0, 0, 1600, 1000}; }
};

TEST(QtWindowManager, AWindowThatGrowsWhereItStandsStaysOnItsScreen) {
    OneScreen screen;
    QWidget window;
    QtWindowManager manager(&window, screen);
    manager.setSize(QSize(740, 370));
    manager.centre();
    EXPECT_EQ(manager.position(), QPoint(429, 314));

    // The results are taller: the window keeps its place while it fits, and moves up as
    // little as needed when it would not.
    manager.setSize(QSize(760, 600));
    EXPECT_EQ(manager.position(), QPoint(429, 314));
    manager.setSize(QSize(760, 720));
    EXPECT_EQ(manager.position(), QPoint(429, 280));

    // Dragged against the right edge, it moves left only as far as needed.
    manager.setPosition(QPoint(1200, 100));
    manager.setSize(QSize(740, 370));
    EXPECT_EQ(manager.position(), QPoint(860, 100));
}

} // namespace
