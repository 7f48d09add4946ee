#include "app/OverlayWindowManager.h"
#include "app/WindowArgs.h"
#include "app/WindowIpc.h"
#include "platform/ChannelRouter.h"

#include "LogCapture.h"
#include "MemoryBoxStore.h"
#include "TestSupport.h"

#include <QTimer>

#include <gtest/gtest.h>

using testing_support::await;
using testing_support::waitUntil;

namespace {

// Windows that only record what is asked of them, over a real channel router.
class RecordingWindows : public MultiWindowService {
public:
    QString currentArguments() const override { return QString(); }
    WindowHandle currentWindow() const override { return 1; }
    QCoro::Task<WindowHandle> createWindow(QString arguments) override {
        created << arguments;
        co_return WindowHandle(1 + created.size());
    }
    void show(WindowHandle w) override { visible.insert(w); }
    void hide(WindowHandle w) override { visible.remove(w); }
    bool isVisible(WindowHandle w) const override { return visible.contains(w); }
    ChannelRouter& channels() override { return router; }

    QStringList created;
    QSet<WindowHandle> visible;
    ChannelRouter router;
};

class OverlayWindowManagerTest : public testing::Test {
protected:
    OverlayWindowManagerTest()
        : manager(
              windows, store.box(QStringLiteral("overlay_handoff")), [this] { return userId; },
              [this] {
                  ++stateReads;
                  return state;
              }) {}

    // The overlay's handler, recording every state it is pushed.
    void installOverlayHandler() {
        windows.router.setHandler(
            windowIpc::kOverlayChannel, &owner,
            [this](QString method, QString argument) -> QCoro::Task<Result<QString>> {
                pushed << method + QLatin1Char(' ') + argument;
                co_return Result<QString>(QString());
            });
    }
    std::optional<Json> prefill() {
        return store.box(QStringLiteral("overlay_handoff")).get(QStringLiteral("prefill"));
    }

    MemoryBoxStore store;
    RecordingWindows windows;
    std::optional<QString> userId = QStringLiteral("u1");
    QString state = QStringLiteral(R"({"selectedHash":null,"projects":[]})");
    int stateReads = 0;
    OverlayWindowManager manager;
    QObject owner;
    QStringList pushed;
};

TEST_F(OverlayWindowManagerTest, FirstToggleCreatesOnceShowsAndPushesTheState) {
    installOverlayHandler();
    LogCapture log;
    await(manager.toggle());
    EXPECT_EQ(windows.created, QStringList{WindowArgs::encodeOverlay(QStringLiteral("u1"))});
    ASSERT_TRUE(manager.overlayController());
    EXPECT_TRUE(windows.visible.contains(*manager.overlayController()));
    EXPECT_TRUE(manager.overlayVisible());
    ASSERT_TRUE(waitUntil([&] { return !pushed.isEmpty(); }));
    EXPECT_EQ(pushed, QStringList{QStringLiteral("stateSync ") + state});
    EXPECT_TRUE(log.contains("[overlay-manager] creating overlay window (Window 2)"));
    EXPECT_TRUE(
        waitUntil([&] { return log.contains("[overlay-manager] stateSync pushed to overlay"); }));

    // Visible by the manager's flag: the next toggle hides and pushes nothing.
    await(manager.toggle());
    EXPECT_FALSE(manager.overlayVisible());
    EXPECT_TRUE(windows.visible.isEmpty());
    testing_support::drainEvents();
    EXPECT_EQ(pushed.size(), 1);

    // Shown again: the same window, a fresh push.
    state = QStringLiteral(R"({"selectedHash":"k","projects":[]})");
    await(manager.toggle());
    EXPECT_EQ(windows.created.size(), 1);
    ASSERT_TRUE(waitUntil([&] { return pushed.size() == 2; }));
    EXPECT_EQ(pushed.last(), QStringLiteral("stateSync ") + state);
}

TEST_F(OverlayWindowManagerTest, PushRetriesUntilTheOverlaysHandlerIsInstalled) {
    LogCapture log;
    QTimer::singleShot(450, [this] { installOverlayHandler(); });
    await(manager.toggle());
    ASSERT_TRUE(waitUntil([&] { return !pushed.isEmpty(); }, std::chrono::seconds(3)));
    EXPECT_EQ(pushed.size(), 1);
    EXPECT_EQ(stateReads, 1); // the state is taken once for all tries
    EXPECT_FALSE(log.contains("[overlay-manager] stateSync push failed (channel not ready)"));
}

TEST_F(OverlayWindowManagerTest, PushGivesUpAfterFiveTries) {
    LogCapture log;
    await(manager.toggle());
    ASSERT_TRUE(waitUntil(
        [&] { return log.contains("[overlay-manager] stateSync push failed (channel not ready)"); },
        std::chrono::seconds(4)));
    EXPECT_FALSE(log.contains("[overlay-manager] stateSync pushed to overlay"));
}

TEST_F(OverlayWindowManagerTest, PrefillIsWrittenForATemplateAndClearedByAPlainToggle) {
    await(manager.toggle(QStringLiteral("Review this screen for accessibility")));
    EXPECT_EQ(prefill(), Json("Review this screen for accessibility"));
    await(manager.toggle());
    EXPECT_FALSE(prefill());

    // Nobody signed in: the overlay is created without a user.
    userId.reset();
    OverlayWindowManager anonymous(
        windows, store.box(QStringLiteral("overlay_handoff")), [this] { return userId; },
        [this] { return state; });
    await(anonymous.toggle());
    EXPECT_EQ(windows.created.last(), WindowArgs::encodeOverlay(std::nullopt));
}

TEST_F(OverlayWindowManagerTest, AToggleStormEndsConsistentWithOneWindow) {
    installOverlayHandler();
    for (int i = 0; i < 100; ++i)
        async::startDetached(
            manager.toggle(i % 3 == 0 ? std::optional<QString>(QStringLiteral("t")) : std::nullopt),
            "toggle");
    testing_support::drainEvents();
    EXPECT_EQ(windows.created.size(), 1);
    // An even number of toggles ends hidden, and the window agrees with the flag.
    EXPECT_FALSE(manager.overlayVisible());
    EXPECT_TRUE(windows.visible.isEmpty());
    await(manager.toggle());
    EXPECT_TRUE(manager.overlayVisible());
    EXPECT_EQ(windows.visible.size(), 1);
}

} // namespace
