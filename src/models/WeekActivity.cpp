#include "models/WeekActivity.h"

#include <QSet>

namespace WeekActivity {

QList<int> counts(const QList<LocalDateTime>& dates, const LocalDateTime& now) {
    // Calendar dates, not 24-hour steps, so a day of 23 or 25 hours is still one day.
    const QDate start = now.date().addDays(-(kDays - 1));
    QList<int> result(kDays, 0);
    for (const LocalDateTime& d : dates) {
        const qint64 index = start.daysTo(d.date());
        if (index >= 0 && index < kDays)
            ++result[int(index)];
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
    const QDate today = now.date();
    QSet<QDate> days;
    for (const LocalDateTime& d : dates) {
        const QDate date = d.date();
        days.insert(date);
        if (date == today)
            ++s.today;
    }
    for (QDate day = today; days.contains(day); day = day.addDays(-1))
        ++s.streak;
    return s;
}
