// What a picture of the screen costs. The grab is what the summon waits for (it runs just
// before the overlay maps); scaling and encoding run on a worker after the overlay is up. Run
// it on an X display of the size to measure:
//   XVFB_SCREEN=1920x1080x24 scripts/with-xvfb build/bench/host/bench_capture
#include "models/ScreenPicture.h"
#include "platform/QtScreenCapture.h"

#include <QGuiApplication>
#include <QScreen>

#include <memory>

#include <benchmark/benchmark.h>

namespace {

// The screen under the pointer at full size: the part on the summon's path.
void BM_GrabScreenUnderPointer(benchmark::State& state) {
    QtScreenCapture capture;
    const QSize screen = QGuiApplication::primaryScreen()->size();
    state.SetLabel(QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height()).toStdString());
    for (auto _ : state) {
        Result<QImage> grab = capture.grabScreenUnderPointer();
        if (!grab) {
            state.SkipWithError(grab.error().toStdString().c_str());
            break;
        }
        benchmark::DoNotOptimize(grab->constBits());
    }
}
BENCHMARK(BM_GrabScreenUnderPointer)->Unit(benchmark::kMillisecond);

// The first summon's grab: a capture made ready after start-up, then one grab.
void BM_FirstGrabAfterPrepare(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto capture = std::make_unique<QtScreenCapture>();
        capture->prepare();
        state.ResumeTiming();
        Result<QImage> grab = capture->grabScreenUnderPointer();
        if (!grab) {
            state.SkipWithError(grab.error().toStdString().c_str());
            break;
        }
        benchmark::DoNotOptimize(grab->constBits());
        state.PauseTiming();
        grab = Result<QImage>::failure(QString());
        capture.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstGrabAfterPrepare)->Iterations(20)->Unit(benchmark::kMillisecond);

// A screen-like picture (text-like noise on flat areas) of the given size.
QImage screenLike(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(0x22, 0x13, 0x27));
    quint32 seed = 1;
    for (int y = 0; y < height; y += 3)
        for (int x = 0; x < width / 2; ++x) {
            seed = seed * 1664525u + 1013904223u;
            if ((seed >> 28) == 0)
                image.setPixel(x, y, 0xFFFFFFFFu);
        }
    return image;
}

// Scale to 1280 on the long side and PNG: on the worker, off the summon's path.
void BM_ScaleAndEncode(benchmark::State& state) {
    const QImage grab = screenLike(int(state.range(0)), int(state.range(1)));
    qint64 bytes = 0;
    for (auto _ : state) {
        Result<ScreenPicture> picture = ScreenPicture::fromGrab(grab);
        bytes = picture ? picture->data.size() : 0;
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["pngBytes"] = double(bytes);
}
BENCHMARK(BM_ScaleAndEncode)
    ->Args({1600, 1000})
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Args({7680, 4320})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
