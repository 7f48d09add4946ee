#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

// Sets the process time zone for the scope's life and restores the old one after.
class TimeZoneScope {
public:
    explicit TimeZoneScope(const char* tz)
        : m_old(qgetenv("TZ")) {
        qputenv("TZ", tz);
        tzset();
    }
    ~TimeZoneScope() {
        if (m_old.isEmpty())
            qunsetenv("TZ");
        else
            qputenv("TZ", m_old);
        tzset();
    }
    TimeZoneScope(const TimeZoneScope&) = delete;
    TimeZoneScope& operator=(const TimeZoneScope&) = delete;

private:
    QByteArray m_old;
};
