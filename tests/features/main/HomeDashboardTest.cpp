/*
 * Drives a real HomeDashboard over a ShellFixture, which supplies the app state, a fixed clock and
 * helpers that save history entries and link projects. Each test seeds history, settings or
 * projects first, then builds the dashboard, or calls rebuild() or a state method so the dashboard
 * picks up the change. Checks go through the dashboard's child accessors: week card, recent card,
 * command center, keycaps. Every prompt the dashboard asks to open lands in the fixture's opened
 * list, so clicks can be checked without a second window.
 */
#include "features/main/HomeDashboard.h"
#include "controls/IconButton.h"
#include "controls/KeycapBadge.h"
#include "controls/PaintedText.h"
#include "features/main/BackendSyncChip.h"
#include "features/main/ProjectCard.h"
#include "features/main/ProjectCommandCenter.h"
#include "features/main/QualityInline.h"
#include "features/main/RecentCard.h"
#include "features/main/RecentRow.h"
#include "features/main/SelectedProjectMap.h"
#include "features/main/WeekCard.h"
#include "services/stores/SettingsService.h"
#include "theme/AppTheme.h"

#include "ShellFixture.h"
#include "TestSupport.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using testing_support::await;
using testing_support::waitUntil;

namespace {

class HomeDashboardTest : public testing::Test {
protected:
    // Width 1036 and a default height of 662 give a fixed layout, which fixes how many recent rows
    // are visible. The open callback only records the entry, so a test can count and inspect what
    // a click asked to open.
    std::unique_ptr<HomeDashboard> dashboard(int height = 662) {
        auto d = std::make_unique<HomeDashboard>(
            f.state(), [this](const PromptHistoryEntry& e) { opened << e; }, f.clock);
        d->resize(1036, height);
        d->show();
        return d;
    }
    // Collects the display names of the side cards only. The project shown in the map is never in
    // this list.
    QStringList cardNames(const HomeDashboard& d) {
        QStringList names;
        for (const ProjectCard* c : d.commandCenter()->cards())
            names << c->project().displayName();
        return names;
    }

    ShellFixture f;
    QList<PromptHistoryEntry> opened;
};

// Nothing has been saved, linked or configured here, so these are the dashboard's fallbacks. The
// default greeting and hotkey appear, every count is zero, and the local-first chip has its
// offline tooltip.
TEST_F(HomeDashboardTest, WithNothingYetEverythingReadsZeroAndEmpty) {
    auto d = dashboard();
    EXPECT_EQ(d->greeting(), "Hi there");
    EXPECT_EQ(d->hotkeyCombo(), QString::fromUtf8("⌘⇧E"));
    EXPECT_EQ(d->summaryParts(), (QStringList{"0 day streak", "0 today", "0 total"}));
    EXPECT_EQ(d->weekCard()->counts(), QList<int>(7, 0));
    EXPECT_EQ(d->weekCard()->labels().last(), "Wed"); // 10 June 2026
    EXPECT_TRUE(d->recentCard()->showsEmptyText());
    EXPECT_TRUE(d->commandCenter()->showsEmptyCommand());
    EXPECT_EQ(d->commandCenter()->linkedCountText(), "0 linked");
    EXPECT_EQ(d->commandCenter()->syncChip()->label(), "Local-first");
    EXPECT_EQ(
        d->commandCenter()->syncChip()->toolTip(),
        "Code, prompts, and history stay on this computer. Cloud adapters are not connected.");
}

TEST_F(HomeDashboardTest, GreetingAndHotkeyFollowTheSettings) {
    auto d = dashboard();
    SettingsService& settings = f.state().services().settings;
    await(settings.setName(QStringLiteral("Ada"), QStringLiteral("Lovelace")));
    await(settings.setHotkeyCombo(QString::fromUtf8("⌃⌥K")));
    // Settings changes are not pushed to an existing dashboard, so rebuild() is needed before the
    // new name and hotkey show.
    d->rebuild();
    EXPECT_EQ(d->greeting(), "Hi, Ada");
    EXPECT_EQ(d->hotkeyCombo(), QString::fromUtf8("⌃⌥K"));
    EXPECT_EQ(d->keycaps()->keycaps(), QStringList({"Ctrl", "Alt", "K"}));
    EXPECT_TRUE(d->hotkeyOffNote()->isHidden());

    // Registered, the keycaps name what was grabbed; refused, they name nothing.
    std::optional<QString> grabbed = QString::fromUtf8("⌘⇧E");
    // The fake registrar reports the combination in grabbed as the one in force. When grabbed is
    // empty, it reports a refusal instead.
    f.state().hotkeyRegistrar = [&grabbed]() -> QCoro::Task<hotkeyRegistration::Report> {
        hotkeyRegistration::Report report;
        report.analysisHotkey = grabbed;
        if (!grabbed)
            report.analysisProblem = QStringLiteral("refused");
        co_return report;
    };
    // registerHotkeys() updates the dashboard without a rebuild. The keycaps follow what the
    // registrar reports, not the combination stored in the settings.
    await(f.state().registerHotkeys());
    EXPECT_EQ(d->keycaps()->keycaps(), QStringList({"Super", "Shift", "E"}));
    grabbed.reset();
    await(f.state().registerHotkeys());
    EXPECT_EQ(d->hotkeyCombo(), QString());
    EXPECT_TRUE(d->keycaps()->isHidden());
    EXPECT_FALSE(d->hotkeyOffNote()->isHidden());
}

// The second argument of save() is how many minutes ago the entry was made. With 30 minutes, 1, 3
// and 7 days, the streak is 2 because today and yesterday are the only consecutive days. The week
// chart, ending today, counts one each for today (index 6), yesterday (index 5) and three days ago
// (index 3). Seven days ago falls outside its seven bars, yet the total still counts it, giving 4.
TEST_F(HomeDashboardTest, SummaryChartAndRecentListFollowTheHistory) {
    f.save(QStringLiteral("today"), 30);
    f.save(QStringLiteral("yesterday"), 24 * 60);
    f.save(QStringLiteral("three days ago"), 3 * 24 * 60);
    f.save(QStringLiteral("seven days ago"), 7 * 24 * 60);
    auto d = dashboard();
    EXPECT_EQ(d->summaryParts(), (QStringList{"2 day streak", "1 today", "4 total"}));
    EXPECT_EQ(d->weekCard()->counts(), (QList<int>{0, 0, 0, 1, 0, 1, 1}));
    const QList<RecentRow*> rows = d->recentCard()->visibleRows();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0]->entry().roughPrompt, "today");
    EXPECT_EQ(rows[0]->when(), "30m ago");
    EXPECT_EQ(rows[0]->projectLine(), "project abcdef");
    EXPECT_EQ(rows[3]->when(), "7d ago");

    // An analysis reported by the overlay tops the list once the state changes.
    PromptHistoryEntry fresh = f.save(QStringLiteral("from the overlay"), 0);
    // noteExternalAnalysis() is the state change that makes the dashboard refresh. The new entry
    // tops the recent list and raises the total to 5 with no rebuild.
    f.state().noteExternalAnalysis(fresh);
    EXPECT_EQ(d->recentCard()->visibleRows().first()->entry().roughPrompt, "from the overlay");
    EXPECT_EQ(d->summaryParts().at(2), "5 total");

    // Row 1 is clicked because the overlay entry now holds row 0, which makes the older "today"
    // entry the one opened.
    QTest::mouseClick(d->recentCard()->visibleRows().at(1), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().roughPrompt, "today");
}

TEST_F(HomeDashboardTest, ShortProjectKeysShowWholeAndQualityLinesFollowTheStatus) {
    const Palette& pal = AppTheme::dark().palette;
    struct Case {
        std::optional<QString> status;
        std::optional<QString> summary;
        const char* text; // nullptr: no quality line
        QColor dot;
    };
    const Case cases[] = {
        {QStringLiteral("passed"), std::nullopt, "quality passed", pal.accent},
        {QStringLiteral("warning"), std::nullopt, "needs review", pal.warning},
        {QStringLiteral("failed"), QStringLiteral("Names a file that is not there"),
         "Names a file that is not there", pal.danger},
        {QStringLiteral("odd"), std::nullopt, "quality unknown", pal.muted},
        {std::nullopt, std::nullopt, nullptr, {}},
    };
    int minutes = 100;
    // The pre-decrement saves the cases at 99 down to 95 minutes ago. The first case is therefore
    // the oldest and ends up in the last row.
    for (const Case& c : cases)
        f.save(QStringLiteral("request"), --minutes, QStringLiteral("ab12"), c.status, c.summary);
    // At the default height of 662, all five rows would not be visible.
    auto d = dashboard(1000); // room for all five rows
    const QList<RecentRow*> rows = d->recentCard()->visibleRows();
    ASSERT_EQ(rows.size(), 5);
    // A four-character project key such as ab12 is shown whole. Each status maps to its own label
    // and dot color, and an unknown status falls back to "quality unknown" in the muted color. A
    // missing status produces no quality line at all.
    for (int i = 0; i < 5; ++i) {
        // Saved oldest first, so the rows are in reverse order.
        const Case& c = cases[4 - i];
        EXPECT_EQ(rows[i]->projectLine(), "project ab12");
        if (!c.text) {
            EXPECT_EQ(rows[i]->quality(), nullptr);
            continue;
        }
        ASSERT_NE(rows[i]->quality(), nullptr) << c.text;
        EXPECT_EQ(rows[i]->quality()->text(), c.text);
        EXPECT_EQ(rows[i]->quality()->dotColor(), c.dot) << c.text;
    }
}

// Rows are built lazily, so fewer than 30 exist out of 500 entries both at the top and after
// scrolling to the bottom. The i % 100 key spreads the entries over project000 to project099.
// Entry i is saved 500 - i minutes ago, so request 499 is the newest and request 0 the oldest.
TEST_F(HomeDashboardTest, ALongHistoryBuildsOnlyTheRowsInView) {
    // The history keeps five analyses per project, so 500 take a hundred projects.
    for (int i = 0; i < 500; ++i)
        f.save(QStringLiteral("request %1").arg(i), 500 - i,
               QStringLiteral("project%1").arg(i % 100, 3, 10, QLatin1Char('0')));
    auto d = dashboard();
    RecentCard* recent = d->recentCard();
    EXPECT_EQ(recent->entryCount(), 500);
    EXPECT_LT(recent->builtRowCount(), 30);
    EXPECT_EQ(recent->visibleRows().first()->entry().roughPrompt, "request 499");

    QScrollBar* bar = recent->scrollArea()->verticalScrollBar();
    bar->setValue(bar->maximum());
    EXPECT_EQ(recent->visibleRows().last()->entry().roughPrompt, "request 0");
    EXPECT_LT(recent->builtRowCount(), 30);
    // Clicking a row built after scrolling opens the right entry, which shows that lazily built
    // rows are bound to their own entries.
    QTest::mouseClick(recent->visibleRows().last(), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().roughPrompt, "request 0");
}

TEST_F(HomeDashboardTest, DamagedHistoryRowsDoNotBreakTheDashboard) {
    f.save(QStringLiteral("good"), 5);
    Box box = f.platform.boxes->box(boxNames::promptHistory);
    // Two malformed records go straight into the history box: an array, and an object whose fields
    // have the wrong types. The check only requires the card to agree with the state's own parsed
    // history and to keep at least the good entry.
    box.add(Json::array({1, 2}));
    box.add(Json{{"roughPrompt", 42}, {"timestamp", "yesterday-ish"}, {"issuesFound", "x"}});
    auto d = dashboard();
    EXPECT_EQ(d->recentCard()->entryCount(), int(f.state().allHistory().size()));
    EXPECT_GE(d->recentCard()->entryCount(), 1);
}

// With one linked project, the map holds it, there are no side cards, and a path strip names its
// folder. Until it has an analysis, the last metric reads "No analyses yet" and no quality chip is
// shown.
TEST_F(HomeDashboardTest, OneProjectShowsItsMapAndThePathStrip) {
    const ProjectContext only =
        f.link(QStringLiteral("storefront"), QStringLiteral("Next.js"),
               {QStringLiteral("a.ts"), QStringLiteral("b.ts"), QStringLiteral("c.ts")});
    auto d = dashboard();
    ProjectCommandCenter* center = d->commandCenter();
    EXPECT_EQ(center->linkedCountText(), "1 linked");
    ASSERT_NE(center->map(), nullptr);
    EXPECT_EQ(center->map()->project().displayName(), "storefront");
    EXPECT_EQ(center->map()->metricTexts(), (QStringList{"Next.js", "3 files", "No analyses yet"}));
    EXPECT_EQ(center->map()->qualityChip(), nullptr);
    EXPECT_TRUE(center->cards().isEmpty());
    EXPECT_EQ(center->singleProjectText(), "Only linked project · " + only.projectPath());

    // Its latest analysis: the last metric, the quality chip and the open control.
    f.save(QStringLiteral("older"), 300, ShellFixture::hashOf(only), QStringLiteral("passed"));
    f.save(QStringLiteral("latest"), 120, ShellFixture::hashOf(only), QStringLiteral("warning"));
    d->rebuild();
    // The newer of the two saves, made 120 minutes ago, drives the last metric ("2h ago"), the
    // quality chip and the open button.
    EXPECT_EQ(center->map()->metricTexts().last(), "Last 2h ago");
    ASSERT_NE(center->map()->qualityChip(), nullptr);
    EXPECT_EQ(center->map()->qualityChip()->toolTip(), "Quality status unavailable");
    ASSERT_NE(center->map()->openLatestButton(), nullptr);
    QTest::mouseClick(center->map()->openLatestButton(), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().roughPrompt, "latest");
}

// choose() is a pure function. The selected project becomes current if one is selected, otherwise
// the first linked project does. All other projects keep their linked order in others, and an
// empty list gives no current project.
TEST_F(HomeDashboardTest, CommandCenterChoosesTheSelectedElseTheFirstProject) {
    const auto project = [](const char* path) {
        return ProjectContext(QString::fromUtf8(path), QStringLiteral("Go"), {}, {}, {}, 0, false);
    };
    const QList<ProjectContext> three = {project("/w/a"), project("/w/b"), project("/w/c")};
    struct Case {
        const char* what;
        QList<ProjectContext> projects;
        std::optional<ProjectContext> selected;
        std::optional<QString> current;
        QStringList others;
    };
    const Case cases[] = {
        {"none linked", {}, std::nullopt, std::nullopt, {}},
        {"none selected: the first", three, std::nullopt, "/w/a", {"/w/b", "/w/c"}},
        {"the selected one", three, project("/w/b"), "/w/b", {"/w/a", "/w/c"}},
        {"only one", {project("/w/a")}, std::nullopt, "/w/a", {}},
    };
    for (const Case& c : cases) {
        const auto choice = ProjectCommandCenter::choose(c.projects, c.selected);
        EXPECT_EQ(choice.current ? std::optional(choice.current->projectPath()) : std::nullopt,
                  c.current)
            << c.what;
        QStringList others;
        for (const ProjectContext& p : choice.others)
            others << p.projectPath();
        EXPECT_EQ(others, c.others) << c.what;
    }
}

TEST_F(HomeDashboardTest, ProjectCardsSelectTheirProject) {
    const ProjectContext web = f.link(QStringLiteral("web"));
    const ProjectContext api = f.link(QStringLiteral("api"), QStringLiteral("Go"));
    const ProjectContext cli = f.link(QStringLiteral("cli"), QStringLiteral("Rust"));
    f.save(QStringLiteral("api work"), 90, ShellFixture::hashOf(api));
    auto d = dashboard();
    // Nothing selected: the first linked project is the current one; the rest are cards.
    const QList<ProjectContext> linked = f.state().linkedProjects();
    ASSERT_EQ(linked.size(), 3);
    // With nothing selected, the map shows the first linked project and the other two become
    // cards. A card's detail is the age of its latest analysis when it has one: 90 minutes shows
    // as "1h ago". Without one, the detail is its detected stack.
    EXPECT_EQ(d->commandCenter()->map()->project(), linked.first());
    EXPECT_EQ(d->commandCenter()->cards().size(), 2);
    EXPECT_TRUE(d->commandCenter()->singleProjectText().isEmpty());
    for (const ProjectCard* c : d->commandCenter()->cards()) {
        EXPECT_FALSE(c->isSelected());
        EXPECT_EQ(c->toolTip(), c->project().projectPath());
        EXPECT_EQ(c->detail(),
                  c->project() == api ? QStringLiteral("1h ago") : c->project().detectedStack());
    }

    ProjectCard* target = nullptr;
    // None of the cards is the first linked project, so this loop ends on the last card.
    for (ProjectCard* c : d->commandCenter()->cards())
        if (c->project() != linked.first())
            target = c;
    ASSERT_NE(target, nullptr);
    const ProjectContext chosen = target->project();
    QTest::mouseClick(target, Qt::LeftButton);
    // Selection is applied asynchronously, so the test waits for the map to show the chosen
    // project. Afterwards the previously current project joins the cards, which keeps the card
    // count at 2.
    ASSERT_TRUE(waitUntil([&] {
        return d->commandCenter()->map() && d->commandCenter()->map()->project() == chosen;
    }));
    EXPECT_EQ(f.state().selectedProjectHash(), ShellFixture::hashOf(chosen));
    QStringList others = cardNames(*d);
    EXPECT_FALSE(others.contains(chosen.displayName()));
    EXPECT_EQ(others.size(), 2);
    (void)web;
    (void)cli;
}

// The expected values fit a floor of 0.08 plus the remaining 0.92 scaled by the day's count over
// the busiest day's count. For 2 of 4 that is 0.08 + 0.46 = 0.54. A zero count stays at the floor
// even when every day is zero.
TEST_F(HomeDashboardTest, BarsKeepAStubAndScaleToTheBusiestDay) {
    EXPECT_DOUBLE_EQ(WeekCard::barFraction(0, 1), 0.08);
    EXPECT_DOUBLE_EQ(WeekCard::barFraction(0, 0), 0.08);
    EXPECT_DOUBLE_EQ(WeekCard::barFraction(4, 4), 1.0);
    EXPECT_DOUBLE_EQ(WeekCard::barFraction(2, 4), 0.54);
}

} // namespace
