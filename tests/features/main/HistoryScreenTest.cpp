/*
 * Exercises the history screen alone and inside the shell: its metrics, filter chips, search
 * field, favourite stars, cards and lazily built list. Entries are saved through the fixture a
 * given number of minutes before its clock. Each screen is built from the state's whole history,
 * the favourites service and a callback that records opened entries. Chip counts and metrics cover
 * the whole history whatever the search, while the shown entries pass both chip and search and
 * come newest first. Favourite marks go to the service, so a second screen sees them.
 */
#include "features/main/HistoryScreen.h"
#include "controls/LazyRowList.h"
#include "controls/SelectChip.h"
#include "features/main/AppShell.h"
#include "features/main/HistoryCard.h"
#include "features/main/ModalBarrier.h"
#include "features/main/OpenedEntryModal.h"
#include "services/stores/FavoritesService.h"
#include "theme/MotionPreference.h"

#include "ShellFixture.h"
#include "TestSupport.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using testing_support::waitUntil;

namespace {

// Minutes in a day, matching the minutes-before-now argument that ShellFixture::save takes.
constexpr qint64 kDay = 24 * 60;

class HistoryScreenTest : public testing::Test {
protected:
    // Each call builds a new, shown screen over the current history; a screen made inside a single
    // statement is destroyed at its end.
    std::unique_ptr<HistoryScreen> screen(int height = 720) {
        auto s = std::make_unique<HistoryScreen>(
            f.state().allHistory(), favorites(),
            [this](const PromptHistoryEntry& e) { opened << e; }, f.clock);
        s->resize(1036, height);
        s->show();
        return s;
    }
    FavoritesService& favorites() { return f.state().services().favorites; }
    static QStringList chipLabels(const HistoryScreen& s) {
        QStringList labels;
        // Labels follow the order of kHistoryFilters, and the expected lists use that order.
        for (HistoryFilter filter : kHistoryFilters)
            labels << s.chip(filter)->label();
        return labels;
    }
    static QStringList roughOf(const QList<PromptHistoryEntry>& entries) {
        QStringList out;
        for (const PromptHistoryEntry& e : entries)
            out << e.roughPrompt;
        return out;
    }
    // Clears first, then types key by key, so the search reacts as it would to a user and replaces
    // the old text rather than extending it.
    void type(HistoryScreen& s, const QString& text) {
        s.searchField()->clear();
        QTest::keyClicks(s.searchField(), text);
    }

    ShellFixture f; // now: 2026-06-10 12:00
    QList<PromptHistoryEntry> opened;
};

TEST_F(HistoryScreenTest, CountsIgnoreTheSearchAndAnEmptyResultShowsTheEmptyBlock) {
    f.save(QStringLiteral("Fix the auth redirect"), 30, QStringLiteral("c0ffee11aa"));
    // With the clock at midday, 12 * 60 + 1 minutes back lands one minute before midnight: this
    // week, but not today.
    f.save(QStringLiteral("late yesterday"), 12 * 60 + 1, QStringLiteral("c0ffee11aa"));
    // Seven days back falls outside This week, so its count of 3 is the 30-minute, the
    // just-before-midnight and the two-day entries.
    f.save(QStringLiteral("a week ago"), 7 * kDay, QStringLiteral("beef0000"));
    const PromptHistoryEntry starred =
        f.save(QStringLiteral("tidy the billing page"), 2 * kDay, QStringLiteral("beef0000"));
    favorites().toggle(starred);
    auto s = screen();

    EXPECT_EQ(s->metrics(), (QStringList{"4 total", "1 today", "1 favorites"}));
    EXPECT_EQ(chipLabels(*s), (QStringList{"All 4", "Today 1", "This week 3", "Favorites 1"}));
    EXPECT_TRUE(s->chip(HistoryFilter::all)->isSelected());
    EXPECT_FALSE(s->showsEmptyBlock());
    EXPECT_EQ(s->searchField()->placeholderText(), "Search analyses...");

    // The search ignores case: AUTH matches the lower-case word in the prompt.
    type(*s, QStringLiteral("AUTH "));
    EXPECT_EQ(roughOf(s->shownEntries()), (QStringList{"Fix the auth redirect"}));
    // The search also matches the project hash; the two beef0000 entries come newest first.
    type(*s, QStringLiteral("beef"));
    EXPECT_EQ(roughOf(s->shownEntries()), (QStringList{"tidy the billing page", "a week ago"}));

    type(*s, QStringLiteral("nothing matches this"));
    EXPECT_TRUE(s->shownEntries().isEmpty());
    EXPECT_TRUE(s->showsEmptyBlock());
    EXPECT_TRUE(s->visibleCards().isEmpty());
    // A search with no results leaves the chip counts and metrics unchanged.
    EXPECT_EQ(chipLabels(*s), (QStringList{"All 4", "Today 1", "This week 3", "Favorites 1"}));
    EXPECT_EQ(s->metrics(), (QStringList{"4 total", "1 today", "1 favorites"}));

    // The search stays while the filter changes.
    QTest::mouseClick(s->chip(HistoryFilter::week), Qt::LeftButton);
    EXPECT_EQ(s->filter(), HistoryFilter::week);
    // The week filter applies together with the search still in the field, so the result stays
    // empty.
    EXPECT_TRUE(s->showsEmptyBlock());
    s->searchField()->clear();
    EXPECT_EQ(roughOf(s->shownEntries()),
              (QStringList{"Fix the auth redirect", "late yesterday", "tidy the billing page"}));
    QTest::mouseClick(s->chip(HistoryFilter::today), Qt::LeftButton);
    EXPECT_EQ(roughOf(s->shownEntries()), (QStringList{"Fix the auth redirect"}));
    EXPECT_TRUE(s->chip(HistoryFilter::today)->isSelected());
    EXPECT_FALSE(s->chip(HistoryFilter::week)->isSelected());
}

TEST_F(HistoryScreenTest, CustomChipIsNeverSelectedAndChangesNothing) {
    f.save(QStringLiteral("one"), 5);
    auto s = screen();
    QTest::mouseClick(s->chip(HistoryFilter::favorites), Qt::LeftButton);
    // The custom chip neither takes the selection nor replaces the favourites filter chosen just
    // before.
    QTest::mouseClick(s->customChip(), Qt::LeftButton);
    EXPECT_EQ(s->filter(), HistoryFilter::favorites);
    EXPECT_FALSE(s->customChip()->isSelected());
    EXPECT_EQ(s->customChip()->label(), "+ custom");
    EXPECT_EQ(s->customChip()->toolTip(), "Coming soon");
}

TEST_F(HistoryScreenTest, TheStarTogglesTheFavouriteAndTheCountsFollowAtOnce) {
    f.save(QStringLiteral("older"), 90);
    f.save(QStringLiteral("newer"), 10);
    auto s = screen();
    ASSERT_EQ(s->visibleCards().size(), 2);
    HistoryCard* newer = s->visibleCards().first();
    EXPECT_EQ(newer->star()->toolTip(), "Add to favorites");
    QTest::mouseClick(newer->star(), Qt::LeftButton);
    // The star handles the click itself, so the card's open callback is not called.
    EXPECT_TRUE(opened.isEmpty()) << "the star does not open the entry";
    EXPECT_TRUE(favorites().isFavorite(s->visibleCards().first()->entry()));
    EXPECT_EQ(s->visibleCards().first()->star()->toolTip(), "Remove from favorites");
    // The chip label and the metrics follow in the same event, without building a new screen.
    EXPECT_EQ(s->chip(HistoryFilter::favorites)->label(), "Favorites 1");
    EXPECT_EQ(s->metrics().last(), "1 favorites");

    // Under the favourites filter, un-starring takes the card away and lowers the count.
    QTest::mouseClick(s->visibleCards().last()->star(), Qt::LeftButton);
    QTest::mouseClick(s->chip(HistoryFilter::favorites), Qt::LeftButton);
    // Both entries are starred now and are listed newest first.
    EXPECT_EQ(roughOf(s->shownEntries()), (QStringList{"newer", "older"}));
    QTest::mouseClick(s->visibleCards().first()->star(), Qt::LeftButton);
    EXPECT_EQ(roughOf(s->shownEntries()), (QStringList{"older"}));
    EXPECT_EQ(s->chip(HistoryFilter::favorites)->label(), "Favorites 1");
    QTest::mouseClick(s->visibleCards().first()->star(), Qt::LeftButton);
    EXPECT_TRUE(s->showsEmptyBlock());
    EXPECT_EQ(s->chip(HistoryFilter::favorites)->label(), "Favorites 0");
    // All keeps counting both entries whatever their star.
    EXPECT_EQ(s->chip(HistoryFilter::all)->label(), "All 2");

    // The marks are stored: a new screen sees them.
    QTest::mouseClick(screen()->visibleCards().first()->star(), Qt::LeftButton);
    EXPECT_EQ(screen()->metrics().last(), "1 favorites");
}

TEST_F(HistoryScreenTest, CardsShowOnlyTheLinesTheirEntryHas) {
    PromptHistoryEntry full;
    full.projectPathHash = QStringLiteral("0123456789abcdef");
    full.roughPrompt = QStringLiteral("everything");
    full.improvedPrompt = QStringLiteral("Improved");
    // Three hours before the clock, in microseconds: 3 * 3600 * 1,000,000.
    full.timestamp = f.clock.now().addMicros(-3LL * 3600 * 1'000'000);
    full.qualityStatus = QStringLiteral("warning");
    full.qualitySummary = QStringLiteral("One file name is not in the project");
    full.auditStatus = QStringLiteral("risk");
    AnalysisTrace trace;
    trace.filesRead = 3;
    full.trace = trace;
    // Added straight to the history service so every optional field can be set.
    f.state().services().history.add(full);
    f.save(QStringLiteral("bare"), 1, QStringLiteral("ab12"));
    auto s = screen();
    const QList<HistoryCard*> cards = s->visibleCards();
    ASSERT_EQ(cards.size(), 2);

    EXPECT_EQ(cards[0]->entry().roughPrompt, "bare");
    // The bare entry shows three rows; the full entry, with quality, audit and trace set, shows
    // six.
    EXPECT_EQ(cards[0]->rowCount(), 3);
    // The pill shows the first six characters of a long hash, so 0123456789abcdef becomes 012345,
    // while the four-character ab12 is shown whole.
    EXPECT_EQ(cards[0]->projectPill(), "project ab12");
    EXPECT_EQ(cards[0]->when(), "1m ago");
    EXPECT_TRUE(cards[0]->qualityLabel().isEmpty());
    EXPECT_TRUE(cards[0]->auditText().isEmpty());
    EXPECT_TRUE(cards[0]->traceText().isEmpty());

    EXPECT_EQ(cards[1]->rowCount(), 6);
    EXPECT_EQ(cards[1]->projectPill(), "project 012345");
    EXPECT_EQ(cards[1]->when(), "3h ago");
    EXPECT_EQ(cards[1]->qualityLabel(), "Needs review");
    EXPECT_EQ(cards[1]->qualityText(), "One file name is not in the project");
    // An audit status of risk still reads as a completed local audit.
    EXPECT_EQ(cards[1]->auditText(), "Local audit complete");
    EXPECT_EQ(cards[1]->traceText(), trace.groundedSummary());
    EXPECT_GT(cards[1]->height(), cards[0]->height());

    // Every status has its title; unknown ones read as unknown.
    const std::pair<const char*, const char*> titles[] = {{"passed", "Local check passed"},
                                                          {"warning", "Needs review"},
                                                          {"failed", "Context mismatch"},
                                                          {"odd", "Quality unknown"}};
    for (const auto& [status, title] : titles) {
        PromptHistoryEntry e = full;
        e.qualityStatus = QString::fromLatin1(status);
        // The same card is refilled with setEntry for each status, and only its quality label is
        // compared.
        cards[1]->setEntry(e, false, QStringLiteral("now"), 1);
        EXPECT_EQ(cards[1]->qualityLabel(), title) << status;
    }
}

TEST_F(HistoryScreenTest, ALongHistoryBuildsOnlyTheCardsInViewAndCardsOpenTheirEntry) {
    // The history keeps five analyses per project, so 500 take a hundred projects.
    for (int i = 0; i < 500; ++i)
        f.save(QStringLiteral("request %1").arg(i), 500 - i,
               QStringLiteral("project%1").arg(i % 100, 3, 10, QLatin1Char('0')));
    auto s = screen();
    EXPECT_EQ(s->shownEntries().size(), 500);
    // Only rows near the view are built: fewer than 12 of the 500.
    EXPECT_LT(s->list()->builtRowCount(), 12);
    EXPECT_EQ(s->visibleCards().first()->entry().roughPrompt, "request 499");

    QScrollBar* bar = s->list()->scrollArea()->verticalScrollBar();
    // Scrolling to the end builds the rows there and keeps the built count under 12.
    bar->setValue(bar->maximum());
    EXPECT_EQ(s->visibleCards().last()->entry().roughPrompt, "request 0");
    EXPECT_LT(s->list()->builtRowCount(), 12);
    // The point (40, 30) lies inside the card, which hands its entry to the open callback.
    QTest::mouseClick(s->visibleCards().last(), Qt::LeftButton, {}, QPoint(40, 30));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().roughPrompt, "request 0");

    // Searching narrows the same list and shows its top.
    type(*s, QStringLiteral("request 49"));
    EXPECT_EQ(s->shownEntries().size(), 11); // 49 and 490..499
    // After the search the list is back at its top, with the newest match first.
    EXPECT_EQ(s->visibleCards().first()->entry().roughPrompt, "request 499");
}

TEST_F(HistoryScreenTest, ChangingTheFilterFadesTheOldListOutUnderTheNewOne) {
    // Pins the motion preference so the filter change runs its cross-fade; it is released at the
    // end so later tests see the default.
    MotionPreference::force(false);
    f.save(QStringLiteral("today"), 5);
    f.save(QStringLiteral("last month"), 30 * kDay);
    auto s = screen();
    QPointer<LazyRowList> before = s->list();
    QTest::mouseClick(s->chip(HistoryFilter::today), Qt::LeftButton);
    // QPointer turns null once the old list is destroyed, and that must already have happened
    // right after the click.
    EXPECT_TRUE(before.isNull()) << "a new filter builds a new list";
    EXPECT_TRUE(s->isCrossFading());
    // Typing keeps the list and does not fade.
    LazyRowList* list = s->list();
    // Waits for the fade to finish before typing, so the later check can only see a fade started
    // by the search.
    EXPECT_TRUE(waitUntil([&] { return !s->isCrossFading(); }));
    type(*s, QStringLiteral("to"));
    EXPECT_EQ(s->list(), list);
    EXPECT_FALSE(s->isCrossFading());
    MotionPreference::force(std::nullopt);
}

TEST_F(HistoryScreenTest, InTheShellEntriesFollowTheStateAndACardOpensTheReadOnlyModal) {
    // The shell gets empty actions and a null clipboard; only its sections and entry layer are
    // used here.
    AppShell shell(f.state(), {}, nullptr, f.clock);
    shell.resize(1100, 720);
    shell.show();
    f.state().setShellSection(ShellSection::history);
    auto* history = qobject_cast<HistoryScreen*>(shell.sectionBody());
    ASSERT_NE(history, nullptr);
    EXPECT_TRUE(history->showsEmptyBlock());

    const PromptHistoryEntry saved = f.save(QStringLiteral("from the overlay"), 2);
    // Noting the analysis in the state updates the same history screen in place, so the pointer
    // taken before is still valid.
    f.state().noteExternalAnalysis(saved);
    ASSERT_EQ(history->visibleCards().size(), 1);
    QTest::mouseClick(history->visibleCards().first(), Qt::LeftButton, {}, QPoint(40, 60));
    ASSERT_TRUE(shell.openedEntry());
    EXPECT_EQ(shell.openedEntry()->roughPrompt, "from the overlay");
    ASSERT_NE(shell.entryLayer(), nullptr);
    EXPECT_NE(qobject_cast<OpenedEntryModal*>(shell.entryLayer()->content()), nullptr);
    shell.closeEntry();

    // Leaving the section and coming back starts again at All with an empty search.
    QTest::mouseClick(history->chip(HistoryFilter::today), Qt::LeftButton);
    QTest::keyClicks(history->searchField(), QStringLiteral("over"));
    f.state().setShellSection(ShellSection::home);
    f.state().setShellSection(ShellSection::history);
    // Coming back to the section builds a new screen, so the pointer is fetched again before
    // checking that the filter and search start over.
    history = qobject_cast<HistoryScreen*>(shell.sectionBody());
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->filter(), HistoryFilter::all);
    EXPECT_TRUE(history->searchText().isEmpty());
}

} // namespace
