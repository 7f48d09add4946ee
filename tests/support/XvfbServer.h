#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

// A private X server for tests that need real windows, stopped when the object goes. Tools
// (xdotool, import) run against it through run().
//
// The server picks its own free display number (-displayfd), so parallel tests never race for
// one, and never resets (-noreset): a plain Xvfb resets whenever its last client disconnects,
// and a program that connects during that reset fails to open the display.
class XvfbServer {
public:
    XvfbServer();
    ~XvfbServer();

    bool isRunning() const { return m_process.state() == QProcess::Running; }
    QString display() const { return m_display; }
    // Why the server is not running, when it is not.
    QString error() const { return m_error; }
    // The process environment with DISPLAY set to this server and Qt on xcb.
    QProcessEnvironment environment() const;

    // Runs a program against the display and returns its standard output (none on failure).
    std::optional<QString> run(const QString& program, const QStringList& args,
                               int timeoutMs = 10000) const;

    // Runs a window manager (openbox) on the display until the server stops, as a desktop has
    // one: it gives the keyboard focus to the windows it maps and frames them. True once it
    // manages the screen.
    bool startWindowManager();

    // The id of the first visible window whose name matches the regular expression. With an
    // owner, the program expected to map the window, the wait ends at once when it ends.
    std::optional<QString> waitForWindow(const QString& namePattern, int timeoutMs = 30000,
                                         QProcess* owner = nullptr) const;

private:
    QProcess m_process;
    QProcess m_windowManager;
    QString m_display;
    QString m_error;
};
