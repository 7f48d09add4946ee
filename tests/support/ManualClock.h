#pragma once

#include "core/LocalDateTime.h"

// A clock that stands still until the test moves it.
class ManualClock final : public Clock {
public:
    explicit ManualClock(
        LocalDateTime start = LocalDateTime::fromMicrosSinceEpoch(1'700'000'000'000'000))
        : current(start) {}
    LocalDateTime now() const override { return current; }
    void advanceSeconds(qint64 s) { current = current.addMicros(s * 1000 * 1000); }

    LocalDateTime current;
};
