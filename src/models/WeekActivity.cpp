#include "models/WeekActivity.h"

#include <algorithm>

namespace {

// Where a local calendar day begins, as an instant. Counting against these boundaries turns a
// few zone lookups per call into plain comparisons for each of the hundreds of dates.
qint64 dayStart(QDate day) {
    return LocalDateTime::fromLocal(day, QTime(0, 0)).microsSinceEpoch();
}

} // namespace

namespace WeekActivity {

QList<int> counts(const QList<LocalDateTime>& dates, const LocalDateTime& now) {
    // Calendar dates, not 24-hour steps, so a day of 23 or 25 hours is still one day.
    const QDate first = now.date().addDays(-(kDays - 1));
    qint64 bounds[kDays + 1];
    for (int i = 0; i <= kDays; ++i)
        bounds[i] = dayStart(first.addDays(i));
    QList<int> result(kDays, 0);
    for (const LocalDateTime& d : dates) {
        const qint64 at = d.microsSinceEpoch();
        if (at < bounds[0] || at >= bounds[kDays])
            continue;
        const qint64* after = std::upper_bound(bounds, bounds + kDays + 1, at);
        ++result[int(after - bounds) - 1];
    }
    return result;
}

QStringList dayLabels(const LocalDateTime& now) {
    static const char* const names[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    const QDate today = now.date();
    QStringList labels;
    for (int i = 0; i < kDays; ++i)
        labels << QLatin1String(names[today.addDays(i - (kDays - 1)).dayOfWeek() - 1]);
    return labels;
}

} // namespace WeekActivity

ActivitySummary ActivitySummary::of(const QList<LocalDateTime>& dates, const LocalDateTime& now) {
    ActivitySummary s;
    s.total = int(dates.size());
    QList<qint64> newestFirst;
    newestFirst.reserve(dates.size());
    for (const LocalDateTime& d : dates)
        newestFirst << d.microsSinceEpoch();
    std::sort(newestFirst.begin(), newestFirst.end(), std::greater<>());

    // Day by day back from today, while each day has an analysis; later dates are not counted.
    QDate day = now.date();
    const qint64 tomorrow = dayStart(day.addDays(1));
    auto next =
        std::upper_bound(newestFirst.cbegin(), newestFirst.cend(), tomorrow, std::greater<>());
    while (true) {
        const qint64 start = dayStart(day);
        int count = 0;
        for (; next != newestFirst.cend() && *next >= start; ++next)
            ++count;
        if (day == now.date())
            s.today = count;
        if (count == 0)
            break;
        ++s.streak;
        day = day.addDays(-1);
    }
    return s;
}
