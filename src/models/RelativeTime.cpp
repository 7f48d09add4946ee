/*
 * Formats the gap between two moments as a short "ago" text.
 */
#include "models/RelativeTime.h"

QString relativeTime(const LocalDateTime& timestamp, const LocalDateTime& now) {
    // Microseconds per minute, matching the unit of microsSinceEpoch.
    constexpr qint64 kMinute = 60LL * 1000 * 1000;
    const qint64 elapsed = now.microsSinceEpoch() - timestamp.microsSinceEpoch();
    const qint64 minutes = elapsed / kMinute;
    if (minutes < 1)
        return QStringLiteral("now");
    if (minutes < 60)
        return QString::number(minutes) + QStringLiteral("m ago");
    // Example: 90 minutes earlier gives 1 hour, so "1h ago".
    const qint64 hours = minutes / 60;
    if (hours <= 23)
        return QString::number(hours) + QStringLiteral("h ago");
    // Example: 47 hours gives "1d ago".
    return QString::number(hours / 24) + QStringLiteral("d ago");
}
