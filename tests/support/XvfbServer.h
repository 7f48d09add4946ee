#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

// A private X server for tests that need real windows: started on a free display number,
// stopped when the object goes. Tools (xdotool, import) run against it through run().
class XvfbServer {
public:
    XvfbServer();
    ~XvfbServer();

    bool isRunning() const { return m_process.state() == QProcess::Running; }
    QString display() const { return m_display; }
    // The process environment with DISPLAY set to this server and Qt on xcb.
    QProcessEnvironment environment() const;

    // Runs a program against the display and returns its standard output (none on failure).
    std::optional<QString> run(const QString& program, const QStringList& args,
                               int timeoutMs = 10000) const;

    // The id of the first visible window whose name matches the regular expression.
    std::optional<QString> waitForWindow(const QString& namePattern, int timeoutMs = 10000) const;

private:
    QProcess m_process;
    QString m_display;
};
