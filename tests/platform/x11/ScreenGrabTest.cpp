// The shared-memory grab against Qt's own, on a real X server with known pixels on its root.
#include "platform/QtScreenCapture.h"
#include "platform/XcbShmGrab.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

xcb_connection_t* connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

std::optional<QImage> grab(XcbShmGrabber& grabber, const QRect& area) {
    return grabber.grab(area);
}

// A window with four coloured quarters, so a wrong byte order, stride or offset shows.
class Quarters : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const int w = width() / 2, h = height() / 2;
        p.fillRect(0, 0, w, h, QColor(0xd0, 0x20, 0x10));
        p.fillRect(w, 0, width() - w, h, QColor(0x10, 0xc0, 0x30));
        p.fillRect(0, h, w, height() - h, QColor(0x20, 0x30, 0xe0));
        p.fillRect(w, h, width() - w, height() - h, QColor(0xf0, 0xf0, 0x40));
    }
};

TEST(ScreenGrab, SharedMemoryGivesQtsPixelsForAnyPartOfTheRoot) {
    Quarters window;
    window.setWindowFlag(Qt::FramelessWindowHint);
    window.setGeometry(101, 57, 300, 200);
    window.show();
    ASSERT_TRUE(testing_support::waitUntil([&] { return window.isVisible(); }));
    testing_support::drainEvents();
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(testing_support::waitUntil([&] {
        return screen->grabWindow(0, 120, 70, 1, 1).toImage().pixelColor(0, 0) ==
               QColor(0xd0, 0x20, 0x10);
    }));

    XcbShmGrabber grabber(connection());
    ASSERT_TRUE(grabber.usable());
    grabber.prepare(screen->size());
    // The whole screen into the prepared memory, then parts of it while that first image still
    // holds the memory, which they must not write over.
    const std::optional<QImage> whole = grabber.grab(QRect(QPoint(0, 0), screen->size()));
    ASSERT_TRUE(whole);
    const QImage kept = whole->copy();
    for (const QRect area :
         {QRect(QPoint(0, 0), screen->size()), QRect(101, 57, 300, 200), QRect(99, 55, 33, 17)}) {
        SCOPED_TRACE(QStringLiteral("%1,%2 %3x%4")
                         .arg(area.x())
                         .arg(area.y())
                         .arg(area.width())
                         .arg(area.height())
                         .toStdString());
        const std::optional<QImage> shared = grabber.grab(area);
        ASSERT_TRUE(shared);
        const QImage qt = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                              .toImage()
                              .convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shared->size(), area.size());
        EXPECT_EQ(*shared, qt);
    }
    EXPECT_EQ(*whole, kept) << "a later grab wrote over an image still in use";
}

TEST(ScreenGrab, WhatCannotBeGrabbedGivesNone) {
    XcbShmGrabber none(nullptr);
    EXPECT_FALSE(none.usable());
    EXPECT_FALSE(grab(none, QRect(0, 0, 10, 10)));
    XcbShmGrabber grabber(connection());
    EXPECT_FALSE(grab(grabber, QRect()));
    EXPECT_FALSE(grab(grabber, QRect(0, 0, 40000, 10)));
    // Beyond the root: the server refuses, and no picture comes back.
    EXPECT_FALSE(grab(grabber, QRect(5000, 5000, 10, 10)));
}

TEST(ScreenGrab, TheCaptureGrabsTheWholeScreenUnderThePointer) {
    QtScreenCapture capture;
    const Result<QImage> grab = capture.grabScreenUnderPointer();
    ASSERT_TRUE(grab) << grab.error().toStdString();
    EXPECT_EQ(grab->size(), QGuiApplication::primaryScreen()->size());
}

} // namespace
