#include "security/RateLimiter.h"

#include <algorithm>

namespace {
constexpr qint64 kMinuteMicros = 60LL * 1000 * 1000;
constexpr qint64 kDayMicros = 24LL * 60 * kMinuteMicros;
} // namespace

bool RateLimiter::canMakeRequest() {
    const qint64 now = m_clock.now().microsSinceEpoch();
    m_started.removeIf(
        [now](const LocalDateTime& t) { return now - t.microsSinceEpoch() > kDayMicros; });
    const auto inLastMinute =
        std::count_if(m_started.cbegin(), m_started.cend(), [now](const LocalDateTime& t) {
            return now - t.microsSinceEpoch() < kMinuteMicros;
        });
    return inLastMinute < kPerMinute && m_started.size() < kPerDay;
}

void RateLimiter::recordRequest() {
    m_started.append(m_clock.now());
}

LocalDateTime RateLimiter::allowedAgainAt() {
    const LocalDateTime now = m_clock.now();
    LocalDateTime at = now;
    if (canMakeRequest())
        return at;
    // A start leaves the minute's count once it is a minute old, and the day's count once it
    // is more than a day old; the oldest that must leave for a request to fit sets the time.
    const qint64 nowMicros = now.microsSinceEpoch();
    QList<LocalDateTime> lastMinute;
    for (const LocalDateTime& t : std::as_const(m_started))
        if (nowMicros - t.microsSinceEpoch() < kMinuteMicros)
            lastMinute.append(t);
    if (lastMinute.size() >= kPerMinute)
        at = std::max(at, lastMinute.at(lastMinute.size() - kPerMinute).addMicros(kMinuteMicros));
    if (m_started.size() >= kPerDay)
        at = std::max(at, m_started.at(m_started.size() - kPerDay).addMicros(kDayMicros + 1));
    return at;
}
