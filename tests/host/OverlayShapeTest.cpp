// The overlay on a desktop without a compositor: its transparent window would be a black
// rectangle around the card, so it keeps to the card's shape, and it follows a compositor
// (xcompmgr) that starts and stops while it runs. Screenshots in <build>/screenshots/overlay.
#include "SignedInApp.h"

#include <QDir>
#include <QRect>
#include <QRegion>
#include <QSize>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <memory>

namespace {

// The window's bounding shape, as the X server holds it.
struct Shape {
    QRegion region;
    QSize window;
    bool whole() const { return region == QRegion(QRect(QPoint(), window)); }
};

class OverlayShapeTest : public SignedInApp {
protected:
    void SetUp() override {
        SignedInApp::SetUp();
        if (IsSkipped())
            return;
        QDir().mkpath(QStringLiteral(SCREENSHOT_DIR "/overlay"));
        connection = xcb_connect(x.display().toLocal8Bit().constData(), nullptr);
        ASSERT_FALSE(xcb_connection_has_error(connection));
    }
    void TearDown() override {
        if (compositor.state() != QProcess::NotRunning) {
            compositor.terminate();
            compositor.waitForFinished(5000);
        }
        if (connection)
            xcb_disconnect(connection);
        SignedInApp::TearDown();
    }

    std::optional<Shape> shapeOf(const QString& window) const {
        const xcb_window_t id = window.toUInt();
        auto* geometry =
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr);
        if (!geometry)
            return std::nullopt;
        Shape shape;
        shape.window = QSize(geometry->width, geometry->height);
        free(geometry);
        auto* reply = xcb_shape_get_rectangles_reply(
            connection, xcb_shape_get_rectangles(connection, id, XCB_SHAPE_SK_BOUNDING), nullptr);
        if (!reply)
            return std::nullopt;
        const xcb_rectangle_t* r = xcb_shape_get_rectangles_rectangles(reply);
        for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(reply); ++i)
            shape.region += QRect(r[i].x, r[i].y, r[i].width, r[i].height);
        free(reply);
        return shape;
    }
    std::optional<QString> overlayWindow() const {
        const auto ids = x.run(QStringLiteral("xdotool"),
                               {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                QStringLiteral("--name"), QStringLiteral("^Vellaro Overlay$")});
        if (!ids || ids->trimmed().isEmpty())
            return std::nullopt;
        return ids->trimmed().section(QLatin1Char('\n'), 0, 0);
    }
    // Waits until the overlay's shape satisfies the condition.
    bool shapeBecomes(const QString& window, const std::function<bool(const Shape&)>& wanted) {
        return until([&] {
            const std::optional<Shape> shape = shapeOf(window);
            return shape && wanted(*shape);
        });
    }
    void overlayShot(const QString& name) const {
        keepPicture(QStringLiteral("root"),
                    QStringLiteral(SCREENSHOT_DIR "/overlay/") + name + QStringLiteral(".png"));
    }

    xcb_connection_t* connection = nullptr;
    QProcess compositor;
};

// The card's outline: its middle is in, the window's corner and the card's rounded corner
// are out.
bool keepsToTheCard(const Shape& s) {
    const QRect card = s.region.boundingRect();
    return !s.whole() && !s.region.isEmpty() && s.region.contains(card.center()) &&
           !s.region.contains(QPoint(1, 1)) && !s.region.contains(card.topLeft()) &&
           card.width() >= 600 && card.width() < s.window.width();
}

TEST_F(OverlayShapeTest, WithoutACompositorTheWindowKeepsToItsCardAndFollowsOne) {
    ASSERT_NO_FATAL_FAILURE(start());
    keys({QStringLiteral("super+shift+e")});
    ASSERT_TRUE(until([&] { return overlayWindow().has_value(); })) << failure();
    const QString overlay = *overlayWindow();
    ASSERT_TRUE(shapeBecomes(overlay, keepsToTheCard)) << failure();
    overlayShot(QStringLiteral("x11-no-compositor"));

    // A compositor starts: the window is whole again, its transparency blended.
    compositor.setProcessEnvironment(x.environment());
    compositor.start(QStringLiteral("xcompmgr"), {});
    ASSERT_TRUE(compositor.waitForStarted()) << "xcompmgr is not installed (scripts/setup)";
    ASSERT_TRUE(shapeBecomes(overlay, [](const Shape& s) { return s.whole(); })) << failure();
    ASSERT_TRUE(logged(QStringLiteral("[overlay] a compositor started"))) << failure();
    overlayShot(QStringLiteral("x11-with-compositor"));

    // It stops: back to the card's shape.
    compositor.terminate();
    ASSERT_TRUE(compositor.waitForFinished(10000));
    ASSERT_TRUE(shapeBecomes(overlay, keepsToTheCard)) << failure();
    ASSERT_TRUE(logged(QStringLiteral("[overlay] the compositor stopped"))) << failure();
}

} // namespace
