/*
 * Runs the main engine and its overlay through the fixture and drives them over their channels.
 * SetUp waits for the main engine, its overlay manager and the main channel's handler. Tests then
 * toggle the overlay through the manager, wait for its engine to finish starting, and check what
 * crosses between the two states: prefill text, linked projects and selection, saved analyses and
 * the screen switch. Direct channel calls with malformed arguments check that a bad message fails
 * only that call.
 */
#include "app/AppServices.h"
#include "app/AppState.h"
#include "app/BoxNames.h"
#include "app/OverlayWindowManager.h"
#include "app/WindowIpc.h"
#include "features/overlay/ComposerField.h"
#include "features/overlay/OverlayRoot.h"
#include "features/overlay/OverlayWindowApp.h"
#include "features/overlay/PromptInput.h"
#include "models/ProjectKey.h"
#include "platform/SqliteBoxStore.h"
#include "services/projects/ProjectContextService.h"

#include "EngineFixture.h"
#include "LogCapture.h"

#include <QTest>

using testing_support::await;
using testing_support::waitUntil;

namespace {

// The main window and the overlay as the host runs them, talking over their channels.
class WindowMessagingTest : public EngineFixture {
protected:
    void SetUp() override {
        Engine& e = startAndWait(QString());
        main = &e;
        // Both waits poll; a timeout fails SetUp instead of leaving null pointers for the tests.
        ASSERT_TRUE(waitUntil([&] { return e.findChild<OverlayWindowManager*>() != nullptr; }));
        manager = e.findChild<OverlayWindowManager*>();
        // The manager exists before the main handler is installed; wait for the handler too.
        ASSERT_TRUE(waitUntil([&] { return channels().hasHandler(windowIpc::kMainChannel); }));
    }
    AppState& mainState() { return main->services()->state(); }
    ChannelRouter& channels() { return main->platform().multiWindow->channels(); }
    // Null until the manager has an overlay controller, that is, before the first toggle.
    Engine* overlayEngine() {
        return manager->overlayController() ? registry.engine(*manager->overlayController())
                                            : nullptr;
    }
    // Waits until the overlay has finished its start-up (its root screen is up).
    AppState* startedOverlay() {
        // The overlay counts as started once its engine has services and its window has a root; a
        // timeout returns null, which every test asserts against.
        if (!waitUntil([&] {
                Engine* e = overlayEngine();
                return e && e->services() && e->window()->root();
            }))
            return nullptr;
        return &overlayEngine()->services()->state();
    }
    // Blocks until the invoked method answers; a false Result is what the malformed-message test
    // counts as a failed call.
    Result<QString> call(const QString& channel, const QString& method, const QString& arg) {
        return await(channels().invoke(channel, method, arg));
    }

    Engine* main = nullptr;
    OverlayWindowManager* manager = nullptr;
};

TEST_F(WindowMessagingTest, ATemplateToggleStartsTheOverlayWithItsTextAndTheMainWindowsProjects) {
    // data.write returns the written file's path; dropping its last segment leaves the project
    // folder.
    const QString project =
        data.write(QStringLiteral("shop/package.json"), "{}").section('/', 0, -2);
    await(mainState().linkProject(project));
    LogCapture log;

    // The toggle that carries text starts the overlay with it; the handoff box's prefill key is
    // gone afterwards, so the text is taken once.
    await(manager->toggle(QStringLiteral("Fix the responsive layout issues on this screen")));
    AppState* overlay = startedOverlay();
    ASSERT_TRUE(overlay);
    EXPECT_TRUE(overlayEngine()->window()->isVisible());
    // The composer took the text over.
    auto* app = qobject_cast<OverlayWindowApp*>(overlayEngine()->window()->root());
    ASSERT_TRUE(app);
    EXPECT_EQ(app->root()->composer()->text(), "Fix the responsive layout issues on this screen");
    EXPECT_EQ(overlay->view(), OverlayView::input);
    EXPECT_FALSE(main->platform().boxes->box(boxNames::overlayHandoff).get("prefill"));

    // The overlay has the main window's projects and selection, pulled and pushed.
    ASSERT_EQ(overlay->linkedProjects().size(), 1);
    // The selection arrives as the stable hash of the linked path.
    EXPECT_EQ(overlay->selectedProjectHash(), projectKey::stablePathHash(project));
    EXPECT_TRUE(
        waitUntil([&] { return log.contains("[overlay-manager] stateSync pushed to overlay"); }));
    // Either route may deliver the projects first, the initial pull or a pushed sync, so either
    // log line passes.
    EXPECT_TRUE(log.contains("[overlay] initial state pulled (1 projects)") ||
                log.contains("[overlay] stateSync received (1 projects)"));

    // Hidden and shown again: the same engine.
    await(manager->toggle());
    EXPECT_FALSE(overlayEngine()->window()->isVisible());
    await(manager->toggle());
    EXPECT_TRUE(overlayEngine()->window()->isVisible());
    // Two engines, main and overlay: hiding and showing reuse the overlay instead of starting
    // another.
    EXPECT_EQ(registry.count(), 2);
}

TEST_F(WindowMessagingTest, AfterTheOverlayHidItselfOneToggleShowsItAgain) {
    await(manager->toggle());
    ASSERT_TRUE(startedOverlay());
    auto* app = qobject_cast<OverlayWindowApp*>(overlayEngine()->window()->root());
    ASSERT_TRUE(app);
    // Escape, as the user presses it in the composer.
    QTest::keyClick(app->root()->composer()->field(), Qt::Key_Escape);
    ASSERT_FALSE(overlayEngine()->window()->isVisible());
    await(manager->toggle());
    EXPECT_TRUE(overlayEngine()->window()->isVisible());
    await(manager->toggle());
    EXPECT_FALSE(overlayEngine()->window()->isVisible());
}

TEST_F(WindowMessagingTest, ATemplateShowFillsTheComposerOfARunningOverlayAndAPlainOneDoesNot) {
    await(manager->toggle());
    ASSERT_TRUE(startedOverlay());
    auto* app = qobject_cast<OverlayWindowApp*>(overlayEngine()->window()->root());
    ASSERT_TRUE(app);
    // The user's own words are placed in the composer before the overlay is hidden.
    app->root()->composer()->field()->replaceText(QStringLiteral("my own words"));
    await(manager->toggle());
    ASSERT_FALSE(overlayEngine()->window()->isVisible());

    // A plain show: the composer keeps what the user wrote.
    LogCapture log;
    await(manager->toggle());
    ASSERT_TRUE(
        waitUntil([&] { return log.contains("[overlay-manager] stateSync pushed to overlay"); }));
    // Events are drained after the push, so a prefill, had one been sent, would already be in the
    // composer.
    testing_support::drainEvents();
    EXPECT_EQ(app->root()->composer()->text(), "my own words");
    await(manager->toggle());

    // A template's show: its text arrives in the composer, taken from the box once.
    const QString prompt = QStringLiteral("Run a security check on this code");
    // A toggle with text on a hidden, running overlay: the text reaches the composer, the box key
    // is removed, and the overlay's prefillPrompt empties once it is used.
    await(manager->toggle(prompt));
    EXPECT_TRUE(overlayEngine()->window()->isVisible());
    ASSERT_TRUE(waitUntil([&] { return app->root()->composer()->text() == prompt; }));
    EXPECT_FALSE(main->platform().boxes->box(boxNames::overlayHandoff).get("prefill"));
    EXPECT_TRUE(waitUntil([&] { return !overlayEngine()->services()->state().prefillPrompt(); }));
}

// Projects linked from outside before the start (`vellaro-cli projects link`), none selected.
class LinkedProjectsMessagingTest : public WindowMessagingTest {
protected:
    void SetUp() override {
        // Each package.json marks a project folder; paths keeps the folders in linking order,
        // commerce first.
        for (const char* name : {"commerce", "blog"})
            paths << data.write(QStringLiteral("%1/package.json").arg(name), "{}")
                         .section('/', 0, -2);
        {
            // The store is opened on the fixture's data before any engine runs; the block ends it
            // before the main engine opens the same data.
            auto store = SqliteBoxStore::open(data.path());
            ASSERT_TRUE(store) << store.error().toStdString();
            ProjectContextService projects(store.value()->box(boxNames::projectContexts));
            // Linked straight through the service, as a tool outside the app would do it.
            for (const QString& path : paths)
                await(projects.link(path, QStringLiteral("Unknown"), {}, false));
        }
        WindowMessagingTest::SetUp();
    }
    QStringList paths;
};

TEST_F(LinkedProjectsMessagingTest, TheMainWindowsStartSelectsTheFirstProjectForBothWindows) {
    const QList<ProjectContext> linked = mainState().linkedProjects();
    ASSERT_EQ(linked.size(), 2);
    // The main window picks its selection after start-up, so the test waits for it.
    ASSERT_TRUE(waitUntil([&] { return mainState().selectedProject().has_value(); }));
    EXPECT_EQ(mainState().selectedProjectHash(), linked.first().pathHash());

    await(manager->toggle());
    AppState* overlay = startedOverlay();
    ASSERT_TRUE(overlay);
    ASSERT_TRUE(overlay->selectedProject());
    // The overlay receives the same first project, and its active path catches up after the push.
    EXPECT_EQ(overlay->selectedProject()->projectPath(), linked.first().projectPath());
    EXPECT_TRUE(
        waitUntil([&] { return overlay->activeProjectPath() == linked.first().projectPath(); }));
}

TEST_F(LinkedProjectsMessagingTest, AStateWithoutASelectionMakesTheOverlaySelectAndReportIt) {
    ASSERT_TRUE(waitUntil([&] { return mainState().selectedProject().has_value(); }));
    await(manager->toggle());
    AppState* overlay = startedOverlay();
    ASSERT_TRUE(overlay);
    // The selection is lost on the main side (say, the settings were reset meanwhile); the next
    // push has projects and no selection.
    main->platform()
        .boxes->box(boxNames::appSettings)
        .remove(QStringLiteral("selectedProjectHash"));
    // Hide, then show under a fresh log capture, so the push checked below is the one sent after
    // the selection was removed.
    await(manager->toggle());
    LogCapture log;
    await(manager->toggle());
    ASSERT_TRUE(
        waitUntil([&] { return log.contains("[overlay-manager] stateSync pushed to overlay"); }));
    const QString first = mainState().linkedProjects().first().pathHash();
    // The overlay picks the first linked project itself and sends the choice back, where the main
    // window stores it.
    EXPECT_EQ(overlay->selectedProjectHash(), first);
    // Stored through the main window, as a selection made in the overlay is.
    EXPECT_TRUE(waitUntil([&] { return mainState().selectedProjectHash() == first; }));
}

TEST_F(WindowMessagingTest, TheOverlaysSelectionAndSavedAnalysesReachTheMainWindow) {
    await(manager->toggle());
    AppState* overlay = startedOverlay();
    ASSERT_TRUE(overlay);

    // A key the main window does not know is stored as given.
    await(overlay->selectProject(QStringLiteral("feedbeef")));
    // The main window stores a hash it has never linked exactly as given.
    EXPECT_TRUE(waitUntil([&] { return mainState().selectedProjectHash() == "feedbeef"; }));

    PromptHistoryEntry entry;
    entry.projectPathHash = QStringLiteral("feedbeef");
    entry.roughPrompt = QStringLiteral("make the header sticky");
    entry.improvedPrompt = QStringLiteral("In @src/Header.tsx, make the header sticky.");
    // The overlay's callback forwards the entry to the main window, whose history then holds
    // exactly this one.
    ASSERT_TRUE(overlay->onAnalysisSaved);
    await(overlay->onAnalysisSaved(entry));
    const auto history = mainState().allHistory();
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history.first().improvedPrompt, entry.improvedPrompt);

    // The composer's Screen switch reaches the main window, whose next summon follows it.
    EXPECT_TRUE(mainState().composerScreenSwitch());
    // The switch starts on in the main window; each change made in the overlay travels over the
    // channel, so the main side is waited for.
    overlay->setComposerScreenSwitch(false);
    EXPECT_TRUE(waitUntil([&] { return !mainState().composerScreenSwitch(); }));
    overlay->setComposerScreenSwitch(true);
    EXPECT_TRUE(waitUntil([&] { return mainState().composerScreenSwitch(); }));
}

TEST_F(WindowMessagingTest, MalformedCallsFailAndNeitherWindowFalls) {
    await(manager->toggle());
    ASSERT_TRUE(startedOverlay());
    // Ten million opening braces, large enough that both analysisSaved and stateSync refuse it.
    const QString huge(10 * 1024 * 1024, QLatin1Char('{'));
    struct Case {
        QString channel, method, argument;
        bool succeeds;
    };
    // Unknown methods on either channel succeed and do nothing, an empty screenPicture means no
    // picture, and an analysisSaved of {} is accepted with default values.
    const QList<Case> cases = {
        {windowIpc::kMainChannel, "analysisSaved", "not json", false},
        {windowIpc::kMainChannel, "analysisSaved", "[1,2]", false},
        {windowIpc::kMainChannel, "analysisSaved", huge, false},
        {windowIpc::kMainChannel, "analysisSaved", "{}", true}, // every key missing: defaults
        {windowIpc::kMainChannel, "noSuchMethod", "x", true},   // ignored
        {windowIpc::kOverlayChannel, "stateSync", "not json", false},
        {windowIpc::kOverlayChannel, "stateSync", R"({"projects":[{"projectPath":7}]})", false},
        {windowIpc::kOverlayChannel, "stateSync", R"({"selectedHash":[],"projects":[]})", false},
        {windowIpc::kOverlayChannel, "stateSync", huge, false},
        {windowIpc::kOverlayChannel, "stateSync", R"({"selectedHash":null})", true},
        {windowIpc::kOverlayChannel, "whatever", "", true},
        {windowIpc::kMainChannel, "screenSwitch", "maybe", false},
        {windowIpc::kOverlayChannel, "screenPicture", "not json", false},
        {windowIpc::kOverlayChannel, "screenPicture", R"({"data":"bm90IGFuIGltYWdl"})", false},
        {windowIpc::kOverlayChannel, "screenPicture", "", true}, // none
    };
    // Each mismatch prints the channel, the method and the first forty characters of the argument.
    for (const Case& c : cases)
        EXPECT_EQ(bool(call(c.channel, c.method, c.argument)), c.succeeds)
            << c.channel.toStdString() << " " << c.method.toStdString() << " "
            << c.argument.left(40).toStdString();
    // One entry, from the {} case; no failed call added anything to history.
    EXPECT_EQ(mainState().allHistory().size(), 1);
    // getState still answers with a state that decodes, so the main window kept running.
    const Result<QString> state = call(windowIpc::kMainChannel, "getState", QString());
    ASSERT_TRUE(state);
    EXPECT_TRUE(windowIpc::decodeState(state.value()));
}

} // namespace
