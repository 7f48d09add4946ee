/*
 * Table-driven checks of the guards that run before an analysis: request and file-size validation,
 * the per-minute and per-day rate limiter with its wait message, frustration detection and intent
 * clarity rating. The rate-limiter tests move a ManualClock by hand, so each window edge is hit to
 * the microsecond. Each case table pairs an input with the exact verdict or message expected, and
 * the loop reports the failing input.
 */
#include "security/RateLimiter.h"
#include "security/RequestValidator.h"
#include "services/analysis/FailureMessage.h"
#include "understanding/FrustrationDetector.h"
#include "understanding/IntentPreChecker.h"

#include "ManualClock.h"

#include <gtest/gtest.h>

namespace {

TEST(RequestValidator, AppliesRulesInOrderAtTheirLimits) {
    // 500,000 characters is the total file budget. Two 250,000-character files sum exactly to it
    // and pass, while one extra character gives the too-large message.
    const QString files(500000, QLatin1Char('a'));
    struct Case {
        QStringList files;
        QString request;
        std::optional<QString> message;
    };
    const QString empty = QStringLiteral("Write what you want to change first.");
    const QString tooLong = QStringLiteral(
        "That's a lot \u2014 try breaking it into smaller requests for better results.");
    const QString tooLarge =
        QStringLiteral("Project is large \u2014 Vellaro works best with focused file selections. "
                       "Try dropping only the relevant files.");
    // The second case pairs an empty request with files over the budget and still expects the
    // empty-request message, so emptiness is checked before size. Requests are allowed up to 2000
    // characters inclusive.
    const Case cases[] = {
        {{}, QStringLiteral("  \n"), empty},
        {{files + "x"}, QString(), empty},
        {{}, QString(2000, QLatin1Char('r')), std::nullopt},
        {{}, QString(2001, QLatin1Char('r')), tooLong},
        {{files.left(250000), files.left(250000)}, QStringLiteral("fix"), std::nullopt},
        {{files.left(250000), files.left(250001)}, QStringLiteral("fix"), tooLarge},
    };
    for (const Case& c : cases) {
        const auto r = RequestValidator::validate(c.files, c.request);
        // A result is valid exactly when it carries no message.
        EXPECT_EQ(r.isValid(), !c.message.has_value());
        EXPECT_EQ(r.message(), c.message);
    }
}

TEST(RateLimiter, AllowsFivePerMinute) {
    ManualClock clock;
    RateLimiter limiter(clock);
    // Requests go one second apart, at 0 to 4 s, so the sixth check at 5 s is refused.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(limiter.canMakeRequest());
        limiter.recordRequest();
        clock.advanceSeconds(1);
    }
    EXPECT_FALSE(limiter.canMakeRequest());
    clock.advanceSeconds(55); // exactly one minute after the first
    // A start exactly 60 s old no longer counts against the minute. The day window below differs:
    // it still counts a start exactly 24 h old.
    EXPECT_TRUE(limiter.canMakeRequest());
}

TEST(RateLimiter, AllowsOneHundredPerDayCountingTheExactBoundary) {
    ManualClock clock;
    RateLimiter limiter(clock);
    // Sixty-second spacing keeps the minute limit out of play, so only the daily cap of 100
    // decides.
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(limiter.canMakeRequest()) << i;
        limiter.recordRequest();
        clock.advanceSeconds(60);
    }
    // The first request is now 100 minutes old; move to exactly 24 hours after it.
    clock.current = clock.current.addMicros((24LL * 3600 - 100 * 60) * 1000 * 1000);
    EXPECT_FALSE(limiter.canMakeRequest());
    // One microsecond past the day boundary, the first start drops out of the window.
    clock.current = clock.current.addMicros(1);
    EXPECT_TRUE(limiter.canMakeRequest());
}

TEST(RateLimiter, SaysWhenTheNextRequestIsAllowedInASentenceOfItsOwn) {
    ManualClock clock;
    RateLimiter limiter(clock);
    const LocalDateTime start = clock.current;
    // With nothing recorded, the next allowed time is now itself.
    EXPECT_EQ(limiter.allowedAgainAt(), start);
    for (int i = 0; i < 5; ++i) {
        limiter.recordRequest();
        clock.advanceSeconds(2);
    }
    // The first start leaves the minute 60 s after it, 50 s from now.
    EXPECT_EQ(limiter.allowedAgainAt(), start.addMicros(60'000'000));
    EXPECT_EQ(
        failureMessage::forRateLimit(limiter.allowedAgainAt(), clock.current),
        QStringLiteral("Vellaro runs at most 5 analyses a minute \u2014 try again in 50 seconds."));
    // With 400 ms left the message still says one second, so partial seconds round up and the
    // singular form is used.
    EXPECT_EQ(
        failureMessage::forRateLimit(clock.current.addMicros(400'000), clock.current),
        QStringLiteral("Vellaro runs at most 5 analyses a minute \u2014 try again in 1 second."));

    // A full day: the oldest start leaves just after a day, at a time of day named.
    ManualClock day(LocalDateTime::fromLocal(QDate(2026, 3, 10), QTime(9, 0)));
    RateLimiter daily(day);
    for (int i = 0; i < 100; ++i) {
        daily.recordRequest();
        day.advanceSeconds(60);
    }
    const LocalDateTime next = daily.allowedAgainAt();
    // The day window counts its boundary, so the first start frees a slot one microsecond after
    // exactly 24 h. The message then names a clock time rather than a count of seconds.
    EXPECT_EQ(next, LocalDateTime::fromLocal(QDate(2026, 3, 11), QTime(9, 0)).addMicros(1));
    EXPECT_EQ(failureMessage::forRateLimit(next, day.current),
              QStringLiteral(
                  "Vellaro runs at most 100 analyses a day \u2014 try again tomorrow at 09:00."));
}

TEST(FrustrationDetector, NeedsTwoSignals) {
    struct Case {
        const char* text;
        bool frustrated;
    };
    // Each Latin-script true case combines two of: capitals, a doubled exclamation mark, the word
    // again. One trait alone, as in "ABCDE" or "fix the header!!", stays false, and "against" is
    // not read as "again". The escaped cases check non-Latin text as well.
    const Case cases[] = {
        {"BROKEN!!", true},
        {"it broke again!!", true},
        {"  FIX IT AGAIN  ", true},
        {"\u043e\u043f\u044f\u0442\u044c \u0441\u043b\u043e\u043c\u0430\u043b\u043e\u0441\u044c!!",
         true},
        {"\u0421\u041d\u041e\u0412\u0410 \u041d\u0415 "
         "\u0420\u0410\u0411\u041e\u0422\u0410\u0415\u0422",
         true},
        {"ABCDE!!", true},
        {"ABCDE", false},
        {"fix the header!!", false},
        {"against the wall!!", false},
        {"still broken", false},
        {"123456", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FrustrationDetector::detect(QString::fromUtf8(c.text)), c.frustrated) << c.text;
}

TEST(IntentPreChecker, RatesClarity) {
    struct Case {
        const char* text;
        IntentClarity clarity;
    };
    // Blank text and a bare vague verb rate very vague, and naming a target such as the header
    // lifts the request to vague. Only the specific login-form request rates clear.
    const Case cases[] = {
        {"   ", IntentClarity::veryVague},
        {"improve", IntentClarity::veryVague},
        {"make better", IntentClarity::veryVague},
        {"improve the header", IntentClarity::vague},
        {"button color", IntentClarity::vague},
        {"fix the login form validation", IntentClarity::clear},
        {"\u0441\u0434\u0435\u043b\u0430\u0439 \u043d\u043e\u0440\u043c", IntentClarity::veryVague},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IntentPreChecker::check(QString::fromUtf8(c.text)), c.clarity) << c.text;
}

} // namespace
