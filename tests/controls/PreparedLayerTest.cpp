/*
 * Tests check that PreparedLayer, once prepared for a widget with a painting function, later
 * paints exactly what that function would have drawn in the widget's place. They also check that
 * it refuses, with paint returning false, after the widget moves, the widget or window resizes,
 * the layer is dropped, or its one frame has already been painted.
 */
#include "controls/PreparedLayer.h"

#include <QLinearGradient>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Covers every pixel, with antialiased edges and dashes where a shifted or clipped painting
// would differ.
void paintLayer(QPainter& p, const QSizeF& size) {
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, size.width(), size.height());
    fill.setColorAt(0, QColor(0x22, 0x13, 0x27));
    fill.setColorAt(1, QColor(0x90, 0x40, 0x20));
    p.fillRect(QRectF(QPointF(0, 0), size), fill);
    p.setPen(QPen(Qt::white, 1.5, Qt::DashLine));
    p.drawLine(QPointF(3.3, 2.7), QPointF(size.width() - 5.1, size.height() - 1.9));
    p.drawEllipse(QRectF(10.5, 8.25, size.width() / 2, size.height() / 3));
}

QImage painted(const QSize& size, const std::function<void(QPainter&)>& paint) {
    // An opaque RGB32 image on black, so two paintings compare pixel for pixel.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    paint(p);
    return image;
}

// The part sits at (37, 23) in the window, an offset that a misplaced layer would show.
struct Window {
    QWidget window;
    QWidget* part = new QWidget(&window);
    Window() {
        window.resize(320, 200);
        part->setGeometry(37, 23, 150, 90);
    }
};

} // namespace

TEST(PreparedLayer, PaintsWhatThePaintingWouldInTheWidgetsPlace) {
    Window w;
    PreparedLayer layer;
    layer.prepare(*w.part, paintLayer);
    bool drawn = false;
    const QImage prepared =
        painted(w.part->size(), [&](QPainter& p) { drawn = layer.paint(p, *w.part); });
    ASSERT_TRUE(drawn);
    const QImage direct =
        painted(w.part->size(), [&](QPainter& p) { paintLayer(p, QSizeF(w.part->size())); });
    // The prepared frame must equal the direct painting exactly.
    EXPECT_EQ(prepared, direct);
}

TEST(PreparedLayer, ServesOneFrameAtThePlaceItWasPreparedFor) {
    const auto drawnAfter = [](const std::function<void(Window&, PreparedLayer&)>& change) {
        Window w;
        PreparedLayer layer;
        layer.prepare(*w.part, paintLayer);
        change(w, layer);
        bool drawn = false;
        painted(w.part->size(), [&](QPainter& p) { drawn = layer.paint(p, *w.part); });
        return drawn;
    };
    // A 3 px move, a 1 px resize, a window resize, a drop, or a frame already served each make
    // paint return false.
    EXPECT_FALSE(drawnAfter([](Window& w, PreparedLayer&) { w.part->move(40, 23); }));
    EXPECT_FALSE(drawnAfter([](Window& w, PreparedLayer&) { w.part->resize(151, 90); }));
    EXPECT_FALSE(drawnAfter([](Window& w, PreparedLayer&) { w.window.resize(321, 200); }));
    EXPECT_FALSE(drawnAfter([](Window&, PreparedLayer& layer) { layer.drop(); }));
    EXPECT_FALSE(drawnAfter([](Window& w, PreparedLayer& layer) {
        painted(w.part->size(), [&](QPainter& p) { layer.paint(p, *w.part); });
    }));
}
