/*
 * Tests ProjectLinkingScreen against a real SQLite-backed project store in a temporary folder. The
 * store sits behind a FailingBoxStore that can be made to fail writes. Discovery is injected as a
 * coroutine, which a test can answer at once, answer later through a QPromise, fail, or leave
 * pending to hit the scan time limit. The fake folder picker stands in for the folder chooser. The
 * completion callback counts calls and can be replaced, so tests can see when linking hands
 * control back and what happens when that step fails.
 */
#include "features/main/ProjectLinkingScreen.h"
#include "controls/ErrorBanner.h"
#include "controls/GhostButton.h"
#include "controls/GradientButton.h"
#include "controls/PaintedText.h"
#include "controls/TextLinkButton.h"
#include "features/main/ProjectLinkRow.h"
#include "platform/LocalFileSystem.h"
#include "platform/SqliteBoxStore.h"
#include "services/projects/ProjectContextService.h"

#include "FailingBoxStore.h"
#include "FakeFilePicker.h"
#include "LinkingTestSupport.h"
#include "TestSupport.h"

#include <QPromise>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testing_support::await;
using testing_support::TempDir;
using testing_support::waitUntil;

namespace {

using Discover = std::function<QCoro::Task<QList<DetectedProject>>()>;

class ProjectLinkingScreenTest : public testing::Test {
protected:
    // The database opens in its own temporary directory, and the project service works on the
    // store's project_contexts box. Fields are initialised in declaration order, so data must come
    // before store and store before projects.
    ProjectLinkingScreenTest()
        : store(std::move(SqliteBoxStore::open(data.path()).value()))
        , projects(store.box(QStringLiteral("project_contexts"))) {}

    // Replaces any previous screen, so one test can open several screens in turn. The limit is how
    // long a scan may run before the screen gives up; it defaults to six seconds. Every completion
    // bumps the counter and runs the test's completion if one is set, or an immediately finished
    // task otherwise.
    ProjectLinkingScreen& open(Discover discover, std::chrono::milliseconds limit = 6s) {
        screen = std::make_unique<ProjectLinkingScreen>(ProjectLinkingScreen::Inputs{
            projects, std::move(discover), picker, LocalFileSystem::shared(),
            [this] {
                ++completions;
                return completion ? completion() : linkingTest::done();
            },
            limit});
        screen->resize(1100, 720);
        screen->show();
        return *screen;
    }
    // Waits for the fixed discovery answer to arrive, so the caller gets a screen that is no
    // longer scanning.
    ProjectLinkingScreen& openWith(QList<DetectedProject> found) {
        ProjectLinkingScreen& s = open([found] { return linkingTest::answer(found); });
        EXPECT_TRUE(waitUntil([&] { return !s.scanning(); }));
        return s;
    }

    // The visible texts of the screen, in widget order.
    QStringList visibleTexts() const {
        QStringList texts;
        for (const PaintedText* t : screen->findChildren<PaintedText*>()) {
            if (t->isVisibleTo(screen.get()))
                texts << t->text();
        }
        return texts;
    }
    // These take the first matching child. The screen is expected to hold a single primary button,
    // toggle link and error banner.
    GradientButton& primary() const { return *screen->findChild<GradientButton*>(); }
    TextLinkButton& toggleAll() const { return *screen->findChild<TextLinkButton*>(); }
    ErrorBanner& errorNotice() const { return *screen->findChild<ErrorBanner*>(); }
    static void click(QWidget& w, QPoint at = {}) {
        QTest::mouseClick(&w, Qt::LeftButton, {}, at.isNull() ? w.rect().center() : at);
    }
    // Clicks the center of the painted button rect rather than the widget's center.
    void clickPrimary() const { click(primary(), primary().buttonRect().center().toPoint()); }
    // The list is sorted so that comparisons do not depend on the store's order.
    QStringList linkedPaths() const {
        QStringList paths;
        for (const ProjectContext& p : projects.all())
            paths << p.projectPath();
        paths.sort();
        return paths;
    }

    TempDir data;
    TempDir folders;
    FailingBoxStore store;
    ProjectContextService projects;
    FakeFilePicker picker;
    int completions = 0;
    std::function<QCoro::Task<>()> completion;
    std::unique_ptr<ProjectLinkingScreen> screen;
};

// The screen is built directly, without open(), to show that building it alone does not start
// discovery. The first show starts it, and hiding and showing again does not start a second scan.
TEST_F(ProjectLinkingScreenTest, TheScanStartsWhenShownWithASpinner) {
    int calls = 0;
    QPromise<QList<DetectedProject>> pending;
    pending.start();
    ProjectLinkingScreen s(
        ProjectLinkingScreen::Inputs{projects,
                                     [&] {
                                         ++calls;
                                         return linkingTest::later(pending.future());
                                     },
                                     picker, LocalFileSystem::shared(), linkingTest::done});
    testing_support::drainEvents();
    EXPECT_EQ(calls, 0);
    s.show();
    testing_support::drainEvents();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(s.scanning());
    s.hide();
    s.show();
    EXPECT_EQ(calls, 1);
    pending.addResult(linkingTest::threeProjects());
    pending.finish();
    EXPECT_TRUE(waitUntil([&] { return !s.scanning(); }));
    EXPECT_EQ(s.projects().size(), 3);
}

TEST_F(ProjectLinkingScreenTest, WhileScanningTheSpinnerAndTheSkipButtonShow) {
    QPromise<QList<DetectedProject>> pending;
    pending.start();
    open([&] { return linkingTest::later(pending.future()); });
    testing_support::drainEvents();
    EXPECT_TRUE(visibleTexts().contains(ProjectLinkingScreen::kScanning));
    EXPECT_FALSE(visibleTexts().contains(ProjectLinkingScreen::kEmptyTitle));
    EXPECT_EQ(primary().label(), "Skip for now");
    pending.addResult(QList<DetectedProject>());
    pending.finish();
    EXPECT_TRUE(waitUntil([&] { return !screen->scanning(); }));
    EXPECT_FALSE(visibleTexts().contains(ProjectLinkingScreen::kScanning));
}

TEST_F(ProjectLinkingScreenTest, NothingFoundShowsTheEmptyCardAndSkipCompletes) {
    openWith({});
    const QStringList texts = visibleTexts();
    EXPECT_TRUE(texts.contains(ProjectLinkingScreen::kTitle));
    EXPECT_TRUE(texts.contains(ProjectLinkingScreen::kSubtitle));
    EXPECT_TRUE(texts.contains(ProjectLinkingScreen::kEmptyTitle));
    EXPECT_TRUE(texts.contains(ProjectLinkingScreen::kEmptyHint));
    EXPECT_FALSE(texts.contains(QStringLiteral("0 detected")));
    EXPECT_FALSE(toggleAll().isVisibleTo(screen.get()));
    EXPECT_EQ(primary().label(), "Skip for now");
    // The only browse button is the card's.
    int browseButtons = 0;
    for (const GhostButton* b : screen->findChildren<GhostButton*>())
        browseButtons +=
            b->isVisibleTo(screen.get()) && b->label() == ProjectLinkingScreen::kBrowse;
    EXPECT_EQ(browseButtons, 1);

    clickPrimary();
    EXPECT_TRUE(waitUntil([&] { return completions == 1; }));
    EXPECT_TRUE(projects.all().isEmpty());
    EXPECT_EQ(primary().label(), "Saving...");
}

// Each case uses a 50 ms limit. A scan that throws and a scan that never ends both finish scanning
// with no projects and their own message. The message replaces the usual empty-card hint.
TEST_F(ProjectLinkingScreenTest, ASlowOrFailedScanLeavesItsMessageInTheEmptyCard) {
    struct Case {
        const char* what;
        Discover discover;
        QString message;
    };
    QPromise<QList<DetectedProject>> never;
    never.start();
    const QList<Case> cases{
        {"failed", [] { return linkingTest::failure(); }, ProjectLinkingScreen::kScanFailed},
        {"too slow", [&] { return linkingTest::later(never.future()); },
         ProjectLinkingScreen::kScanTooSlow},
    };
    for (const Case& c : cases) {
        ProjectLinkingScreen& s = open(c.discover, 50ms);
        ASSERT_TRUE(waitUntil([&] { return !s.scanning(); })) << c.what;
        EXPECT_EQ(s.scanMessage(), c.message) << c.what;
        EXPECT_TRUE(s.projects().isEmpty());
        EXPECT_TRUE(visibleTexts().contains(c.message)) << c.what;
        EXPECT_FALSE(visibleTexts().contains(ProjectLinkingScreen::kEmptyHint)) << c.what;
        EXPECT_EQ(primary().label(), "Skip for now");
    }
    // The late result of the slow scan is dropped.
    never.addResult(linkingTest::threeProjects());
    never.finish();
    testing_support::drainEvents();
    EXPECT_TRUE(screen->projects().isEmpty());
}

TEST_F(ProjectLinkingScreenTest, RowsShowNameBadgeAndSourceAndToggleAllFlips) {
    ProjectLinkingScreen& s = openWith(linkingTest::threeProjects());
    const auto rows = s.rows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0]->project().name(), "storefront");
    ASSERT_TRUE(rows[0]->badge());
    EXPECT_FALSE(rows[1]->badge()) << "no badge for an unknown stack";
    EXPECT_EQ(rows[0]->detailLine(), "Cursor · /home/dev/work/storefront");
    // The third detected path is too long for the row and is shortened at its end.
    EXPECT_TRUE(rows[2]->detailLine().endsWith(QChar(0x2026)))
        << rows[2]->detailLine().toStdString();
    EXPECT_TRUE(rows[2]->detailLine().startsWith("Codex · /home/dev/"));
    EXPECT_TRUE(s.selected().isEmpty()) << "nothing is pre-selected";

    struct Step {
        std::function<void()> act;
        QString counter;
        QString toggle;
        QString primary;
    };
    // Each step is applied in turn to the same rows. The counter text, the toggle label and the
    // primary label must agree with the selection after every step. The toggle selects everything
    // unless all rows are already selected, in which case it clears them. Re-selecting the last
    // unticked row brings back "Clear all".
    const QList<Step> steps{
        {[] {}, "3 detected", "Link all projects", "Skip"},
        {[&] { click(*rows[1]); }, "3 detected · 1 selected", "Link all projects",
         "Link 1 & continue"},
        {[&] { click(toggleAll()); }, "3 detected · 3 selected", "Clear all", "Link 3 & continue"},
        {[&] { click(*rows[0]); }, "3 detected · 2 selected", "Link all projects",
         "Link 2 & continue"},
        {[&] { click(*rows[0]); }, "3 detected · 3 selected", "Clear all", "Link 3 & continue"},
        {[&] { click(toggleAll()); }, "3 detected", "Link all projects", "Skip"},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_TRUE(visibleTexts().contains(step.counter)) << step.counter.toStdString();
        EXPECT_EQ(toggleAll().label(), step.toggle) << step.counter.toStdString();
        EXPECT_EQ(primary().label(), step.primary) << step.counter.toStdString();
        for (ProjectLinkRow* row : rows)
            EXPECT_EQ(row->isSelected(), s.selected().contains(row->project().path()));
    }
}

TEST_F(ProjectLinkingScreenTest, BrowsedFoldersComeFirstAsManualAndStaySelected) {
    const QString site = folders.path() + "/site";
    folders.write("site/package.json", R"({"dependencies":{"vue":"3"}})");
    folders.write("site/notes.txt", "x");
    ProjectLinkingScreen& s = openWith(linkingTest::threeProjects());

    picker.folder.reset();
    await(s.browse());
    EXPECT_EQ(s.projects().size(), 3) << "a cancelled chooser changes nothing";

    // Browsing the same folder twice adds it only once. The browsed folder goes first, marked
    // Manual, with its stack read from its package.json, and is ticked without a click.
    picker.folder = site;
    await(s.browse());
    await(s.browse());
    QStringList listed;
    for (const DetectedProject& p : s.projects())
        listed << p.path() + " (" + p.source() + ")";
    ASSERT_EQ(s.projects().size(), 4) << listed.join(", ").toStdString();
    EXPECT_EQ(s.projects().first(), DetectedProject(site, "Manual", "Vue"));
    EXPECT_EQ(s.rows().first()->project().path(), site);
    EXPECT_TRUE(s.rows().first()->isSelected());
    EXPECT_EQ(s.selected(), QSet<QString>{site});

    // A folder discovery already listed gains a tick, not a row.
    picker.folder = linkingTest::threeProjects().at(1).path();
    await(s.browse());
    EXPECT_EQ(s.projects().size(), 4);
    EXPECT_EQ(s.selected().size(), 2);
    EXPECT_EQ(primary().label(), "Link 2 & continue");

    // The browse button of the bottom row opens the chooser too.
    const int before = picker.calls;
    // Every visible ghost button is clicked, yet the picker must be called exactly once more. Only
    // one of them opens the chooser.
    for (GhostButton* b : screen->findChildren<GhostButton*>()) {
        if (b->isVisibleTo(screen.get()))
            click(*b);
    }
    EXPECT_TRUE(waitUntil([&] { return picker.calls == before + 1; }));
}

TEST_F(ProjectLinkingScreenTest, LinkingLinksTheTickedProjectsInOrderThenCompletesOnce) {
    ProjectLinkingScreen& s = openWith(linkingTest::threeProjects());
    QPromise<void> finishing;
    finishing.start();
    completion = [&] { return linkingTest::laterDone(finishing.future()); };
    click(*s.rows()[2]);
    click(*s.rows()[0]);

    // The second press comes while saving is already under way and must not link or complete a
    // second time.
    clickPrimary();
    clickPrimary();
    EXPECT_TRUE(s.saving());
    EXPECT_EQ(primary().label(), "Saving...");
    EXPECT_FALSE(primary().isActive());
    EXPECT_EQ(completions, 1);

    const auto all = projects.all();
    ASSERT_EQ(all.size(), 2);
    // Projects linked here carry the onboarding flag and no file names, and keep the stack
    // reported by discovery.
    for (const ProjectContext& p : all) {
        EXPECT_TRUE(p.linkedAtOnboarding());
        EXPECT_TRUE(p.fileNames().isEmpty());
    }
    EXPECT_EQ(projects.get(linkingTest::threeProjects()[0].path())->detectedStack(),
              "Next.js + Tailwind");
    EXPECT_EQ(projects.get(linkingTest::threeProjects()[2].path())->detectedStack(), "React");
    // In list order: the first row was linked before the third.
    EXPECT_LE(projects.get(linkingTest::threeProjects()[0].path())->firstSeenAt(),
              projects.get(linkingTest::threeProjects()[2].path())->firstSeenAt());

    finishing.finish();
    testing_support::drainEvents();
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(s.saving()) << "saving stays on until the flow replaces the screen";
}

TEST_F(ProjectLinkingScreenTest, AFailedSaveShowsTheNoticeAndPressingAgainLinksAgain) {
    ProjectLinkingScreen& s = openWith(linkingTest::threeProjects());
    click(toggleAll());
    // All three rows are ticked, so the second write fails part way. The first link is kept,
    // completion never runs, and the selection and the primary label come back so the user can
    // press again.
    store.failFrom(2); // one write goes through, the next fails
    clickPrimary();
    EXPECT_TRUE(waitUntil([&] { return !s.saving(); }));
    EXPECT_EQ(s.saveError(), ProjectLinkingScreen::kSaveError);
    EXPECT_TRUE(errorNotice().isVisibleTo(screen.get()));
    EXPECT_EQ(errorNotice().message(), ProjectLinkingScreen::kSaveError);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(linkedPaths().size(), 1) << "what was linked before the failure stays";
    EXPECT_EQ(primary().label(), "Link 3 & continue");
    EXPECT_TRUE(primary().isActive());
    EXPECT_EQ(s.selected().size(), 3) << "the selection is kept";

    // Once the store accepts writes again, pressing again links all three, clears the notice and
    // completes once.
    store.failFrom(0);
    clickPrimary();
    EXPECT_TRUE(waitUntil([&] { return completions == 1; }));
    EXPECT_FALSE(s.saveError());
    EXPECT_FALSE(errorNotice().isVisibleTo(screen.get()));
    EXPECT_EQ(linkedPaths().size(), 3);
}

TEST_F(ProjectLinkingScreenTest, AFailedCompletionIsASaveErrorToo) {
    ProjectLinkingScreen& s = openWith({});
    // An exception from the completion step is reported like a failed save, and the screen leaves
    // its saving state.
    completion = []() -> QCoro::Task<> {
        throw BoxStoreError(QStringLiteral("vellaro.db"), QStringLiteral("database is locked"));
        co_return;
    };
    clickPrimary();
    EXPECT_TRUE(waitUntil([&] { return !s.saving(); }));
    EXPECT_EQ(s.saveError(), ProjectLinkingScreen::kSaveError);
    EXPECT_EQ(primary().label(), "Skip for now");
}

// The screen is destroyed while its scan is still pending, and the scan then delivers a result.
// The test passes as long as nothing crashes.
TEST_F(ProjectLinkingScreenTest, AScanThatEndsAfterTheScreenWentIsDropped) {
    QPromise<QList<DetectedProject>> pending;
    pending.start();
    open([&] { return linkingTest::later(pending.future()); });
    testing_support::drainEvents();
    screen.reset();
    pending.addResult(linkingTest::threeProjects());
    pending.finish();
    testing_support::drainEvents();
    SUCCEED();
}

} // namespace
