#pragma once

#include "core/LocalDateTime.h"

#include <QList>

// Caps how often analyses start: at most 5 in any minute and 100 within 24 hours. Kept in
// memory per window; a restart forgets it.
class RateLimiter {
public:
    static constexpr int kPerMinute = 5;
    static constexpr int kPerDay = 100;

    explicit RateLimiter(const Clock& clock = SystemClock::instance())
        : m_clock(clock) {}

    bool canMakeRequest();
    void recordRequest();
    // When a request is allowed again (now, when it is allowed already): the first moment at
    // which both limits have room.
    LocalDateTime allowedAgainAt();

private:
    const Clock& m_clock;
    QList<LocalDateTime> m_started; // oldest first
};
