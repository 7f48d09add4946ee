/*
 * Tests OverlayWindowManager over a recording MultiWindowService, a memory box store for the
 * hand-off box, and stub functions for the current user id and the state text. A toggle creates
 * the overlay window once and then alternates show and hide. Each show pushes the state over the
 * overlay channel of a real ChannelRouter, retrying while no handler is installed. Tests install
 * an overlay handler that records each method and argument, then read the prefill left in the
 * hand-off box, the log lines, and the show and hide calls in order.
 */
#include "app/OverlayWindowManager.h"
#include "app/WindowArgs.h"
#include "app/WindowIpc.h"
#include "core/Async.h"
#include "platform/ChannelRouter.h"

#include "LogCapture.h"
#include "MemoryBoxStore.h"
#include "TestSupport.h"

#include <QImage>
#include <QTimer>

#include <gtest/gtest.h>

using testing_support::await;
using testing_support::waitUntil;

namespace {

// Windows that only record what is asked of them, over a real channel router. With
// `slowCreation` a new window takes a few event-loop turns to appear, as a new engine may.
class RecordingWindows : public MultiWindowService {
public:
    QString currentArguments() const override { return QString(); }
    // Stands for the main window as handle 1 with no arguments; created windows get handles from 2
    // upward.
    WindowHandle currentWindow() const override { return 1; }
    QCoro::Task<WindowHandle> createWindow(QString arguments) override {
        created << arguments;
        // The handle is 1 plus the count after appending, so the first created window is 2 and the
        // second is 3.
        const auto handle = WindowHandle(1 + created.size());
        // The handle is fixed before the sleep, so overlapping creations still get distinct
        // handles.
        if (slowCreation)
            co_await async::sleep(std::chrono::milliseconds(30));
        co_return handle;
    }
    void show(WindowHandle w) override {
        visible.insert(w);
        calls << QStringLiteral("show %1").arg(w);
    }
    void hide(WindowHandle w) override {
        visible.remove(w);
        calls << QStringLiteral("hide %1").arg(w);
    }
    bool isVisible(WindowHandle w) const override { return visible.contains(w); }
    // The router is real, so pushes fail until a handler for the overlay channel is set on it.
    ChannelRouter& channels() override { return router; }

    bool slowCreation = false;
    QStringList created;
    QStringList calls;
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
        // The handler belongs to owner; it records "method argument" and answers with an empty
        // success.
        windows.router.setHandler(
            windowIpc::kOverlayChannel, &owner,
            [this](QString method, QString argument) -> QCoro::Task<Result<QString>> {
                pushed << method + QLatin1Char(' ') + argument;
                co_return Result<QString>(QString());
            });
    }
    std::optional<Json> prefill() {
        // The text a toggle left for the overlay, or nothing once a plain toggle has cleared it.
        return store.box(QStringLiteral("overlay_handoff")).get(QStringLiteral("prefill"));
    }

    MemoryBoxStore store;
    RecordingWindows windows;
    std::optional<QString> userId = QStringLiteral("u1");
    // The state text the stub returns; tests change it between toggles to tell pushes apart.
    QString state = QStringLiteral(R"({"selectedHash":null,"projects":[]})");
    int stateReads = 0;
    // Declared after everything its constructor and getters use, so those exist before it.
    OverlayWindowManager manager;
    QObject owner;
    QStringList pushed;
};

TEST_F(OverlayWindowManagerTest, FirstToggleCreatesOnceShowsAndPushesTheState) {
    installOverlayHandler();
    LogCapture log;
    await(manager.toggle());
    // The first toggle creates exactly one window, with arguments that name user u1.
    EXPECT_EQ(windows.created, QStringList{WindowArgs::encodeOverlay(QStringLiteral("u1"))});
    ASSERT_TRUE(manager.overlayController());
    EXPECT_TRUE(windows.visible.contains(*manager.overlayController()));
    EXPECT_TRUE(manager.overlayVisible());
    // The push arrives asynchronously after toggle returns, hence the wait.
    ASSERT_TRUE(waitUntil([&] { return !pushed.isEmpty(); }));
    EXPECT_EQ(pushed, QStringList{QStringLiteral("stateSync ") + state});
    EXPECT_TRUE(log.contains("[overlay-manager] creating overlay window (Window 2)"));
    EXPECT_TRUE(
        waitUntil([&] { return log.contains("[overlay-manager] stateSync pushed to overlay"); }));

    // Shown: the next toggle hides and pushes nothing.
    await(manager.toggle());
    EXPECT_FALSE(manager.overlayVisible());
    EXPECT_TRUE(windows.visible.isEmpty());
    testing_support::drainEvents();
    // After the drain there is still only the first push, so the hide sent nothing late.
    EXPECT_EQ(pushed.size(), 1);

    // Shown again: the same window, a fresh push.
    state = QStringLiteral(R"({"selectedHash":"k","projects":[]})");
    await(manager.toggle());
    // No second creation: the existing window is shown again and the new state is pushed.
    EXPECT_EQ(windows.created.size(), 1);
    ASSERT_TRUE(waitUntil([&] { return pushed.size() == 2; }));
    EXPECT_EQ(pushed.last(), QStringLiteral("stateSync ") + state);
}

TEST_F(OverlayWindowManagerTest, PushRetriesUntilTheOverlaysHandlerIsInstalled) {
    LogCapture log;
    // The handler arrives after 450 ms, so the first tries fail on the channel and a later retry
    // delivers.
    QTimer::singleShot(450, [this] { installOverlayHandler(); });
    await(manager.toggle());
    ASSERT_TRUE(waitUntil([&] { return !pushed.isEmpty(); }, std::chrono::seconds(3)));
    EXPECT_EQ(pushed.size(), 1);
    EXPECT_EQ(stateReads, 1); // the state is taken once for all tries
    // A retry that succeeds in the end logs no failure.
    EXPECT_FALSE(log.contains("[overlay-manager] stateSync push failed (channel not ready)"));
}

TEST_F(OverlayWindowManagerTest, PushGivesUpAfterFiveTries) {
    LogCapture log;
    await(manager.toggle());
    // No handler is ever installed, so the push gives up; the wait of up to four seconds covers
    // all the tries.
    ASSERT_TRUE(waitUntil(
        [&] { return log.contains("[overlay-manager] stateSync push failed (channel not ready)"); },
        std::chrono::seconds(4)));
    EXPECT_FALSE(log.contains("[overlay-manager] stateSync pushed to overlay"));
}

TEST_F(OverlayWindowManagerTest, PrefillIsWrittenForATemplateAndClearedByAPlainToggle) {
    // A toggle with text stores it in the hand-off box, and a plain toggle then removes it.
    await(manager.toggle(QStringLiteral("Review this screen for accessibility")));
    EXPECT_EQ(prefill(), Json("Review this screen for accessibility"));
    await(manager.toggle());
    EXPECT_FALSE(prefill());

    // Nobody signed in: the overlay is created without a user.
    userId.reset();
    // A new manager whose getter now returns no id; the window it creates is encoded as an overlay
    // without a user.
    OverlayWindowManager anonymous(
        windows, store.box(QStringLiteral("overlay_handoff")), [this] { return userId; },
        [this] { return state; });
    await(anonymous.toggle());
    EXPECT_EQ(windows.created.last(), WindowArgs::encodeOverlay(std::nullopt));
}

TEST_F(OverlayWindowManagerTest, AfterTheOverlayHidItselfOneToggleShowsIt) {
    installOverlayHandler();
    await(manager.toggle());
    ASSERT_TRUE(waitUntil([&] { return pushed.size() == 1; }));
    const WindowHandle overlay = *manager.overlayController();

    // Escape or a close button: the overlay hides its own window, telling no one.
    windows.visible.remove(overlay);
    // overlayVisible follows the window service, so it turns false without any toggle.
    EXPECT_FALSE(manager.overlayVisible());
    await(manager.toggle());
    EXPECT_TRUE(windows.visible.contains(overlay));
    EXPECT_TRUE(manager.overlayVisible());
    ASSERT_TRUE(waitUntil([&] { return pushed.size() == 2; }));

    // Shown by someone else (the window system): the next toggle hides it.
    windows.visible.remove(overlay);
    // An outside show, recorded as a call, puts the window back in the visible set.
    windows.show(overlay);
    await(manager.toggle());
    EXPECT_FALSE(windows.visible.contains(overlay));
    // Three shows (two toggles and the outside one), then one hide from the last toggle.
    EXPECT_EQ(windows.calls, QStringList({"show 2", "show 2", "show 2", "hide 2"}));
}

TEST_F(OverlayWindowManagerTest, QuickTogglesTakeTurnsWhileTheWindowIsBeingCreated) {
    installOverlayHandler();
    windows.slowCreation = true;
    // Three presses before the first has its window: show, hide, show; one window.
    for (int i = 0; i < 3; ++i)
        async::startDetached(manager.toggle(), "toggle");
    ASSERT_TRUE(waitUntil([&] { return windows.calls.size() == 3; }));
    EXPECT_EQ(windows.created.size(), 1);
    EXPECT_EQ(windows.calls, QStringList({"show 2", "hide 2", "show 2"}));
    EXPECT_TRUE(manager.overlayVisible());
    // A fourth, awaited, hides; every show pushed the state once.
    await(manager.toggle());
    EXPECT_FALSE(manager.overlayVisible());
    // Only the two shows pushed; the hide between them pushed nothing, as the drain confirms.
    ASSERT_TRUE(waitUntil([&] { return pushed.size() == 2; }));
    testing_support::drainEvents();
    EXPECT_EQ(pushed.size(), 2);
}

TEST_F(OverlayWindowManagerTest, ATemplateShowTellsTheOverlayToTakeItsTextAfterTheState) {
    installOverlayHandler();
    struct Step {
        const char* what;
        std::optional<QString> prefill;
        bool shows;
        QStringList sent; // what reaches the overlay's handler
    };
    const QString t = QStringLiteral("Run a security check on this code");
    const QString sync = QStringLiteral("stateSync ") + state;
    // takePrefill goes with an empty argument; the text itself travels through the box.
    const QString take = windowIpc::kTakePrefill + QLatin1Char(' ');
    const Step steps[] = {
        {"a template creates and shows", t, true, {sync, take}},
        {"a template while shown hides", t, false, {}},
        {"a template shows the existing overlay", t, true, {sync, take}},
        {"a plain toggle hides", std::nullopt, false, {}},
        {"a plain toggle shows, the composer left as it was", std::nullopt, true, {sync}},
    };
    // The text stays in the box after a template toggle even when it hides; only a show sends
    // anything, the state first and then takePrefill when there is text.
    for (const Step& step : steps) {
        // Cleared each step, so each step's list is compared on its own.
        pushed.clear();
        await(manager.toggle(step.prefill));
        EXPECT_EQ(manager.overlayVisible(), step.shows) << step.what;
        // The text waits in the hand-off box for the overlay to take it.
        EXPECT_EQ(prefill(),
                  step.prefill ? std::optional<Json>(json::toStd(*step.prefill)) : std::nullopt)
            << step.what;
        if (!step.sent.isEmpty()) {
            // Waits only when something is expected; a hide has nothing to wait for, and the drain
            // then shows that nothing arrived.
            ASSERT_TRUE(waitUntil([&] { return pushed.size() == step.sent.size(); })) << step.what;
        }
        testing_support::drainEvents();
        EXPECT_EQ(pushed, step.sent) << step.what;
    }
}

TEST_F(OverlayWindowManagerTest, AToggleStormEndsConsistentWithOneWindow) {
    installOverlayHandler();
    // Every third toggle carries text; all 100 run on one created window.
    for (int i = 0; i < 100; ++i)
        async::startDetached(
            manager.toggle(i % 3 == 0 ? std::optional<QString>(QStringLiteral("t")) : std::nullopt),
            "toggle");
    // Draining runs every detached toggle to completion before the checks.
    testing_support::drainEvents();
    EXPECT_EQ(windows.created.size(), 1);
    // An even number of toggles ends hidden, and the window agrees with the flag.
    EXPECT_FALSE(manager.overlayVisible());
    EXPECT_TRUE(windows.visible.isEmpty());
    // One more toggle shows, and the service agrees with the manager.
    await(manager.toggle());
    EXPECT_TRUE(manager.overlayVisible());
    EXPECT_EQ(windows.visible.size(), 1);
}

// With a grab installed, each show grabs the screen before the overlay maps and sends the
// overlay that picture after the state; a show without one tells it to drop the last.
TEST_F(OverlayWindowManagerTest, EachShowGrabsBeforeMappingAndSendsThePictureAfterTheState) {
    installOverlayHandler();
    QList<bool> visibleAtGrab;
    // A 2560 by 1440 screen in one colour; the picture sent is expected at 1280 by 720, half of
    // each side.
    std::optional<QImage> screen = QImage(QSize(2560, 1440), QImage::Format_RGB32);
    screen->fill(QColor(200, 30, 30));
    manager.setScreenGrab([&]() -> std::optional<QImage> {
        // Records whether the overlay was visible when the grab ran, to show that the grab happens
        // before the window maps.
        visibleAtGrab << manager.overlayVisible();
        return screen;
    });
    await(manager.toggle());
    ASSERT_TRUE(waitUntil([&] { return pushed.size() == 2; }));
    EXPECT_EQ(visibleAtGrab, QList<bool>{false});
    EXPECT_TRUE(pushed[0].startsWith("stateSync "));
    ASSERT_TRUE(pushed[1].startsWith("screenPicture {"));
    const Result<ScreenPicture> picture =
        windowIpc::decodePicture(pushed[1].mid(QStringLiteral("screenPicture ").size()));
    ASSERT_TRUE(picture) << picture.error().toStdString();
    EXPECT_EQ(picture->size, QSize(1280, 720));
    // The decoded image still holds the fill colour at a sample pixel.
    EXPECT_EQ(QImage::fromData(picture->data).pixelColor(5, 5), QColor(200, 30, 30));

    await(manager.toggle()); // hides: no grab
    // The hide left the grab count at one.
    EXPECT_EQ(visibleAtGrab.size(), 1);
    // With the grab returning nothing, the next show still sends screenPicture, but with an empty
    // argument.
    screen.reset();
    pushed.clear();
    await(manager.toggle());
    ASSERT_TRUE(waitUntil([&] { return pushed.size() == 2; }));
    EXPECT_EQ(visibleAtGrab, (QList<bool>{false, false}));
    EXPECT_EQ(pushed[1], "screenPicture ");
}

TEST(WindowIpcPicture, MalformedPicturesAreRefused) {
    // Empty text, a JSON array, an empty object, an object with only a data field, and broken JSON
    // all fail to decode.
    for (const char* text : {"", "[]", "{}", R"({"data":"bm90IGFuIGltYWdl"})", "{not json"})
        EXPECT_FALSE(windowIpc::decodePicture(QString::fromLatin1(text))) << text;
}

} // namespace
