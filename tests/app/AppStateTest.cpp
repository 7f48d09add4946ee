/*
 * Checks AppState behaviour that needs no project files: per-user box names, the starting view,
 * navigation and its change signals, and a selection read from settings. Each create() builds
 * fresh services over the fixture's single MemoryBoxStore. Data written through one instance is
 * therefore seen by the next one created for the same user name.
 */
#include "app/AppState.h"
#include "app/AppServices.h"
#include "app/BoxNames.h"
#include "platform/Platform.h"
#include "services/stores/ProfileService.h"

#include "MemoryBoxStore.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using testing_support::await;

namespace {

UserProfile someProfile() {
    return UserProfile(ExperienceLevel::developer, {QStringLiteral("Cursor")}, ProjectFocus::saas,
                       ToneLevel::technical, LocalDateTime::now());
}

class AppStateTest : public testing::Test {
protected:
    // A single in-memory store lives for the whole test and is shared by every create() call.
    AppStateTest() { platform.boxes = std::make_unique<MemoryBoxStore>(); }
    std::unique_ptr<AppServices> create(const QString& user = QString()) {
        return await(AppServices::create(platform, user));
    }
    Platform platform;
};

TEST_F(AppStateTest, PerUserBoxNamesInOpeningOrder) {
    // Boxes open in a fixed order. A non-empty user name appends an underscore and the name to
    // each box, while an empty name leaves them bare, as perUser also shows for the handoff box.
    EXPECT_EQ(create()->openedBoxNames(),
              (QStringList{"user_profile", "project_contexts", "prompt_history", "app_settings",
                           "sync_outbox", "notifications", "favorites", "template_bindings"}));
    EXPECT_EQ(create(QStringLiteral("u1"))->openedBoxNames(),
              (QStringList{"user_profile_u1", "project_contexts_u1", "prompt_history_u1",
                           "app_settings_u1", "sync_outbox_u1", "notifications_u1", "favorites_u1",
                           "template_bindings_u1"}));
    EXPECT_EQ(boxNames::perUser(boxNames::overlayHandoff, QString()), "overlay_handoff");
}

TEST_F(AppStateTest, InitialViewFollowsTheStoredProfile) {
    auto fresh = create();
    // A fresh store starts at onboarding, and completing it moves the view to home. A later
    // instance over the same store starts at input because the profile is now stored, while user
    // u2's boxes hold no profile.
    EXPECT_EQ(fresh->state().view(), OverlayView::onboarding);
    EXPECT_FALSE(fresh->state().profile());
    await(fresh->state().completeOnboarding(someProfile()));
    EXPECT_EQ(fresh->state().view(), OverlayView::home);
    EXPECT_EQ(create()->state().view(), OverlayView::input);
    // Another user's boxes are separate.
    EXPECT_EQ(create(QStringLiteral("u2"))->state().view(), OverlayView::onboarding);
}

TEST_F(AppStateTest, NavigationAndNotifications) {
    auto services = create();
    AppState& state = services->state();
    QStringList calls;
    QObject::connect(&state, &AppState::changed, [&] { calls << QStringLiteral("first"); });
    const QMetaObject::Connection second =
        QObject::connect(&state, &AppState::changed, [&] { calls << QStringLiteral("second"); });

    // One showHome call switches both section and view, and observers run once each, in the order
    // they were connected.
    state.showHome();
    EXPECT_EQ(state.shellSection(), ShellSection::templates);
    EXPECT_EQ(state.view(), OverlayView::home);
    EXPECT_EQ(calls, (QStringList{"first", "second"}));

    state.showInput();
    state.openSettings(SettingsTab::profile);
    EXPECT_TRUE(state.settingsOpen());
    EXPECT_EQ(state.settingsTab(), SettingsTab::profile);
    // Opening settings right after showInput still leaves the view at home.
    EXPECT_EQ(state.view(), OverlayView::home);
    state.closeSettings();
    EXPECT_FALSE(state.settingsOpen());
    state.openSettings();
    // Opened without an argument, settings starts on the general tab.
    EXPECT_EQ(state.settingsTab(), SettingsTab::general);
    state.setSettingsTab(SettingsTab::privacy);
    state.setShellSection(ShellSection::history);
    EXPECT_EQ(state.shellSection(), ShellSection::history);

    QObject::disconnect(second);
    calls.clear();
    state.startTemplateAnalysis(QStringLiteral("fix it"));
    state.markPrefillPromptApplied();
    state.markPrefillPromptApplied(); // nothing left to clear: no notification
    // With second disconnected, only first records. There is one call for starting the template
    // analysis and one for the first prefill clear.
    EXPECT_EQ(calls, (QStringList{"first", "first"}));
    EXPECT_FALSE(state.prefillPrompt());
}

TEST_F(AppStateTest, ObserverWithAContextGoesAwayWithIt) {
    auto services = create();
    int calls = 0;
    auto context = std::make_unique<QObject>();
    // A connection given a context object ends when that object is destroyed, so the second
    // dismissError reaches no observer.
    QObject::connect(&services->state(), &AppState::changed, context.get(), [&] { ++calls; });
    services->state().dismissError();
    context.reset();
    services->state().dismissError();
    EXPECT_EQ(calls, 1);
}

TEST_F(AppStateTest, SelectedProjectHashComesFromTheSettings) {
    auto services = create();
    EXPECT_EQ(services->state().selectedProjectHash(), std::nullopt);
    // The getter reads the settings box on each call, so a value written straight into the box
    // shows up without any call on AppState.
    platform.boxes->box(QStringLiteral("app_settings"))
        .put(QStringLiteral("selectedProjectHash"), "abc");
    EXPECT_EQ(services->state().selectedProjectHash(), QStringLiteral("abc"));
}

} // namespace
