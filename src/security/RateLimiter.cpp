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
