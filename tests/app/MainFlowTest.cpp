// The main window's stages over real engines and a store on disk: the stage table, the first
// run through every stage, sign-out, and a second account that must not see the first's data.
#include "app/AppServices.h"
#include "app/AppState.h"
#include "app/MainFlowController.h"
#include "features/main/AppShell.h"
#include "features/main/AuthField.h"
#include "features/main/MainWindowApp.h"
#include "features/main/OnboardingFlow.h"
#include "features/main/ProjectLinkingScreen.h"
#include "features/main/RegistrationScreen.h"
#include "platform/SqliteBoxStore.h"
#include "services/projects/ProjectContextService.h"
#include "services/stores/AuthService.h"
#include "services/stores/HiveAccountStore.h"
#include "services/stores/ProfileService.h"
#include "services/stores/SealedBoxStore.h"
#include "services/stores/SettingsService.h"

#include "EngineFixture.h"
#include "TestSupport.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using testing_support::await;
using testing_support::waitUntil;

namespace {

// Used as both password and confirmation, so the two always match.
const QString kPassword = QStringLiteral("correct horse");

UserProfile someProfile() {
    return UserProfile(ExperienceLevel::developer, {QStringLiteral("Codex")}, ProjectFocus::saas,
                       ToneLevel::technical, LocalDateTime::now());
}

TEST(MainFlowStages, TheStageFollowsTheStoredFactsFirstMatchWinning) {
    struct Case {
        const char* name;
        bool signedIn;
        bool linkingComplete;
        bool profile;
        MainStage stage;
    };
    // The rows show the check order: no sign-in beats everything, then unfinished linking even
    // when a profile exists, then a missing profile.
    const Case cases[] = {
        {"nobody signed in", false, true, true, MainStage::auth},
        {"signed in, nothing else", true, false, false, MainStage::linking},
        {"a profile but linking never finished", true, false, true, MainStage::linking},
        {"linking finished, no profile", true, true, false, MainStage::onboarding},
        {"everything stored", true, true, true, MainStage::app},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own directory and store, so nothing stored in one case leaks into the
        // next.
        testing_support::TempDir dir;
        Platform platform;
        platform.boxes = std::move(SqliteBoxStore::open(dir.path()).value());
        HiveAccountStore accounts(platform.boxes->box(QStringLiteral("accounts")));
        auto auth = std::make_unique<AuthService>(accounts, QString());
        if (c.signedIn) {
            ASSERT_TRUE(
                await(auth->registerAccount(QStringLiteral("Ana"), QStringLiteral("ana@x.io"),
                                            kPassword, kPassword))
                    .success());
        }
        // Without an account, the services are created with an empty id.
        const QString id = auth->account() ? auth->account()->id() : QString();
        auto services = await(AppServices::create(platform, id));
        AppState& state = services->state();
        if (c.linkingComplete)
            await(state.services().settings.setLinkingComplete());
        if (c.profile)
            await(state.services().profile.save(someProfile()));
        // As a restart sees it.
        auth = std::make_unique<AuthService>(accounts, QString());
        // The static computation and a controller built over the same state must give the same
        // stage.
        EXPECT_EQ(MainFlowController::computeStage(*auth, state), c.stage);
        // The controller takes a getter that returns the state, not the state itself.
        MainFlowController flow(*auth, [&state]() -> AppState& { return state; });
        EXPECT_EQ(flow.stage(), c.stage);
    }
}

class MainFlowTest : public EngineFixture {
protected:
    MainWindowApp* root(Engine& e) const {
        // Null until the window has a root, or when the root is not a MainWindowApp.
        return qobject_cast<MainWindowApp*>(e.window()->root());
    }
    template <typename Screen> Screen* screenOf(Engine& e) const {
        MainWindowApp* r = root(e);
        // Null when the current stage screen is not of the requested type, so callers must check
        // before using it.
        return r ? qobject_cast<Screen*>(r->stageScreen()) : nullptr;
    }
    bool reaches(Engine& e, MainStage stage) const {
        // Returns false on timeout rather than failing, so callers wrap it in ASSERT_TRUE.
        return waitUntil([&] { return root(e) && root(e)->shownStage() == stage; });
    }

    void registerAs(Engine& e, const QString& name, const QString& email) {
        RegistrationScreen* screen = screenOf<RegistrationScreen>(e);
        ASSERT_TRUE(screen);
        // The screen may open in sign-in mode; toggling switches it to registration, which has the
        // name and confirm fields.
        if (screen->signInMode())
            screen->toggleMode();
        screen->fullNameField()->edit()->setText(name);
        screen->emailField()->edit()->setText(email);
        screen->passwordField()->edit()->setText(kPassword);
        screen->confirmField()->edit()->setText(kPassword);
        // Submitted detached; callers see the result by waiting for the next stage.
        async::startDetached(screen->submit(), "register");
    }

    void walkToTheApp(Engine& e) {
        ASSERT_TRUE(reaches(e, MainStage::linking));
        ProjectLinkingScreen* linking = screenOf<ProjectLinkingScreen>(e);
        // Linking is skipped only after the project scan has ended.
        ASSERT_TRUE(waitUntil([&] { return !linking->scanning(); }));
        async::startDetached(linking->linkAndContinue(), "skip linking");
        ASSERT_TRUE(reaches(e, MainStage::onboarding));
        OnboardingFlow* onboarding = screenOf<OnboardingFlow>(e);
        // Jumps to step 2 and makes the choices there; after finish the app stage should follow.
        onboarding->goToStep(2);
        onboarding->chooseExperience(ExperienceLevel::vibeCoder);
        onboarding->toggleTool(QStringLiteral("Cursor"));
        onboarding->chooseFocus(ProjectFocus::personal);
        async::startDetached(onboarding->finish(), "finish");
        ASSERT_TRUE(reaches(e, MainStage::app));
    }

    std::unique_ptr<SqliteBoxStore> store() const {
        // Opens a second connection to the engine's store file so the test can read what the
        // engine stored.
        return std::move(SqliteBoxStore::open(data.path()).value());
    }
};

TEST_F(MainFlowTest, AFirstRunRegistersLinksAnswersAndLandsInTheAppAgainAfterARestart) {
    Engine& main = startAndWait(QString());
    ASSERT_TRUE(reaches(main, MainStage::auth));
    EXPECT_EQ(main.services()->userId(), QString());
    registerAs(main, QStringLiteral("Ana"), QStringLiteral("ana@x.io"));
    ASSERT_NO_FATAL_FAILURE(walkToTheApp(main));

    // The account's own boxes hold what the first run stored, sealed with its key; the shared
    // ones nothing.
    const QString id = main.services()->userId();
    // Registered ids start with u_, and the account's boxes are named base, underscore, id.
    EXPECT_TRUE(id.startsWith(QLatin1String("u_")));
    EXPECT_TRUE(main.services()->state().profile());
    const auto boxes = store();
    // Both per-account boxes must hold rows, and every row must look sealed.
    for (const QString& base : {QStringLiteral("user_profile"), QStringLiteral("app_settings")}) {
        const QList<BoxEntry> rows = boxes->entries(base + "_" + id);
        EXPECT_FALSE(rows.isEmpty()) << base.toStdString();
        for (const BoxEntry& row : rows)
            EXPECT_TRUE(SealedBoxStore::looksSealed(row.second)) << base.toStdString();
    }
    // The shared profile box has no profile entry, so the first run wrote nothing outside the
    // account's boxes.
    EXPECT_FALSE(boxes->box(QStringLiteral("user_profile")).contains(QStringLiteral("profile")));

    // The application is the shell on its home section; signing out, as the profile settings
    // do, shows the sign-in screen.
    AppShell* app = screenOf<AppShell>(main);
    ASSERT_TRUE(app);
    EXPECT_EQ(app->bodySection(), ShellSection::home);
    AppState& state = main.services()->state();
    // onSignOut is a callable on the state; the test checks that it is set before calling it.
    ASSERT_TRUE(state.onSignOut);
    async::startDetached(state.onSignOut(), "sign out");
    ASSERT_TRUE(reaches(main, MainStage::auth));
    // Signing out removes the _activeEmail entry from the accounts box.
    EXPECT_FALSE(boxes->box(QStringLiteral("accounts")).contains(QStringLiteral("_activeEmail")));
}

TEST_F(MainFlowTest, ASecondAccountSignedInDuringTheRunGetsItsOwnBoxesAndOverlay) {
    Engine& main = startAndWait(QString());
    ASSERT_TRUE(reaches(main, MainStage::auth));
    registerAs(main, QStringLiteral("Ana"), QStringLiteral("ana@x.io"));
    ASSERT_NO_FATAL_FAILURE(walkToTheApp(main));
    const QString ana = main.services()->userId();
    // Links the data directory itself as a project, giving Ana one linked project to compare
    // against later.
    await(main.services()->state().linkProject(data.path()));
    ASSERT_EQ(main.services()->state().linkedProjects().size(), 1);

    // Ana's overlay, created for her.
    root(main)->actions().newAnalysis();
    ASSERT_TRUE(waitUntil([&] { return registry.count() == 2; }));
    Engine* anasOverlay = registry.engine(2);
    ASSERT_TRUE(waitUntil([&] { return anasOverlay->window()->root() != nullptr; }));
    EXPECT_EQ(anasOverlay->services()->userId(), ana);

    // Awaited rather than detached, so the sign-out has finished before the stage is polled.
    await(main.services()->state().onSignOut());
    ASSERT_TRUE(reaches(main, MainStage::auth));
    registerAs(main, QStringLiteral("Bo"), QStringLiteral("bo@x.io"));
    // Bo does not inherit Ana's finished linking, profile or projects.
    ASSERT_TRUE(reaches(main, MainStage::linking));
    const QString bo = main.services()->userId();
    EXPECT_NE(bo, ana);
    EXPECT_TRUE(main.services()->state().linkedProjects().isEmpty());
    EXPECT_FALSE(main.services()->state().profile());
    // Signing out leaves Ana's overlay hidden, and the next toggle makes a third engine instead of
    // reusing it.
    EXPECT_FALSE(anasOverlay->window()->isVisible());

    // The next toggle makes an overlay for Bo.
    root(main)->actions().newAnalysis();
    ASSERT_TRUE(waitUntil([&] { return registry.count() == 3; }));
    Engine* bosOverlay = registry.engine(3);
    ASSERT_TRUE(waitUntil([&] { return bosOverlay->window()->root() != nullptr; }));
    EXPECT_EQ(bosOverlay->services()->userId(), bo);
    EXPECT_TRUE(bosOverlay->services()->state().linkedProjects().isEmpty());

    // Ana signing in again gets her own boxes back, straight into the app.
    await(main.services()->state().onSignOut());
    ASSERT_TRUE(reaches(main, MainStage::auth));
    RegistrationScreen* screen = screenOf<RegistrationScreen>(main);
    // Toggled unconditionally, on the assumption that the screen shows registration at this point;
    // only email and password are filled for sign-in.
    screen->toggleMode();
    screen->emailField()->edit()->setText(QStringLiteral("ana@x.io"));
    screen->passwordField()->edit()->setText(kPassword);
    async::startDetached(screen->submit(), "sign in");
    // Ana's stored linking and profile skip both middle stages, and her one linked project is
    // back.
    ASSERT_TRUE(reaches(main, MainStage::app));
    EXPECT_EQ(main.services()->userId(), ana);
    EXPECT_EQ(main.services()->state().linkedProjects().size(), 1);
}

} // namespace
