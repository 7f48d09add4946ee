/*
 * Checks filterHistory and historyFilterCounts in the Berlin zone with "now" at 09:30 on
 * 2026-06-10. The today and week filters are tested by local calendar day, including across a
 * daylight saving change. Search is tested against the rough prompt and the project hash, and
 * favourites against the predicate passed in. Each test builds entries with entry(), filters them
 * and compares the rough prompts as ordered lists, so the expected lists also fix the order in
 * which filterHistory returns entries.
 */
#include "models/HistoryFilter.h"

#include "TimeZoneScope.h"

#include <gtest/gtest.h>

namespace {

// Seconds are always zero, and the wall-clock time is read in whatever zone TimeZoneScope has set.
LocalDateTime at(int y, int m, int d, int h, int min) {
    return LocalDateTime::fromLocal(QDate(y, m, d), QTime(h, min));
}

// Every entry gets the same improved prompt, which contains "Improved" and "billing". A search
// that looked at improved prompts would therefore match every entry and show up in the search
// test.
PromptHistoryEntry entry(const QString& rough, LocalDateTime when,
                         const QString& hash = QStringLiteral("aaaa11112222")) {
    PromptHistoryEntry e;
    e.roughPrompt = rough;
    e.improvedPrompt = QStringLiteral("Improved prompt mentioning billing");
    e.projectPathHash = hash;
    e.timestamp = when;
    return e;
}

// Keeps the input order, so comparing with a QStringList also checks the order of the filter's
// result.
QStringList roughOf(const QList<PromptHistoryEntry>& entries) {
    QStringList out;
    for (const PromptHistoryEntry& e : entries)
        out << e.roughPrompt;
    return out;
}

// With this predicate nothing is a favourite, so the favourites count is 0 in the first test.
const FavoriteTest kNoFavorites = [](const PromptHistoryEntry&) { return false; };

// A zone with daylight saving: 2026-03-29 lasts 23 hours in Berlin.
class HistoryFilterTest : public testing::Test {
protected:
    // Members are initialised in declaration order, so the zone is set before `now` is computed
    // and `now` is a Berlin time.
    TimeZoneScope zone{"Europe/Berlin"};
    LocalDateTime now = at(2026, 6, 10, 9, 30);
};

TEST_F(HistoryFilterTest, TodayAndWeekFollowLocalCalendarDays) {
    const QList<PromptHistoryEntry> entries = {
        entry("this morning", at(2026, 6, 10, 0, 1)),
        entry("late yesterday", at(2026, 6, 9, 23, 59)),
        entry("six days ago", at(2026, 6, 4, 0, 0)),
        entry("seven days ago", at(2026, 6, 3, 9, 30)),
        entry("seven days ago, just before midnight", at(2026, 6, 3, 23, 59)),
        entry("later today", at(2026, 6, 10, 23, 59)),
        entry("tomorrow", at(2026, 6, 11, 0, 0)),
    };
    // "later today" at 23:59 lies after `now` but is kept: today means the whole calendar day, not
    // up to now.
    EXPECT_EQ(roughOf(filterHistory(entries, HistoryFilter::today, kNoFavorites, {}, now)),
              (QStringList{"this morning", "later today"}));
    // The week is today plus the six days before it. 06-04 00:00 is kept, while both entries on
    // 06-03 (09:30 and 23:59) and the one at 00:00 tomorrow are dropped.
    EXPECT_EQ(roughOf(filterHistory(entries, HistoryFilter::week, kNoFavorites, {}, now)),
              (QStringList{"this morning", "late yesterday", "six days ago", "later today"}));
    EXPECT_EQ(filterHistory(entries, HistoryFilter::all, kNoFavorites, {}, now).size(),
              entries.size());
    // The four counts are all (7), today (2), week (4) and favourites (0), matching the two lists
    // above.
    const std::array<int, 4> counts = historyFilterCounts(entries, kNoFavorites, now);
    EXPECT_EQ(counts, (std::array<int, 4>{7, 2, 4, 0}));
}

// From 00:30 on 03-31, six calendar days back is 03-25 00:00, even though the days in between hold
// only 167 hours.
TEST_F(HistoryFilterTest, WeekCountsCalendarDaysAcrossADaylightSavingChange) {
    // 2026-03-29 has 23 hours: seven calendar days back is still 2026-03-25.
    const LocalDateTime afterChange = at(2026, 3, 31, 0, 30);
    const QList<PromptHistoryEntry> entries = {
        entry("first day of the week", at(2026, 3, 25, 0, 10)),
        entry("the day before", at(2026, 3, 24, 23, 50)),
    };
    // 03-24 23:50 falls just before the first day and is dropped.
    EXPECT_EQ(roughOf(filterHistory(entries, HistoryFilter::week, kNoFavorites, {}, afterChange)),
              (QStringList{"first day of the week"}));
}

// The query is trimmed and matched case-insensitively as a substring of the rough prompt or of the
// project hash. "5678ab" matches in the middle of "12345678abcd".
TEST_F(HistoryFilterTest, SearchLooksAtTheRequestAndTheProjectKeyOnly) {
    const QList<PromptHistoryEntry> entries = {
        entry("fix the auth redirect", now, QStringLiteral("c0ffee0000aa")),
        entry("tidy the billing page", now, QStringLiteral("c0ffee0000aa")),
        entry("Authorise webhooks", now, QStringLiteral("beef00000000")),
        entry("rename a variable", now, QStringLiteral("12345678abcd")),
    };
    struct Case {
        const char* query;
        QStringList found;
    };
    // An empty or all-blank query keeps every entry, in input order.
    const Case cases[] = {
        {"AUTH ", {"fix the auth redirect", "Authorise webhooks"}},
        {"  auth\t", {"fix the auth redirect", "Authorise webhooks"}},
        {"c0ffee", {"fix the auth redirect", "tidy the billing page"}},
        {"C0FFEE", {"fix the auth redirect", "tidy the billing page"}},
        {"5678ab", {"rename a variable"}},
        {"improved", {}}, // only the improved prompts say it
        {"nothing like this", {}},
        {"",
         {"fix the auth redirect", "tidy the billing page", "Authorise webhooks",
          "rename a variable"}},
        {"   ",
         {"fix the auth redirect", "tidy the billing page", "Authorise webhooks",
          "rename a variable"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(roughOf(filterHistory(entries, HistoryFilter::all, kNoFavorites,
                                        QString::fromUtf8(c.query), now)),
                  c.found)
            << c.query;
}

// Favourites ignore the date: the starred entry from 30 days ago is still listed.
TEST_F(HistoryFilterTest, FavoritesComeFromTheTestGivenAndCombineWithTheSearch) {
    const QList<PromptHistoryEntry> entries = {
        entry("starred auth fix", now.addDays(-30)),
        entry("plain auth fix", now),
        entry("starred copy edit", now),
    };
    const FavoriteTest starred = [](const PromptHistoryEntry& e) {
        return e.roughPrompt.startsWith(QLatin1String("starred"));
    };
    EXPECT_EQ(roughOf(filterHistory(entries, HistoryFilter::favorites, starred, {}, now)),
              (QStringList{"starred auth fix", "starred copy edit"}));
    EXPECT_EQ(roughOf(filterHistory(entries, HistoryFilter::favorites, starred, "AUTH", now)),
              (QStringList{"starred auth fix"}));
    // Traced: all is 3, today is 2 (the two entries at `now`), week is 2 (the one 30 days back is
    // outside it) and favourites is 2.
    EXPECT_EQ(historyFilterCounts(entries, starred, now), (std::array<int, 4>{3, 2, 2, 2}));
    // With a null predicate the favourites filter returns nothing rather than failing.
    EXPECT_TRUE(filterHistory(entries, HistoryFilter::favorites, nullptr, {}, now).isEmpty());
}

} // namespace
