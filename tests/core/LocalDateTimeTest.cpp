/*
 * Checks the ISO formatting and parsing of the local date-time type and its day arithmetic. A
 * scope object pins the process time zone, so results do not depend on the machine.
 */
#include "core/LocalDateTime.h"

#include "TimeZoneScope.h"

#include <gtest/gtest.h>

namespace {

TEST(LocalDateTime, FormatsMillisecondsAlwaysAndMicrosecondsWhenSet) {
    // 7 ms formats as .007. Adding 250 microseconds gives six digits, .007250, and that text
    // parses back to an equal value.
    const auto base = LocalDateTime::fromLocal(QDate(2026, 1, 5), QTime(9, 4, 3, 7));
    EXPECT_EQ(base.toIsoString(), "2026-01-05T09:04:03.007");
    EXPECT_EQ(base.addMicros(250).toIsoString(), "2026-01-05T09:04:03.007250");
    EXPECT_EQ(LocalDateTime::parse(base.addMicros(250).toIsoString()), base.addMicros(250));
}

TEST(LocalDateTime, ParsesIsoForms) {
    struct Case {
        const char* text;
        const char* expected; // as formatted back, or nullptr when it must not parse
    };
    // UTC makes the offset case exact: 10:20:30+02:00 reads back as 08:20:30.
    TimeZoneScope tz("UTC");
    // Nine fraction digits round to six, so .123456789 becomes .123457. A nonexistent day, hour
    // 25, a word and empty text must all fail to parse.
    const Case cases[] = {
        {"2026-02-03", "2026-02-03T00:00:00.000"},
        {"2026-02-03T10:20", "2026-02-03T10:20:00.000"},
        {"2026-02-03 10:20:30", "2026-02-03T10:20:30.000"},
        {"2026-02-03T10:20:30.5", "2026-02-03T10:20:30.500"},
        {"2026-02-03T10:20:30.123456789", "2026-02-03T10:20:30.123457"},
        {"2026-02-03T10:20:30Z", "2026-02-03T10:20:30.000"},
        {"2026-02-03T10:20:30+02:00", "2026-02-03T08:20:30.000"},
        {"20260203T102030", "2026-02-03T10:20:30.000"},
        {"2026-02-30", nullptr},
        {"yesterday", nullptr},
        {"", nullptr},
        {"2026-02-03T25:00", nullptr},
    };
    for (const Case& c : cases) {
        const auto parsed = LocalDateTime::parse(QString::fromUtf8(c.text));
        // A null expected value marks a case that must not parse; the loop moves on instead of
        // dereferencing.
        if (!c.expected) {
            EXPECT_FALSE(parsed) << c.text;
            continue;
        }
        // ASSERT stops the test here, so the next line never dereferences an empty optional.
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(parsed->toIsoString(), c.expected) << c.text;
    }
}

TEST(LocalDateTime, DayArithmeticKeepsWallTimeAcrossDaylightSaving) {
    TimeZoneScope tz("Europe/Berlin");
    // 2026-03-29 is the spring change in Berlin: the day has 23 hours.
    const auto before = LocalDateTime::fromLocal(QDate(2026, 3, 28), QTime(10, 0));
    // addDays keeps the wall clock at 10:00 although only 23 hours pass, while daysTo still counts
    // one day.
    const auto after = before.addDays(1);
    EXPECT_EQ(after.toIsoString(), "2026-03-29T10:00:00.000");
    EXPECT_EQ(after.microsSinceEpoch() - before.microsSinceEpoch(), 23LL * 3600 * 1000000);
    EXPECT_EQ(before.daysTo(after), 1);
    EXPECT_EQ(after.startOfDay().toIsoString(), "2026-03-29T00:00:00.000");
    // Autumn change: 25 hours, the same wall time again.
    const auto autumn = LocalDateTime::fromLocal(QDate(2026, 10, 24), QTime(23, 30));
    EXPECT_EQ(autumn.addDays(1).toIsoString(), "2026-10-25T23:30:00.000");
    // Across the autumn change the same wall time is 25 hours later.
    EXPECT_EQ(autumn.addDays(1).microsSinceEpoch() - autumn.microsSinceEpoch(),
              25LL * 3600 * 1000000);
    // Text written in the repeated hour reads back to the same text.
    const auto repeated = LocalDateTime::parse(QStringLiteral("2026-10-25T02:30:00.000"));
    ASSERT_TRUE(repeated);
    EXPECT_EQ(repeated->toIsoString(), "2026-10-25T02:30:00.000");
}

} // namespace
