/*
 * Drives AppState::syncDetectedProjects over a real SQLite store, with HOME pointed at a
 * GeneratedHome, so discovery sees only the directories and workspace records each test creates.
 * The fixture swaps HOME before the services are built and restores it in its destructor. Tests
 * check the count that sync returns, the stored records and their detected stacks, the selection,
 * the outbox events and the number of changed signals.
 */
#include "app/AppServices.h"
#include "app/AppState.h"
#include "models/ProjectKey.h"
#include "platform/Platform.h"
#include "platform/SqliteBoxStore.h"
#include "services/projects/ProjectContextService.h"
#include "services/stores/LocalSyncOutboxService.h"

#include "GeneratedHome.h"
#include "TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

using testing_support::await;
using testing_support::TempDir;

namespace {

// A window's state over a real store, with HOME pointing at a generated home for the test.
class AppStateSyncTest : public testing::Test {
protected:
    AppStateSyncTest()
        : m_savedHome(qgetenv("HOME")) {
        qputenv("HOME", QFile::encodeName(home.path()));
        platform.boxes = std::move(SqliteBoxStore::open(data.path()).value());
        services = await(AppServices::create(platform, QString()));
        QObject::connect(&state(), &AppState::changed, [this] { ++notifications; });
    }
    ~AppStateSyncTest() override { qputenv("HOME", m_savedHome); }

    AppState& state() { return services->state(); }
    QList<SyncOutboxEvent> events() { return state().services().outbox.all(); }

    GeneratedHome home;
    TempDir data;
    Platform platform;
    std::unique_ptr<AppServices> services;
    int notifications = 0;

private:
    QByteArray m_savedHome;
};

TEST_F(AppStateSyncTest, NothingFoundLinksAndSelectsNothingButStillNotifies) {
    // With nothing to find, sync links nothing, selects nothing and queues no events, yet changed
    // still fires twice and the backend status gets display text.
    EXPECT_EQ(await(state().syncDetectedProjects()), 0);
    EXPECT_TRUE(state().linkedProjects().isEmpty());
    EXPECT_FALSE(state().selectedProjectHash());
    EXPECT_TRUE(events().isEmpty());
    EXPECT_EQ(notifications, 2) << "its own, then the sync status refresh's";
    EXPECT_FALSE(state().backendSync().displayText().isEmpty());
}

TEST_F(AppStateSyncTest, FoundProjectsAreLinkedWithTheirStackAndTheFirstIsSelected) {
    // The web project gets a React dependency and a workspace record, while tool is known only by
    // its marker directory. The two are found through different sources.
    const QString web = home.project("work/web", {"README.md"});
    home.write("work/web/package.json", R"({"dependencies":{"react":"18"}})");
    const QString tool = home.project("src/tool", {".claude/"});
    home.workspaceFor(GeneratedHome::kCursorLinux, "w", web);

    EXPECT_EQ(await(state().syncDetectedProjects()), 2);

    const auto projects = state().services().projects.all();
    ASSERT_EQ(projects.size(), 2);
    // Records created by sync are flagged as linked at onboarding and carry no file names. Only
    // the selected project's snapshot reads its files.
    for (const ProjectContext& p : projects) {
        EXPECT_TRUE(p.linkedAtOnboarding()) << p.projectPath().toStdString();
        EXPECT_TRUE(p.fileNames().isEmpty());
    }
    EXPECT_EQ(state().services().projects.get(web)->detectedStack(), "React");
    EXPECT_EQ(state().services().projects.get(tool)->detectedStack(), "Unknown");
    EXPECT_EQ(state().selectedProjectHash(), projectKey::stablePathHash(web));
    EXPECT_EQ(state().activeProjectPath(), web);
    ASSERT_TRUE(state().loadedProject());
    EXPECT_TRUE(state().loadedProject()->fileNames.contains("package.json"));

    // One sync event per project, carrying where it was found.
    QStringList sources;
    // Each event is a projectLinked event flagged as onboarding. Sorting the sources makes the
    // check independent of discovery order.
    for (const SyncOutboxEvent& e : events()) {
        EXPECT_EQ(e.type(), SyncEventType::projectLinked);
        EXPECT_EQ(e.payload().value("linkedAtOnboarding", false), true);
        sources << json::toQ(e.payload().value("source", std::string()));
    }
    sources.sort();
    EXPECT_EQ(sources, QStringList({"Claude Code", "Cursor"}));
    EXPECT_EQ(notifications, 2) << "its own, then the sync status refresh's";
}

TEST_F(AppStateSyncTest, AnExistingSelectionIsKeptAndRecordsAreRefreshedNotDuplicated) {
    // A project linked by hand starts without the onboarding flag and stays selected through two
    // syncs. Its record is updated to onboarding instead of being added twice, and the stack of
    // other comes from its index.html.
    const QString mine = home.project("work/mine", {".codex/"});
    const ProjectContext linked = await(state().linkProject(mine));
    EXPECT_FALSE(linked.linkedAtOnboarding());
    const QString other = home.project("work/other", {".codex/", "index.html"});

    EXPECT_EQ(await(state().syncDetectedProjects()), 2);
    EXPECT_EQ(await(state().syncDetectedProjects()), 2);
    EXPECT_EQ(state().selectedProjectHash(), projectKey::stablePathHash(mine));
    EXPECT_EQ(state().services().projects.all().size(), 2);
    EXPECT_TRUE(state().services().projects.get(mine)->linkedAtOnboarding());
    EXPECT_EQ(state().services().projects.get(other)->detectedStack(), "Vanilla HTML/CSS/JS");
}

} // namespace
