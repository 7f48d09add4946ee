#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <compare>
#include <optional>

// A point in time seen in local time, to the microsecond. Stored records write it as ISO-8601
// local text without a zone: milliseconds always, microseconds only when they are not zero
// ("2026-03-29T02:30:00.000", "2026-03-29T02:30:00.000250").
class LocalDateTime {
public:
    LocalDateTime() = default;
    static LocalDateTime now();
    static LocalDateTime fromMicrosSinceEpoch(qint64 micros) { return LocalDateTime(micros); }
    static LocalDateTime fromQDateTime(const QDateTime& dt, int extraMicros = 0);
    // The local wall time given; a time skipped by a daylight-saving change moves forward.
    static LocalDateTime fromLocal(QDate date, QTime time, int extraMicros = 0);

    // Reads any ISO-8601 date or date-time text: date only, "T" or a space before the time,
    // minutes or seconds precision, up to nine fraction digits (beyond microseconds they are
    // rounded), and "Z" or a "+hh:mm" offset (converted to local time).
    static std::optional<LocalDateTime> parse(const QString& text);

    QString toIsoString() const;
    qint64 microsSinceEpoch() const { return m_micros; }
    qint64 msecsSinceEpoch() const;
    QDateTime toQDateTime() const;
    QDate date() const { return toQDateTime().date(); }

    // Calendar arithmetic in local days: the wall time is kept across daylight-saving changes.
    LocalDateTime addDays(int days) const;
    LocalDateTime addMicros(qint64 micros) const { return LocalDateTime(m_micros + micros); }
    LocalDateTime addMSecs(qint64 ms) const { return LocalDateTime(m_micros + ms * 1000); }
    LocalDateTime startOfDay() const;
    // Whole local calendar days from this date to other's date (may be negative).
    int daysTo(const LocalDateTime& other) const { return int(date().daysTo(other.date())); }

    auto operator<=>(const LocalDateTime&) const = default;

private:
    explicit LocalDateTime(qint64 micros)
        : m_micros(micros) {}
    qint64 m_micros = 0;
};

// Time source for every time rule, so that tests can fix "now".
class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalDateTime now() const = 0;
};

class SystemClock final : public Clock {
public:
    LocalDateTime now() const override { return LocalDateTime::now(); }
    static const SystemClock& instance();
};
