/*
 * Starts real engines through the fixture and checks what a host sees. The main window gets its
 * size, title, palette and visibility. An overlay made through the multi-window service shares the
 * store file with the main engine. Deferred work is held until the main window's first paint. An
 * overlay opens user boxes only when that account has a session, and a damaged store becomes one
 * fatal sentence. Every wait polls the event loop through waitUntil.
 */
#include "app/AppServices.h"
#include "app/AppState.h"
#include "app/Engine.h"
#include "app/EngineMultiWindowService.h"
#include "app/EngineRegistry.h"
#include "app/EngineWindow.h"
#include "app/WindowArgs.h"
#include "features/main/MainWindowApp.h"
#include "models/AppHealth.h"
#include "platform/Environment.h"
#include "platform/FallbackSecretStore.h"
#include "platform/QtWindowManager.h"
#include "platform/ScreenInfo.h"
#include "platform/SqliteBoxStore.h"
#include "services/stores/AuthService.h"
#include "services/stores/HiveAccountStore.h"
#include "startup/AppMain.h"
#include "startup/Bootstrap.h"

#include "EngineFixture.h"
#include "TestSupport.h"

#include <QApplication>
#include <QHash>

#include <gtest/gtest.h>

using testing_support::await;
using testing_support::TempDir;
using testing_support::waitUntil;

namespace {

class EnginesTest : public EngineFixture {};

TEST_F(EnginesTest, MainWindowStartsWithItsOptions) {
    // An empty argument string starts the main window rather than an overlay.
    Engine& main = startAndWait(QString());
    ASSERT_TRUE(main.services());
    EXPECT_EQ(main.window()->size(), QSize(1100, 720));
    EXPECT_EQ(main.window()->minimumSize(), QSize(900, 600));
    EXPECT_EQ(main.window()->windowTitle(), "Vellaro");
    EXPECT_EQ(main.window()->palette().color(QPalette::Window), QColor::fromRgba(0xFF221327));
    EXPECT_TRUE(main.window()->isVisible());
    // A fresh data directory has no signed-in account, so the user id is empty.
    EXPECT_EQ(main.services()->userId(), QString());
}

TEST_F(EnginesTest, TwoEnginesSeeEachOthersCommittedWrites) {
    Engine& main = startAndWait(QString());
    const WindowHandle overlayHandle =
        await(main.platform().multiWindow->createWindow(WindowArgs::encodeOverlay(std::nullopt)));
    Engine* overlay = registry.engine(overlayHandle);
    ASSERT_TRUE(overlay);
    // The window can exist before its root widget, so the test waits for the root before it uses
    // the overlay's services.
    ASSERT_TRUE(waitUntil([&] { return overlay->window()->root() != nullptr; }));
    // Hidden at launch, always on top, off the task bar, on the composer.
    EXPECT_FALSE(overlay->window()->isVisible());
    EXPECT_TRUE(overlay->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(overlay->window()->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(overlay->services()->state().view(), OverlayView::input);

    // Each engine has its own connection and its own state over the same file.
    EXPECT_NE(&main.platform().boxes, &overlay->platform().boxes);
    EXPECT_FALSE(main.services()->state().profile());
    // The main engine had no profile before; seeing the overlay's saved profile proves the write
    // reached the shared file.
    await(overlay->services()->state().saveProfile(
        UserProfile(ExperienceLevel::vibeCoder, {}, ProjectFocus::mobile, ToneLevel::explained,
                    LocalDateTime::now())));
    ASSERT_TRUE(main.services()->state().profile());
    EXPECT_EQ(main.services()->state().profile()->projectFocus(), ProjectFocus::mobile);

    // show and hide go through the main engine's service but act on the overlay's window, which
    // the last check reads directly.
    main.platform().multiWindow->show(overlayHandle);
    EXPECT_TRUE(main.platform().multiWindow->isVisible(overlayHandle));
    main.platform().multiWindow->hide(overlayHandle);
    EXPECT_FALSE(overlay->window()->isVisible());
}

// Sees every paint event of the application before it is handled.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(std::function<void(QObject*)> painted)
        : m_painted(std::move(painted)) {
        // The filter is installed on the application object, so events for every object pass
        // through it.
        qApp->installEventFilter(this);
    }
    ~PaintWatch() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            m_painted(watched);
        // Returning false lets each paint go on normally; the watch only observes.
        return false;
    }

private:
    std::function<void(QObject*)> m_painted;
};

TEST_F(EnginesTest, WhatCanWaitStartsOnlyAfterTheMainWindowsFirstFrame) {
    // The health probe stands for the work that waits: with no key it answers at once, so an
    // answer already there when the window first paints would have run before the frame.
    Engine* main = nullptr;
    std::optional<ServiceStatus> atFirstFrame;
    // Records the health status once, at the first paint of the main window whose engine already
    // has services; after that, atFirstFrame is set and later paints are ignored.
    const PaintWatch watch([&](QObject* painted) {
        if (!atFirstFrame && qobject_cast<MainWindowApp*>(painted) && main && main->services())
            atFirstFrame = main->services()->state().health().gemini;
    });
    // main is set only after start returns, so the null check skips any paint that happens before
    // that.
    main = &registry.start(QString());
    ASSERT_TRUE(waitUntil([&] { return atFirstFrame.has_value(); }));
    // unknown at the first frame shows the probe had not answered yet; the next wait shows that it
    // does answer afterwards.
    EXPECT_EQ(*atFirstFrame, ServiceStatus::unknown);
    EXPECT_TRUE(waitUntil(
        [&] { return main->services()->state().health().gemini != ServiceStatus::unknown; }));
}

TEST_F(EnginesTest, OverlayForAUserOpensThatUsersBoxesThroughItsSession) {
    QString id;
    {
        // Registers an account straight on the store inside a block, so the store and auth objects
        // are gone before the engine opens the same file.
        auto store = std::move(SqliteBoxStore::open(data.path()).value());
        HiveAccountStore accounts(store->box(QStringLiteral("accounts")));
        // The session secret store uses the same data directory the engine will use, which is
        // where the overlay finds the session.
        const auto sessions = sessionSecretStore(nullptr, data.path());
        AuthService auth(accounts, QString(), sessions.get());
        const QString password = QStringLiteral("correct horse");
        ASSERT_TRUE(await(auth.registerAccount(QStringLiteral("Ana"), QStringLiteral("ana@x.io"),
                                               password, password))
                        .success());
        id = auth.account()->id();
    }
    Engine& overlay = startAndWait(WindowArgs::encodeOverlay(id));
    ASSERT_TRUE(overlay.services());
    // Only the first opened box is checked: with a session, its name ends in an underscore and the
    // user id.
    EXPECT_EQ(overlay.services()->openedBoxNames().first(), "user_profile_" + id);

    // Without a session of that account its boxes stay shut: the overlay works on the shared
    // ones.
    Engine& stranger = startAndWait(WindowArgs::encodeOverlay(QStringLiteral("u1")));
    ASSERT_TRUE(stranger.services());
    EXPECT_EQ(stranger.services()->openedBoxNames().first(), "user_profile");
}

TEST_F(EnginesTest, DamagedStoreIsReportedInOneSentence) {
    // 4096 bytes of 'x' replace the store file, so it cannot be opened as a database.
    data.write(QLatin1String(SqliteBoxStore::kFileName), QByteArray(4096, 'x'));
    // startAndWait is not used because services never arrive; the test waits for the fatal
    // sentence instead.
    Engine& main = registry.start(QString());
    ASSERT_TRUE(waitUntil([&] { return !fatal.isEmpty(); }));
    EXPECT_TRUE(fatal.startsWith(QStringLiteral("Vellaro cannot open its data store at ")));
    EXPECT_TRUE(fatal.contains(data.path()));
    EXPECT_EQ(main.services(), nullptr);
}

} // namespace
