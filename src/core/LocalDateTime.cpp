/*
 * Implements LocalDateTime, whose only state is microseconds since the epoch. Calendar work and
 * formatting convert through QDateTime in local time, and the sub-millisecond remainder is carried
 * separately because QDateTime holds only milliseconds. parse matches ISO-8601 text with one
 * regular expression and validates the fields. It then builds the instant either as a local wall
 * time or at the given fixed offset.
 */
#include "core/LocalDateTime.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <chrono>

namespace {

constexpr qint64 kMicrosPerMs = 1000;

// Rounds toward negative infinity, unlike C++ division: floorDiv(-1500, 1000) is -2 where
// -1500/1000 is -1, so an instant before the epoch maps to the millisecond at or before it.
qint64 floorDiv(qint64 a, qint64 b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

} // namespace

LocalDateTime LocalDateTime::now() {
    using namespace std::chrono;
    return LocalDateTime(
        duration_cast<microseconds>(system_clock::now().time_since_epoch()).count());
}

const SystemClock& SystemClock::instance() {
    static const SystemClock clock;
    return clock;
}

LocalDateTime LocalDateTime::fromQDateTime(const QDateTime& dt, int extraMicros) {
    return LocalDateTime(dt.toMSecsSinceEpoch() * kMicrosPerMs + extraMicros);
}

LocalDateTime LocalDateTime::fromLocal(QDate date, QTime time, int extraMicros) {
    return fromQDateTime(QDateTime(date, time, Qt::LocalTime), extraMicros);
}

qint64 LocalDateTime::msecsSinceEpoch() const {
    return floorDiv(m_micros, kMicrosPerMs);
}

QDateTime LocalDateTime::toQDateTime() const {
    return QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch(), Qt::LocalTime);
}

QString LocalDateTime::toIsoString() const {
    const QDateTime dt = toQDateTime();
    QString text = dt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    // Thanks to floorDiv this remainder stays within 0 to 999 even before the epoch; 250
    // microseconds past a millisecond appends "250" after ".000".
    const qint64 micros = m_micros - msecsSinceEpoch() * kMicrosPerMs;
    if (micros != 0)
        text += QStringLiteral("%1").arg(micros, 3, 10, QLatin1Char('0'));
    return text;
}

LocalDateTime LocalDateTime::addDays(int days) const {
    const qint64 micros = m_micros - msecsSinceEpoch() * kMicrosPerMs;
    // QDateTime::addDays keeps the local wall time, and the sub-millisecond part it cannot hold is
    // added back.
    return fromQDateTime(toQDateTime().addDays(days), int(micros));
}

LocalDateTime LocalDateTime::startOfDay() const {
    return fromQDateTime(date().startOfDay(Qt::LocalTime));
}

std::optional<LocalDateTime> LocalDateTime::parse(const QString& text) {
    static const QRegularExpression re(
        QStringLiteral(
            R"(^\s*([+-]?\d{4,6})-?(\d\d)-?(\d\d)(?:[T ](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?)"
            R"(\s*(Z|[+-]\d\d(?::?\d\d)?)?)?\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;

    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    const int hour = m.captured(4).toInt();
    const int minute = m.captured(5).toInt();
    const int second = m.captured(6).toInt();
    // Hour 24 passes only as 24:00:00; wallSeconds is then 86400, which turns into midnight of the
    // next day below.
    if (hour > 24 || minute > 59 || second > 59 || (hour == 24 && (minute || second)))
        return std::nullopt;

    // Fraction to microseconds, rounding what lies beyond.
    qint64 fractionMicros = 0;
    QString fraction = m.captured(7);
    if (!fraction.isEmpty()) {
        // Example: ".1234567" keeps "123456" and, since the seventh digit is 7, becomes 123457
        // microseconds; ".5" is padded to "500000".
        const bool roundUp = fraction.size() > 6 && fraction.at(6) >= QLatin1Char('5');
        fraction = fraction.left(6).leftJustified(6, QLatin1Char('0'));
        fractionMicros = fraction.toLongLong() + (roundUp ? 1 : 0);
    }

    const QTime midnight(0, 0);
    const qint64 wallSeconds = qint64(hour) * 3600 + minute * 60 + second;
    const QString zone = m.captured(8);
    QDateTime base;
    if (zone.isEmpty()) {
        // Build the wall time in local time; adding seconds to local midnight would shift
        // by an hour on a day with a daylight-saving change.
        base = QDateTime(date.addDays(wallSeconds / 86400),
                         QTime(0, 0).addSecs(int(wallSeconds % 86400)), Qt::LocalTime);
    } else {
        int offsetSeconds = 0;
        if (zone.compare(QStringLiteral("Z"), Qt::CaseInsensitive) != 0) {
            const int sign = zone.at(0) == QLatin1Char('-') ? -1 : 1;
            QString digits = zone.mid(1);
            digits.remove(QLatin1Char(':'));
            // The first two digits are hours and the next two minutes: "+05:30" and "+0530" give
            // 19800 seconds, "+05" gives 18000.
            offsetSeconds = sign * (digits.left(2).toInt() * 3600 + digits.mid(2, 2).toInt() * 60);
        }
        // Adding seconds is exact here, since a fixed-offset zone has no daylight-saving shifts.
        base = QDateTime(date, midnight, QTimeZone(offsetSeconds)).addSecs(wallSeconds);
    }
    if (!base.isValid())
        return std::nullopt;
    return fromQDateTime(base, 0).addMicros(fractionMicros);
}
