// What the main window costs with a real history: the home section's rebuild on a state change,
// the history list's rebuild on each keystroke in its search field, and the shell's first
// painted frame, over 20 linked projects and 500 saved analyses in a real store on disk. Runs
// offscreen: QT_QPA_PLATFORM=offscreen build/bench/main/bench_main

#include "controls/LazyRowList.h"
#include "features/main/AppShell.h"
#include "features/main/HistoryScreen.h"
#include "features/main/HomeDashboard.h"
#include "services/stores/FavoritesService.h"
#include "theme/AppTheme.h"
#include "theme/MotionPreference.h"

#include "ShellFixture.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>

#include <benchmark/benchmark.h>

namespace {

constexpr QSize kWindow(1100, 720);

// Built once: linking and saving 500 analyses durably takes seconds.
ShellFixture& busyStore() {
    static ShellFixture* f = [] {
        auto* fixture = new ShellFixture;
        QList<QString> keys;
        for (int i = 0; i < 20; ++i)
            keys << ShellFixture::hashOf(fixture->link(QStringLiteral("project-%1").arg(i)));
        // The history keeps five analyses per project; projects no longer linked hold the rest.
        for (int i = 20; i < 100; ++i)
            keys << QStringLiteral("old%1").arg(i, 37, 10, QLatin1Char('0'));
        const std::optional<QString> statuses[] = {QStringLiteral("passed"),
                                                   QStringLiteral("warning"),
                                                   QStringLiteral("failed"), std::nullopt};
        for (int i = 0; i < 500; ++i)
            fixture->save(QStringLiteral("Request number %1 about the checkout flow").arg(i),
                          i * 37, keys[i % keys.size()], statuses[i % 4]);
        async::runToEnd(fixture->state().selectProject(keys.first()));
        return fixture;
    }();
    return *f;
}

void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The share of a rebuild spent reading the saved analyses and linked projects from the store.
void BM_ReadHistoryAndProjects(benchmark::State& state) {
    ShellFixture& f = busyStore();
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.state().allHistory());
        benchmark::DoNotOptimize(f.state().linkedProjects());
        benchmark::DoNotOptimize(f.state().selectedProject());
    }
}
BENCHMARK(BM_ReadHistoryAndProjects)->Unit(benchmark::kMillisecond);

// One state change: the dashboard reads the state again and updates every card.
void BM_HomeRebuild(benchmark::State& state) {
    ShellFixture& f = busyStore();
    HomeDashboard home(f.state(), {}, f.clock);
    home.resize(kWindow - QSize(64, 58));
    home.show();
    settle();
    for (auto _ : state) {
        home.rebuild();
        settle();
    }
    state.counters["history"] = double(f.state().allHistory().size());
}
BENCHMARK(BM_HomeRebuild)->Unit(benchmark::kMillisecond);

// The same, painted: what the user sees one frame later.
void BM_HomeRebuildAndPaint(benchmark::State& state) {
    ShellFixture& f = busyStore();
    HomeDashboard home(f.state(), {}, f.clock);
    home.resize(kWindow - QSize(64, 58));
    home.show();
    QImage frame(home.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        home.rebuild();
        settle();
        home.render(&frame);
        benchmark::DoNotOptimize(frame.bits());
    }
}
BENCHMARK(BM_HomeRebuildAndPaint)->Unit(benchmark::kMillisecond);

// One keystroke in a search field: a digit typed, or erased again, in turn.
void keystroke(QLineEdit* search, bool& typed) {
    if (typed)
        search->backspace();
    else
        search->insert(QStringLiteral("2"));
    typed = !typed;
}

// One keystroke in the history's search field: the list filters the 500 analyses again and
// hands the cards in view their entries. Keystrokes alternate between typing a character and
// deleting it, so every one changes the result. Argument: the filter (0 all, 3 favorites,
// with every tenth analysis starred).
void BM_HistorySearchKeystroke(benchmark::State& state) {
    ShellFixture& f = busyStore();
    const QList<PromptHistoryEntry> history = f.state().allHistory();
    FavoritesService& favorites = f.state().services().favorites;
    for (int i = 0; i < history.size(); i += 10)
        if (!favorites.isFavorite(history[i]))
            favorites.toggle(history[i]);
    HistoryScreen screen(history, favorites, {}, f.clock);
    screen.resize(kWindow - QSize(64, 58));
    screen.show();
    screen.setFilter(HistoryFilter(state.range(0)));
    QLineEdit* search = screen.searchField();
    search->setText(QStringLiteral("request number 1"));
    settle();
    bool typed = false;
    for (auto _ : state) {
        keystroke(search, typed);
        benchmark::DoNotOptimize(screen.visibleCards());
    }
    state.counters["shown"] = double(screen.shownEntries().size());
    state.counters["cards built"] = double(screen.list()->builtRowCount());
}
BENCHMARK(BM_HistorySearchKeystroke)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond);

// The same keystroke with the list painted afterwards, as the user sees it.
void BM_HistorySearchKeystrokeAndPaint(benchmark::State& state) {
    ShellFixture& f = busyStore();
    HistoryScreen screen(f.state().allHistory(), f.state().services().favorites, {}, f.clock);
    screen.resize(kWindow - QSize(64, 58));
    screen.show();
    QLineEdit* search = screen.searchField();
    search->setText(QStringLiteral("request number 1"));
    QImage frame(screen.size(), QImage::Format_ARGB32_Premultiplied);
    bool typed = false;
    for (auto _ : state) {
        keystroke(search, typed);
        screen.render(&frame);
        benchmark::DoNotOptimize(frame.bits());
    }
}
BENCHMARK(BM_HistorySearchKeystrokeAndPaint)->Unit(benchmark::kMillisecond);

// The shell built from nothing and painted once, home section showing.
void BM_ShellFirstPaint(benchmark::State& state) {
    ShellFixture& f = busyStore();
    QImage frame(kWindow, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        auto shell = std::make_unique<AppShell>(f.state(), AppShell::Actions{}, nullptr, f.clock);
        shell->resize(kWindow);
        shell->show();
        shell->render(&frame);
        benchmark::DoNotOptimize(frame.bits());
        state.PauseTiming();
        shell.reset();
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ShellFirstPaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppTheme::dark().apply(app);
    MotionPreference::force(true); // no entry animations in the way of a single frame
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
