#include "controls/GhostButtonSmall.h"
#include "controls/GradientButton.h"
#include "features/overlay/AdvancedControls.h"
#include "features/overlay/LabeledToggle.h"
#include "features/overlay/LoadingView.h"
#include "features/overlay/OverlayRoot.h"
#include "features/overlay/OverlayWindowApp.h"
#include "features/overlay/PromptInput.h"
#include "features/overlay/ScreenConsentPrompt.h"
#include "services/stores/SettingsService.h"

#include "FakeScreenCapture.h"
#include "OverlayTestSupport.h"

#include <QTest>

using testing_support::await;

namespace {

// The overlay over a live (keyed) model, so that pictures of the screen could go out.
class ScreenPictureOverlayTest : public testing::Test {
protected:
    ScreenPictureOverlayTest() {
        platform.boxes = std::make_unique<MemoryBoxStore>();
        platform.config.geminiApiKey = QStringLiteral("key");
        services = await(AppServices::create(platform, QString()));
        capture.picture = QImage(QSize(1920, 1080), QImage::Format_RGB32);
        capture.picture.fill(QColor(10, 120, 240));
    }
    AppState& state() { return services->state(); }
    std::unique_ptr<OverlayWindowApp> makeApp() {
        auto app = std::make_unique<OverlayWindowApp>(state(), OverlayOperations{}, windows,
                                                      clipboard, picker);
        app->setScreenCapture(&capture);
        app->resize(740, 370);
        app->show();
        state().showInput();
        return app;
    }
    ScreenConsentPrompt* prompt(OverlayWindowApp& app) { return app.root()->consentPrompt(); }

    Platform platform;
    std::unique_ptr<AppServices> services;
    FakeWindowManager windows;
    FakeClipboard clipboard;
    FakeFilePicker picker;
    FakeScreenCapture capture;
};

TEST_F(ScreenPictureOverlayTest, AllowStoresTheAnswerAndTakesThePictureWithTheOverlayAway) {
    auto app = makeApp();
    ASSERT_TRUE(prompt(*app)->isVisible());
    EXPECT_EQ(prompt(*app)->question(),
              "Send a picture of your screen with your request? Gemini sees what you see. "
              "Secrets on screen cannot be redacted.");
    EXPECT_EQ(capture.grabs, 0); // nothing is taken before the answer
    std::optional<bool> visibleAtGrab;
    capture.onGrab = [&] { visibleAtGrab = windows.visible; };

    QTest::mouseClick(prompt(*app)->allowButton(), Qt::LeftButton, {},
                      prompt(*app)->allowButton()->buttonRect().center().toPoint());
    ASSERT_TRUE(testing_support::waitUntil([&] { return state().screenPicture().has_value(); }));
    EXPECT_EQ(state().screenPictureConsent(), ScreenPictureConsent::allowed);
    EXPECT_EQ(capture.grabs, 1);
    EXPECT_EQ(visibleAtGrab, false);
    EXPECT_TRUE(windows.visible);
    EXPECT_EQ(state().screenPicture()->size, QSize(1280, 720));
    EXPECT_FALSE(prompt(*app)->isVisible());
}

TEST_F(ScreenPictureOverlayTest, NotNowIsKeptAndNothingIsTaken) {
    auto app = makeApp();
    QTest::mouseClick(prompt(*app)->declineButton(), Qt::LeftButton);
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return state().screenPictureConsent() == ScreenPictureConsent::declined; }));
    EXPECT_FALSE(prompt(*app)->isVisible());
    EXPECT_EQ(capture.grabs, 0);
    EXPECT_FALSE(state().screenPicture());
    // Asked once: a later composer does not ask again.
    state().showHome();
    state().showInput();
    EXPECT_FALSE(prompt(*app)->isVisible());
}

// The question only comes up where a picture could go: on the composer, with a capture and a
// live model, while unanswered.
TEST_F(ScreenPictureOverlayTest, TheQuestionComesUpOnlyWhereAPictureCouldGo) {
    auto app = makeApp();
    EXPECT_TRUE(prompt(*app)->isVisible());
    state().setScreenCaptureProblem(QStringLiteral("There is no display to take a picture of."));
    EXPECT_FALSE(prompt(*app)->isVisible());
    // The Screen switch says why.
    LabeledToggle* screen = app->root()->composer()->advancedControls()->screenToggle();
    EXPECT_EQ(screen->toolTip(), "Include what's on screen \u2014 no picture can be taken here: "
                                 "There is no display to take a picture of.");
    state().setScreenCaptureProblem(std::nullopt);
    EXPECT_EQ(screen->toolTip(), "Include what's on screen");
    EXPECT_TRUE(prompt(*app)->isVisible());
}

// Mock mode never asks; switched off in the settings while the overlay runs, the question
// comes up on the composer at once, without waiting for a restart or for the health probes.
TEST(ScreenPictureOverlayMock, MockModeNeverAsksAndSwitchedOffItAsksAtOnce) {
    Platform platform;
    platform.boxes = std::make_unique<MemoryBoxStore>();
    platform.config.mockMode = true;
    auto services = await(AppServices::create(platform, QString()));
    FakeWindowManager windows;
    FakeClipboard clipboard;
    FakeFilePicker picker;
    FakeScreenCapture capture;
    OverlayWindowApp app(services->state(), OverlayOperations{}, windows, clipboard, picker);
    app.setScreenCapture(&capture);
    app.resize(740, 370);
    app.show();
    services->state().showInput();
    EXPECT_FALSE(app.root()->consentPrompt()->isVisible());

    platform.config.mockMode = false;
    platform.config.geminiApiKey = QStringLiteral("key");
    services->applyConfig(platform.config);
    EXPECT_TRUE(app.root()->consentPrompt()->isVisible());
}

// The progress title names the screen only while a picture goes with the request.
TEST_F(ScreenPictureOverlayTest, ProgressTitleFollowsThePicture) {
    auto app = makeApp();
    std::optional<ScreenPicture> picture = ScreenPicture::fromGrab(capture.picture).value();
    QStringList titles;
    QObject::connect(&state(), &AppState::changed, app.get(), [&] {
        if (auto* loading = app->root()->loadingView())
            titles << loading->inputs().title;
    });
    for (const bool withPicture : {false, true}) {
        state().setScreenPicture(withPicture ? picture : std::nullopt);
        titles.clear();
        await(state().analyze(QStringLiteral("make the header sticky"), AnalysisPreferences()));
        ASSERT_FALSE(titles.isEmpty());
        titles.removeDuplicates();
        EXPECT_EQ(titles, QStringList{withPicture ? "Reading screen context..."
                                                  : "Reading project context..."});
    }
}

// The Screen switch is reported on each change, and a new composer starts with it on.
TEST_F(ScreenPictureOverlayTest, TheScreenSwitchIsReportedForTheNextSummon) {
    QList<bool> reported;
    state().onScreenSwitchChanged = [&reported](bool on) -> QCoro::Task<> {
        reported << on;
        co_return;
    };
    auto app = makeApp();
    PromptInput* composer = app->root()->composer();
    composer->setAdvancedOpen(true);
    QTest::mouseClick(composer->advancedControls()->screenToggle(), Qt::LeftButton);
    EXPECT_FALSE(composer->preferences().screenContext());
    EXPECT_FALSE(state().composerScreenSwitch());
    state().showHome(); // another composer view: a new composer
    EXPECT_TRUE(state().composerScreenSwitch());
    EXPECT_EQ(reported, (QList<bool>{false, true}));
}

} // namespace
