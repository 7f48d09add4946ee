#pragma once

#include <QStringList>
#include <QtGlobal>

// Collects the diagnostic lines written while it exists, as they print ("[area] text"), and
// still prints them.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const QStringList& lines() const;
    bool contains(const QString& line) const { return lines().contains(line); }
    int count(const QString& line) const { return int(lines().count(line)); }

private:
    QtMessageHandler m_previous;
};
