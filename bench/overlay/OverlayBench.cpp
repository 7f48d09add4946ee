// What the user waits for in the overlay: the composer's first painted frame after show, one
// keystroke's rebuild and repaint, and the results view for a long prompt with every card.
// Runs offscreen: QT_QPA_PLATFORM=offscreen build/bench/overlay/bench_overlay

#include "app/AppServices.h"
#include "app/AppState.h"
#include "features/overlay/ComposerField.h"
#include "features/overlay/OverlayRoot.h"
#include "features/overlay/OverlayWindowApp.h"
#include "features/overlay/PromptInput.h"
#include "platform/Platform.h"
#include "theme/AppTheme.h"
#include "theme/MotionPreference.h"

#include "FakeClipboard.h"
#include "FakeFilePicker.h"
#include "FakeWindowManager.h"
#include "MemoryBoxStore.h"
#include "OverlaySamples.h"

#include <QApplication>
#include <QImage>
#include <QTest>

#include <QCoroTask>

#include <benchmark/benchmark.h>

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

void pumpUntilPainted(const PaintCounter& counter, int before) {
    while (counter.paints == before)
        QApplication::processEvents(QEventLoop::AllEvents);
}

struct Overlay {
    Overlay() {
        platform.boxes = std::make_unique<MemoryBoxStore>();
        bool done = false;
        [](Overlay* self, bool* done) -> QCoro::Task<> {
            self->services = co_await AppServices::create(self->platform, QString());
            *done = true;
        }(this, &done);
        while (!done)
            QApplication::processEvents();
        services->state().showInput();
    }
    std::unique_ptr<OverlayWindowApp> makeWindow() {
        auto app = std::make_unique<OverlayWindowApp>(services->state(), quietOperations(), windows,
                                                      clipboard, picker);
        app->resize(OverlayWindowApp::sizeFor(OverlayView::input));
        return app;
    }
    Platform platform;
    std::unique_ptr<AppServices> services;
    FakeWindowManager windows;
    FakeClipboard clipboard;
    FakeFilePicker picker;
};

// The window is built and shown for the first time, as on the first hotkey press.
void BM_ComposerFirstFrameNewWindow(benchmark::State& state) {
    Overlay overlay;
    for (auto _ : state) {
        auto window = overlay.makeWindow();
        PaintCounter counter(window->root()->composer());
        window->show();
        pumpUntilPainted(counter, 0);
        state.PauseTiming();
        window.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ComposerFirstFrameNewWindow)->Unit(benchmark::kMillisecond);

// The window exists and is shown again, as on every later press.
void BM_ComposerFirstFrameShownAgain(benchmark::State& state) {
    Overlay overlay;
    auto window = overlay.makeWindow();
    PaintCounter counter(window->root()->composer());
    for (auto _ : state) {
        const int before = counter.paints;
        window->show();
        pumpUntilPainted(counter, before);
        state.PauseTiming();
        window->hide();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ComposerFirstFrameShownAgain)->Unit(benchmark::kMillisecond);

// One typed character: the field, the clarity hint and the send state update and repaint.
void BM_Keystroke(benchmark::State& state) {
    Overlay overlay;
    auto window = overlay.makeWindow();
    window->show();
    PromptInput* composer = window->root()->composer();
    PaintCounter counter(composer->field());
    pumpUntilPainted(counter, 0);
    composer->field()->setFocus();
    const QString words = QStringLiteral("make the header sticky and keep the logo crisp ");
    int i = 0;
    for (auto _ : state) {
        const int before = counter.paints;
        QTest::keyClick(composer->field(), words[i++ % words.size()].toLatin1());
        pumpUntilPainted(counter, before);
        if (composer->text().size() > 2000) {
            state.PauseTiming();
            composer->field()->clear();
            QApplication::processEvents();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_Keystroke)->Unit(benchmark::kMillisecond);

// Results for a 3,000-character prompt with every card, built and rendered once.
void BM_ResultsViewBuild(benchmark::State& state) {
    FakeClipboard clipboard;
    const ResultsView::Inputs inputs = sampleResults(3000);
    QImage frame(QSize(720, 660), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        ResultsView view(inputs, &clipboard);
        view.resize(frame.size());
        view.render(&frame);
        benchmark::DoNotOptimize(frame.bits());
    }
}
BENCHMARK(BM_ResultsViewBuild)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppTheme::dark().apply(app);
    MotionPreference::force(true); // no animation frames in the way of a single frame
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
