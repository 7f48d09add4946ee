// A first run of the real program under Xvfb, driven with xdotool as a user would: register,
// skip linking, answer the onboarding, reach the application; a restart lands there directly;
// signing out from the profile settings shows the sign-in screen. vellaro-cli agrees about the
// account at each step. Each step leaves a screenshot in <build>/screenshots/first-run.
#include "VellaroUnderX.h"

#include "controls/GhostButtonSmall.h"
#include "core/Json.h"
#include "features/main/AppShell.h"
#include "features/main/ProfileAvatar.h"
#include "features/main/TopBar.h"
#include "features/settings/SettingsModal.h"
#include "features/settings/SettingsProfileTab.h"
#include "services/stores/ProfileService.h"

#include "ShellFixture.h"

#include <QScrollArea>
#include <QScrollBar>

#include <QDir>

namespace {

// Where the avatar is, and where "Sign out" is once the Profile tab is scrolled to its end, in
// the 1100 × 720 main window; laid out offscreen by the same widgets.
struct SignOutSpots {
    QPoint avatar;
    QPoint signOut;
};

SignOutSpots signOutSpots() {
    ShellFixture f;
    AppState& state = f.state();
    async::runToEnd(state.services().profile.save(
        UserProfile(ExperienceLevel::vibeCoder, {QStringLiteral("Cursor")},
                    ProjectFocus::clientSites, ToneLevel::explained, f.clock.now())));
    AppShell shell(state, {.settingsContent = [&state] { return new SettingsModal(state, {}); }},
                   nullptr, f.clock);
    shell.resize(1100, 720);
    shell.show();
    testing_support::drainEvents();
    SignOutSpots spots;
    ProfileAvatar* avatar = shell.topBar()->avatar();
    spots.avatar = avatar->mapTo(&shell, avatar->rect().center());
    state.openSettings(SettingsTab::profile);
    testing_support::drainEvents();
    auto* modal = shell.findChild<SettingsModal*>();
    auto* tab = modal ? qobject_cast<SettingsProfileTab*>(modal->page()) : nullptr;
    auto* scroll = modal ? modal->findChild<QScrollArea*>() : nullptr;
    if (!tab || !scroll)
        return spots;
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    testing_support::drainEvents();
    QWidget* button = tab->signOutButton();
    spots.signOut = button->mapTo(&shell, button->rect().center());
    return spots;
}

class FirstRunTest : public VellaroUnderX {
protected:
    void SetUp() override {
        VellaroUnderX::SetUp();
        QDir().mkpath(QStringLiteral(SCREENSHOT_DIR "/first-run"));
    }

    std::optional<Json> accountShown() const {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(QStringLiteral(VELLARO_CLI_PATH),
                {QStringLiteral("account"), QStringLiteral("show"), QStringLiteral("--json")});
        if (!p.waitForFinished(60000) || p.exitCode() != 0)
            return std::nullopt;
        return json::parse(QString::fromUtf8(p.readAllStandardOutput()));
    }

    void start() { startProgram(); }
    // Waits for the main flow to show a stage, as the program logs it.
    bool shows(const char* stage) {
        const QString line = QStringLiteral("[main-flow] showing ") + QLatin1String(stage);
        return until([&] { return log.contains(line); }) || log.contains(line);
    }
    void focusWindow() { xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}); }
    // A picture of the window, in <build>/screenshots/first-run.
    void shot(const QString& name) {
        keepPicture(window,
                    QStringLiteral(SCREENSHOT_DIR "/first-run/") + name + QStringLiteral(".png"));
    }
};

TEST_F(FirstRunTest, RegisterSkipLinkingAnswerReachTheAppRestartAndSignOut) {
    EXPECT_EQ(accountShown(), Json());
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(shows("auth")) << failure();
    shot(QStringLiteral("1-registration"));

    // The full name field has the keyboard; Tab goes from field to field.
    focusWindow();
    type(QStringLiteral("Ana Lima"));
    keys({QStringLiteral("Tab")});
    type(QStringLiteral("ana@example.com"));
    keys({QStringLiteral("Tab")});
    type(QStringLiteral("correct horse"));
    keys({QStringLiteral("Tab")});
    type(QStringLiteral("correct horse"));
    keys({QStringLiteral("Return")});
    ASSERT_TRUE(shows("linking")) << failure();
    const std::optional<Json> account = accountShown();
    ASSERT_TRUE(account && account->is_object()) << failure();
    EXPECT_EQ(account->at("email"), "ana@example.com");
    EXPECT_EQ(account->at("fullName"), "Ana Lima");
    shot(QStringLiteral("2-linking"));

    // Nothing to link in a fresh home: "Skip for now" at the bottom right.
    clickAt({830, 641});
    ASSERT_TRUE(shows("onboarding")) << failure();
    shot(QStringLiteral("3-onboarding-welcome"));

    // "Get started" and "Continue" have the keyboard in turn.
    focusWindow();
    keys({QStringLiteral("Return")});
    shot(QStringLiteral("4-onboarding-hotkey"));
    keys({QStringLiteral("Return")});
    shot(QStringLiteral("5-onboarding-questions"));
    // The first experience chip has it on the questions: "I vibe-code", then three on to
    // "Cursor", seven more to "Client sites", and past the other focuses, the tone and "Back"
    // to "Start using Vellaro".
    keys({QStringLiteral("space"), QStringLiteral("Tab"), QStringLiteral("Tab"),
          QStringLiteral("Tab"), QStringLiteral("space")});
    QStringList toFocus;
    for (int i = 0; i < 7; ++i)
        toFocus << QStringLiteral("Tab");
    keys(toFocus + QStringList{QStringLiteral("space")});
    shot(QStringLiteral("6-onboarding-answered"));
    QStringList toStart;
    for (int i = 0; i < 6; ++i)
        toStart << QStringLiteral("Tab");
    keys(toStart + QStringList{QStringLiteral("Return")});
    ASSERT_TRUE(shows("app")) << failure();
    shot(QStringLiteral("7-app"));
    EXPECT_EQ(accountShown(), account);

    // A restart goes straight to the application, still signed in.
    stop();
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(shows("app")) << failure();
    EXPECT_FALSE(log.contains(QStringLiteral("[main-flow] showing auth")));
    EXPECT_EQ(accountShown(), account);
    QString profile;
    {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(QStringLiteral(VELLARO_CLI_PATH),
                {QStringLiteral("profile"), QStringLiteral("show"), QStringLiteral("--json")});
        ASSERT_TRUE(p.waitForFinished(60000));
        profile = QString::fromUtf8(p.readAllStandardOutput());
    }
    const std::optional<Json> stored = json::parse(profile);
    ASSERT_TRUE(stored && stored->is_object()) << profile.toStdString();
    EXPECT_EQ(stored->at("experienceLevel"), "vibe-coder");
    EXPECT_EQ(stored->at("primaryTools"), Json::array({"Cursor"}));
    EXPECT_EQ(stored->at("projectFocus"), "client-sites");

    // The avatar opens settings on the Profile tab; "Sign out" is at its end.
    const SignOutSpots spots = signOutSpots();
    ASSERT_FALSE(spots.signOut.isNull());
    shot(QStringLiteral("8-app-after-restart"));
    clickAt(spots.avatar);
    shot(QStringLiteral("9-profile-settings"));
    xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("640"),
         QStringLiteral("400"), QStringLiteral("click"), QStringLiteral("--repeat"),
         QStringLiteral("30"), QStringLiteral("--delay"), QStringLiteral("15"),
         QStringLiteral("5")});
    shot(QStringLiteral("10-profile-end"));
    clickAt(spots.signOut);
    ASSERT_TRUE(shows("auth")) << failure();
    shot(QStringLiteral("11-signed-out"));
    EXPECT_EQ(accountShown(), Json());
}

} // namespace
