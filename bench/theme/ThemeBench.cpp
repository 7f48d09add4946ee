// Painting cost of the controls that repaint every frame while they animate.

#include "controls/GradientButton.h"
#include "controls/IridescentText.h"
#include "controls/RingMark.h"
#include "theme/AppTheme.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>

#include <benchmark/benchmark.h>

namespace {

// Each benchmark paints into one premultiplied ARGB image made here; a fully transparent start
// means every frame blends over empty pixels rather than an opaque fill.
QImage canvas(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void gradientButtonFrame(benchmark::State& state) {
    GradientButton button(
        QStringLiteral("Improve prompt"), [] {}, QStringLiteral("⌘↵"));
    // The width is fixed at 320 while the height follows the button's size hint, so the canvas
    // below matches the widget exactly.
    button.resize(320, button.sizeHint().height());
    QImage image = canvas(button.size());
    // Paints the widget and its children into the image with an empty region, so nothing is
    // clipped away.
    for (auto _ : state)
        button.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
}
BENCHMARK(gradientButtonFrame)->Unit(benchmark::kMicrosecond);

void iridescentTextFrame(benchmark::State& state) {
    const TextStyle style = AppTheme::dark().display(34, QFont::Bold);
    QImage image = canvas(QSize(520, 48));
    qreal phase = 0;
    for (auto _ : state) {
        // A new painter each iteration, so every timed frame includes beginning and ending the
        // painter on the image.
        QPainter p(&image);
        IridescentText::paintText(p, image.rect(), QStringLiteral("Make every prompt count"), style,
                                  phase);
        // The phase steps by 0.01 and wraps to 0 once past 1, so the timing spans the whole cycle
        // rather than one still frame.
        phase = phase > 1 ? 0 : phase + 0.01;
    }
}
BENCHMARK(iridescentTextFrame)->Unit(benchmark::kMicrosecond);

void ringFrame(benchmark::State& state) {
    QImage image = canvas(QSize(52, 52));
    qreal t = 0;
    for (auto _ : state) {
        QPainter p(&image);
        RingMark::paint(p, image.rect(), t);
        // t only grows, so each frame is painted at a new time value.
        t += 0.013;
    }
}
BENCHMARK(ringFrame)->Unit(benchmark::kMicrosecond);

void islandPanelFrame(benchmark::State& state) {
    // The blurred shadows are cached; this is the cost of a repaint after the first.
    QImage image = canvas(QSize(760, 560));
    const Decoration island = AppTheme::dark().islandPanel();
    for (auto _ : state) {
        QPainter p(&image);
        island.paint(p, QRectF(80, 60, 600, 420));
    }
}
BENCHMARK(islandPanelFrame)->Unit(benchmark::kMicrosecond);

void overlayShadowsFirstPaint(benchmark::State& state) {
    // The overlay's panel shadows as its first frame paints them: nothing cached yet.
    QImage image = canvas(QSize(900, 560));
    const QList<BoxShadow> shadows = AppTheme::dark().glassPanel(28).shadows;
    for (auto _ : state) {
        // Clearing the pixmap cache before each frame forces every shadow to be built again, which
        // is the cost timed here; the other benchmarks never clear it.
        QPixmapCache::clear();
        QPainter p(&image);
        for (const BoxShadow& shadow : shadows)
            shadow.paint(p, QRectF(80, 60, 740, 370), 28);
    }
}
BENCHMARK(overlayShadowsFirstPaint)->Unit(benchmark::kMillisecond);

void overlayShadowsFading(benchmark::State& state) {
    // The entry fade changes the shadows' opacity on every frame.
    QImage image = canvas(QSize(900, 560));
    const QList<BoxShadow> shadows = AppTheme::dark().glassPanel(28).shadows;
    qreal opacity = 0;
    for (auto _ : state) {
        QPainter p(&image);
        // Each shadow is copied so its colour can be faded without changing the theme's list.
        for (BoxShadow shadow : shadows) {
            // The shadow's own alpha is scaled by the fade, e.g. alpha 0.4 at opacity 0.5 paints
            // at 0.2.
            shadow.color.setAlphaF(float(shadow.color.alphaF() * opacity));
            shadow.paint(p, QRectF(80, 60, 740, 370), 28);
        }
        // Steps of 0.02 run up to 1, then restart at 0.02 rather than 0, so after the first frame
        // none paints at zero opacity.
        opacity = opacity >= 1 ? 0.02 : opacity + 0.02;
    }
}
BENCHMARK(overlayShadowsFading)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Unless the caller chose a platform, Qt's offscreen one is used, so the benchmarks run
    // without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Applied once before any benchmark, so every one paints under the same theme.
    AppTheme::dark().apply(app);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
