/*
 * Exercises AppState's project selection over a SQLite-backed store in a temporary directory,
 * through the services that AppServices::create builds on top of it. Each test reaches AppState
 * through services->state(). It reads results either from AppState's getters or straight from the
 * app_settings box, and counts changed signals to see how often observers were told. Overlay tests
 * first install onProjectSelected and call applyProjectsSnapshot, which moves the state to a
 * window-local selection that is reported instead of written. A separate test swaps in a
 * map-backed environment so that the login entry lands under the temporary config directory.
 */
#include "app/AppServices.h"
#include "app/AppState.h"
#include "models/ProjectKey.h"
#include "platform/Platform.h"
#include "platform/SqliteBoxStore.h"
#include "services/projects/ProjectContextService.h"
#include "services/projects/ProjectIndex.h"
#include "services/stores/HistoryService.h"
#include "services/stores/SettingsService.h"

#include "MapEnvironment.h"
#include "TestSupport.h"

#include <QTest>

#include <gtest/gtest.h>

using testing_support::await;
using testing_support::TempDir;

namespace {

// A window's state over a real store in a temporary directory, with a small project on disk.
class AppStateProjectsTest : public testing::Test {
protected:
    AppStateProjectsTest() {
        // The project sits under the temporary directory. The files written next make it
        // non-empty, and later assertions look for its package.json and app/page.tsx.
        project = dir.path() + QStringLiteral("/shop");
        dir.write(QStringLiteral("shop/package.json"), R"({"dependencies":{"next":"14"}})");
        dir.write(QStringLiteral("shop/app/page.tsx"),
                  "export default function Page() { return null }\n");
        dir.write(QStringLiteral("shop/.env"), "API_KEY=abcdefghijklmnopqrstuvwxyz123456\n");
        // The store has to be in the platform before AppServices::create runs, because the
        // services open their boxes from platform.boxes.
        platform.boxes = std::move(SqliteBoxStore::open(dir.file(QStringLiteral("data"))).value());
        services = await(AppServices::create(platform, QString()));
        // The connection is made after create, so the count covers only changes the test itself
        // causes. Tests compare it to exact numbers or to a value taken earlier.
        QObject::connect(&state(), &AppState::changed, [this] { ++notifications; });
    }
    AppState& state() { return services->state(); }
    // This is the box the settings service uses for an empty user name, so tests can plant or
    // inspect the stored selection key directly.
    Box settingsBox() { return platform.boxes->box(QStringLiteral("app_settings")); }

    TempDir dir;
    QString project;
    Platform platform;
    std::unique_ptr<AppServices> services;
    int notifications = 0;
};

// Linking through AppState stores the record and makes its stable path hash the selection. It also
// reads the files into the loaded snapshot and leaves exactly one pending event in the outbox.
TEST_F(AppStateProjectsTest, LinkProjectSelectsItLoadsItsSnapshotAndQueuesASyncEvent) {
    const ProjectContext record = await(state().linkProject(project));
    EXPECT_EQ(record.detectedStack(), "Unknown");
    EXPECT_EQ(state().selectedProjectHash(), projectKey::stablePathHash(project));
    ASSERT_TRUE(state().selectedProject());
    EXPECT_EQ(state().activeProjectPath(), project);
    ASSERT_TRUE(state().loadedProject());
    EXPECT_TRUE(state().loadedProject()->fileNames.contains(QStringLiteral("package.json")));
    EXPECT_EQ(state().syncOutboxSummary().pendingCount, 1);
    EXPECT_EQ(state().linkedProjects().size(), 1);
    EXPECT_GT(notifications, 0);
}

TEST_F(AppStateProjectsTest, LegacySelectionIsFoundAndNormalisedOnce) {
    await(state().linkProject(project));
    // The older key form is planted straight into the settings. selectedProject still resolves it,
    // and normalizeSelectedProject rewrites it to the stable hash.
    settingsBox().put(QStringLiteral("selectedProjectHash"),
                      json::toStd(projectKey::legacyKey(project)));
    ASSERT_TRUE(state().selectedProject());
    await(state().normalizeSelectedProject());
    EXPECT_EQ(settingsBox().get(QStringLiteral("selectedProjectHash")),
              Json(json::toStd(projectKey::stablePathHash(project))));
    // A second normalize finds the stable hash already stored and emits no change signal.
    const int before = notifications;
    await(state().normalizeSelectedProject());
    EXPECT_EQ(notifications, before);
}

TEST_F(AppStateProjectsTest, UnknownKeyIsStoredAsGivenAndNothingLoads) {
    // An unknown key is stored unchanged, resolves to no project, loads no snapshot and notifies
    // exactly once.
    await(state().selectProject(QStringLiteral("no-such-project")));
    EXPECT_EQ(state().selectedProjectHash(), QStringLiteral("no-such-project"));
    EXPECT_FALSE(state().selectedProject());
    EXPECT_FALSE(state().loadedProject());
    EXPECT_EQ(notifications, 1);
}

TEST_F(AppStateProjectsTest, OverlaySnapshotKeepsTheSelectionInsideTheWindow) {
    const ProjectContext record = await(state().linkProject(project));
    QString reported;
    state().onProjectSelected = [&](QString key) -> QCoro::Task<> {
        reported = key;
        co_return;
    };
    // After applyProjectsSnapshot the window keeps its own selection. Selecting by the legacy key
    // hands onProjectSelected the record's stable hash, not the key given, and the local selection
    // takes that hash too.
    state().applyProjectsSnapshot({record}, projectKey::legacyKey(project));
    EXPECT_TRUE(state().usesLocalSelection());
    EXPECT_EQ(state().activeProjectPath(), project);
    await(state().selectProject(projectKey::legacyKey(project)));
    EXPECT_EQ(reported, record.pathHash());
    EXPECT_EQ(state().selectedProjectHash(), record.pathHash());
}

TEST_F(AppStateProjectsTest, TheFirstLinkedProjectBecomesTheSelectionWhenNoneIs) {
    // Nothing linked: nothing to select, nothing stored, nobody told.
    await(state().selectFirstProjectWhenNoneSelected());
    // The settings key stays absent, no change signal fires, and the active path falls back to
    // "untitled".
    EXPECT_FALSE(settingsBox().get(QStringLiteral("selectedProjectHash")));
    EXPECT_EQ(notifications, 0);
    EXPECT_EQ(state().activeProjectPath(), "untitled");

    // Two projects linked from outside (as `vellaro-cli projects link` does), none selected.
    dir.write(QStringLiteral("blog/index.md"), "# Blog\n");
    const QString blog = dir.file(QStringLiteral("blog"));
    ProjectContextService& projects = state().services().projects;
    // Linking through the project service bypasses AppState, so nothing is selected. The cases
    // below use first and last of linkedProjects.
    await(projects.link(project, QStringLiteral("Unknown"), {}, false));
    await(projects.link(blog, QStringLiteral("Unknown"), {}, false));
    const ProjectContext first = state().linkedProjects().first();
    const ProjectContext second = state().linkedProjects().last();

    struct Case {
        const char* name;
        std::optional<QString> storedBefore;
        QString selectedAfter;
    };
    // Each case sets or clears the stored key and runs the same call. An absent key, or one naming
    // no project, is replaced by the first project's hash. A key that resolves, stable or legacy,
    // is kept exactly as stored, so the legacy form is not normalised here.
    const Case cases[] = {
        {"none selected", std::nullopt, first.pathHash()},
        {"a key no project has", QStringLiteral("gone"), first.pathHash()},
        {"the second selected", second.pathHash(), second.pathHash()},
        {"its legacy key", projectKey::legacyKey(second.projectPath()),
         projectKey::legacyKey(second.projectPath())},
    };
    for (const Case& c : cases) {
        if (c.storedBefore)
            settingsBox().put(QStringLiteral("selectedProjectHash"), json::toStd(*c.storedBefore));
        else
            settingsBox().remove(QStringLiteral("selectedProjectHash"));
        await(state().selectFirstProjectWhenNoneSelected());
        EXPECT_EQ(settingsBox().get(QStringLiteral("selectedProjectHash")),
                  Json(json::toStd(c.selectedAfter)))
            << c.name;
    }

    // What the analysis reads is the chosen project, not "untitled".
    settingsBox().remove(QStringLiteral("selectedProjectHash"));
    await(state().selectFirstProjectWhenNoneSelected());
    ASSERT_TRUE(state().selectedProject());
    EXPECT_EQ(state().activeProjectPath(), first.projectPath());
    ASSERT_TRUE(state().loadedProject());
    EXPECT_FALSE(state().loadedProject()->fileNames.isEmpty());
}

TEST_F(AppStateProjectsTest, TheOverlayReportsTheFirstProjectItSelectsToTheMainWindow) {
    // In overlay mode, the first project picked goes to onProjectSelected once and is held
    // locally. The app_settings key stays absent, and a rerun with a selection in place reports
    // nothing more.
    const ProjectContext record = await(state().services().projects.link(project, "Unknown", {}));
    QStringList reported;
    state().onProjectSelected = [&](QString key) -> QCoro::Task<> {
        reported << key;
        co_return;
    };
    // A state from the main window with the project and no selection.
    state().applyProjectsSnapshot({record}, std::nullopt);
    await(state().selectFirstProjectWhenNoneSelected());
    EXPECT_EQ(reported, QStringList{record.pathHash()});
    EXPECT_EQ(state().selectedProjectHash(), record.pathHash());
    EXPECT_EQ(state().activeProjectPath(), project);
    // The overlay never writes the selection itself.
    EXPECT_FALSE(settingsBox().get(QStringLiteral("selectedProjectHash")));
    // Selected once: a second run leaves it be.
    await(state().selectFirstProjectWhenNoneSelected());
    EXPECT_EQ(reported.size(), 1);
}

// Selecting a project in the overlay indexes it for a deep read in the background.
TEST_F(AppStateProjectsTest, OverlaySelectionPreparesTheDeepIndex) {
    const ProjectContext record = await(state().linkProject(project));
    EXPECT_FALSE(state().deepIndex());
    state().applyProjectsSnapshot({record}, record.pathHash());
    // The deep index is built in the background, so the event loop is spun for up to ten seconds
    // until it appears. A find result of zero or more means the file was indexed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(state().deepIndex()); }, 10000));
    EXPECT_EQ(state().deepIndex()->root(), project);
    EXPECT_GE(state().deepIndex()->find(QStringLiteral("app/page.tsx")), 0);
    EXPECT_FALSE(state().snapshotReadDeeply()); // the snapshot itself stays the quick one
}

TEST_F(AppStateProjectsTest, AttachedFilesAreRedactedAndCounted) {
    // setFiles takes the given path as the active project path. The password literal counts as one
    // redaction and does not appear in the combined text.
    state().setFiles({{QStringLiteral("config.js"),
                       QStringLiteral("const password = \"hunter2hunter2hunter2\";\n")}},
                     QStringLiteral("/tmp/config.js"));
    EXPECT_EQ(state().activeProjectPath(), "/tmp/config.js");
    EXPECT_EQ(state().redactedCount(), 1);
    ASSERT_TRUE(state().loadedProject());
    EXPECT_FALSE(
        state().loadedProject()->combinedText.contains(QStringLiteral("hunter2hunter2hunter2")));
}

TEST_F(AppStateProjectsTest, AllHistoryListsAnOverlayEntryTheBoxAlsoHoldsOnce) {
    // The same entry is both in the history box and in the overlay's external list, and a copy one
    // day newer is added. allHistory lists two entries, the shared one only once, with the newer
    // one first.
    PromptHistoryEntry entry;
    entry.projectPathHash = QStringLiteral("p1");
    entry.roughPrompt = QStringLiteral("fix");
    entry.improvedPrompt = QStringLiteral("In @app/page.tsx, fix the page.");
    entry.timestamp = LocalDateTime::fromLocal(QDate(2026, 12, 1), QTime(10, 0));
    state().services().history.add(entry);
    PromptHistoryEntry newer = entry;
    newer.timestamp = entry.timestamp.addDays(1);
    state().noteExternalAnalysis(entry);
    state().noteExternalAnalysis(newer);
    const QList<PromptHistoryEntry> all = state().allHistory();
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all.first().timestamp, newer.timestamp);
}

} // namespace

namespace {

// The switch follows the login entry on disk, and the stored setting follows the switch.
TEST(AppStateLaunchAtLogin, TurningItOnWritesTheEntryAndStoresTheSetting) {
    TempDir dir;
    Platform platform;
    auto env = std::make_unique<MapEnvironment>();
    // XDG_CONFIG_HOME points the autostart entry at the temporary config directory. Turning the
    // switch on writes that entry and stores the setting, and turning it off clears both the
    // switch and the stored setting.
    env->values[QStringLiteral("XDG_CONFIG_HOME")] = dir.file(QStringLiteral("config"));
    platform.environment = std::move(env);
    platform.boxes = std::move(SqliteBoxStore::open(dir.file(QStringLiteral("data"))).value());
    const auto services = await(AppServices::create(platform, QString()));
    AppState& state = services->state();
    EXPECT_FALSE(state.launchesAtLogin());
    ASSERT_TRUE(await(state.setLaunchAtLogin(true)));
    EXPECT_TRUE(state.launchesAtLogin());
    EXPECT_TRUE(QFile::exists(dir.file(QStringLiteral("config/autostart/vellaro.desktop"))));
    EXPECT_TRUE(state.services().settings.launchAtLogin());
    ASSERT_TRUE(await(state.setLaunchAtLogin(false)));
    EXPECT_FALSE(state.launchesAtLogin());
    EXPECT_FALSE(state.services().settings.launchAtLogin());
}

} // namespace
