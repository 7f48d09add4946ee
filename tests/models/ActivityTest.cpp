#include "models/RelativeTime.h"
#include "models/WeekActivity.h"

#include "TimeZoneScope.h"

#include <gtest/gtest.h>

namespace {

LocalDateTime at(int y, int m, int d, int h, int min, int s = 0) {
    return LocalDateTime::fromLocal(QDate(y, m, d), QTime(h, min, s));
}

// A fixed zone with daylight saving: 2026-03-29 lasts 23 hours, 2026-10-25 lasts 25.
class ActivityTest : public testing::Test {
protected:
    TimeZoneScope zone{"Europe/Berlin"};
};

TEST_F(ActivityTest, RelativeTimeTruncatesEachUnit) {
    const LocalDateTime now = at(2026, 6, 10, 12, 0);
    struct Case {
        qint64 secondsAgo;
        const char* text;
    };
    const Case cases[] = {
        {0, "now"},
        {59, "now"},
        {-300, "now"}, // in the future
        {60, "1m ago"},
        {59 * 60 + 59, "59m ago"},
        {60 * 60, "1h ago"},
        {23 * 3600 + 59 * 60, "23h ago"},
        {24 * 3600, "1d ago"},
        {48 * 3600 - 1, "1d ago"},
        {48 * 3600, "2d ago"},
        {400 * 24 * 3600, "400d ago"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(relativeTime(now.addMicros(-c.secondsAgo * 1'000'000), now), c.text)
            << c.secondsAgo << " s ago";
}

TEST_F(ActivityTest, RelativeTimeCountsElapsedHoursAcrossADaylightSavingChange) {
    // Midnight to midnight across the spring change is one calendar day but only 23 hours.
    EXPECT_EQ(relativeTime(at(2026, 3, 29, 0, 30), at(2026, 3, 30, 0, 30)), "23h ago");
    EXPECT_EQ(relativeTime(at(2026, 10, 25, 0, 30), at(2026, 10, 26, 0, 30)), "1d ago");
}

TEST_F(ActivityTest, WeekCountsCoverTodayAndTheSixDaysBefore) {
    const LocalDateTime now = at(2026, 6, 10, 9, 0);
    EXPECT_EQ(WeekActivity::counts({}, now), QList<int>(7, 0));
    const QList<LocalDateTime> dates = {
        at(2026, 6, 3, 23, 59), // 7 days ago: outside
        at(2026, 6, 4, 0, 0),   // 6 days ago: first column
        at(2026, 6, 4, 18, 0),  at(2026, 6, 8, 12, 0),  at(2026, 6, 10, 0, 1),
        at(2026, 6, 10, 8, 59), at(2026, 6, 10, 23, 0), // later today still counts as today
        at(2026, 6, 11, 0, 0),                          // tomorrow: outside
    };
    EXPECT_EQ(WeekActivity::counts(dates, now), (QList<int>{2, 0, 0, 0, 1, 0, 3}));
}

TEST_F(ActivityTest, WeekCountsGoByCalendarDaysAcrossADaylightSavingChange) {
    // Six 24-hour steps back from here end at 23:30 on the 25th; six calendar days at the 26th.
    const LocalDateTime now = at(2026, 4, 1, 0, 30);
    const QList<LocalDateTime> dates = {at(2026, 3, 25, 23, 40), at(2026, 3, 26, 0, 10),
                                        at(2026, 3, 29, 1, 59), at(2026, 3, 29, 3, 0),
                                        at(2026, 3, 31, 23, 50)};
    EXPECT_EQ(WeekActivity::counts(dates, now), (QList<int>{1, 0, 0, 2, 0, 1, 0}));
    // The autumn change: a 25-hour day is still one column.
    EXPECT_EQ(WeekActivity::counts({at(2026, 10, 25, 0, 5), at(2026, 10, 25, 23, 55)},
                                   at(2026, 10, 26, 0, 10)),
              (QList<int>{0, 0, 0, 0, 0, 2, 0}));
}

TEST_F(ActivityTest, DayLabelsEndWithToday) {
    EXPECT_EQ(WeekActivity::dayLabels(at(2026, 12, 16, 10, 0)), // a Wednesday
              (QStringList{"Thu", "Fri", "Sat", "Sun", "Mon", "Tue", "Wed"}));
    EXPECT_EQ(WeekActivity::dayLabels(at(2026, 3, 30, 0, 30)).last(), "Mon");
}

TEST_F(ActivityTest, SummaryCountsTheStreakFromTodayBackwards) {
    const LocalDateTime now = at(2026, 6, 10, 9, 0);
    struct Case {
        const char* what;
        QList<LocalDateTime> dates;
        ActivitySummary expected;
    };
    const Case cases[] = {
        {"no history", {}, {0, 0, 0}},
        {"yesterday and the day before, none today",
         {at(2026, 6, 9, 10, 0), at(2026, 6, 8, 10, 0)},
         {0, 0, 2}},
        {"today, yesterday and three days ago",
         {at(2026, 6, 10, 8, 0), at(2026, 6, 10, 0, 0), at(2026, 6, 9, 23, 59),
          at(2026, 6, 7, 12, 0)},
         {2, 2, 4}},
        {"later today counts as today", {at(2026, 6, 10, 22, 0)}, {1, 1, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ActivitySummary::of(c.dates, now), c.expected) << c.what;
}

TEST_F(ActivityTest, StreakSpansTheDaysAroundADaylightSavingChange) {
    // 24 hours before 00:30 on the 30th is 23:30 on the 28th, which would skip the short 29th.
    EXPECT_EQ(ActivitySummary::of({at(2026, 3, 30, 0, 10), at(2026, 3, 29, 0, 20)},
                                  at(2026, 3, 30, 0, 30)),
              (ActivitySummary{2, 1, 2}));
    EXPECT_EQ(ActivitySummary::of(
                  {at(2026, 10, 26, 0, 10), at(2026, 10, 25, 23, 50), at(2026, 10, 24, 23, 50)},
                  at(2026, 10, 26, 23, 30)),
              (ActivitySummary{3, 1, 3}));
}

} // namespace
