#pragma once

#include "core/LocalDateTime.h"

#include <QList>
#include <QStringList>

// Counts of analyses over the last seven local calendar days, oldest first, today last.
namespace WeekActivity {

inline constexpr int kDays = 7;

// One counter per day from today − 6 to today; dates outside that window are ignored.
QList<int> counts(const QList<LocalDateTime>& dates, const LocalDateTime& now);
// The English short weekday of each of those days ("Mon" … "Sun"); the last is today's.
QStringList dayLabels(const LocalDateTime& now);

} // namespace WeekActivity

// The dashboard's one-line activity figures, all by local calendar dates.
struct ActivitySummary {
    int streak = 0; // consecutive days with an analysis, ending today; 0 without one today
    int today = 0;
    int total = 0;

    static ActivitySummary of(const QList<LocalDateTime>& dates, const LocalDateTime& now);
    bool operator==(const ActivitySummary&) const = default;
};
