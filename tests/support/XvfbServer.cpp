/*
 * Runs a private Xvfb server for window tests. The constructor starts it and learns its display
 * number; on failure it records `error` and kills the process. Every later call goes through
 * `environment()`, which points DISPLAY at that number. On top of that, `run` executes helper
 * tools, `startWindowManager` adds openbox, and `waitForWindow` polls xdotool. The destructor
 * stops the window manager first and then the server.
 */
#include "XvfbServer.h"

#include <QDeadlineTimer>
#include <QStandardPaths>
#include <QThread>

XvfbServer::XvfbServer() {
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) {
        m_error = QStringLiteral("Xvfb is not installed");
        return;
    }
    // With -displayfd the server writes the display number it took to standard output once it
    // accepts connections, so that line is also the sign that it is ready.
    m_process.start(QStringLiteral("Xvfb"),
                    {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
                     QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1600x1000x24"),
                     QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    QByteArray announced;
    // Reading continues until a full line arrives, the server exits or 30 s pass.
    if (m_process.waitForStarted(30000)) {
        const QDeadlineTimer deadline(30000);
        while (!announced.contains('\n') && isRunning() && !deadline.hasExpired()) {
            m_process.waitForReadyRead(int(deadline.remainingTime()));
            announced += m_process.readAllStandardOutput();
        }
    }
    bool ok = false;
    // For example, "99\n" is trimmed and parsed to 99, which gives display ":99". Empty or partial
    // output fails the parse and takes the error path.
    const int number = announced.trimmed().toInt(&ok);
    if (ok && isRunning()) {
        m_display = QStringLiteral(":%1").arg(number);
        return;
    }
    m_error = QStringLiteral("Xvfb did not start: ") +
              QString::fromLocal8Bit(m_process.readAllStandardError()).trimmed();
    m_process.kill();
    m_process.waitForFinished();
}

bool XvfbServer::startWindowManager() {
    // Without a running server there is no display to manage, and without openbox there is nothing
    // to start.
    if (!isRunning() || QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty())
        return false;
    // A second call reuses the manager that is already running and only repeats the readiness
    // check.
    if (m_windowManager.state() == QProcess::NotRunning) {
        m_windowManager.setProcessEnvironment(environment());
        m_windowManager.start(QStringLiteral("openbox"), {});
        if (!m_windowManager.waitForStarted(30000))
            return false;
    }
    // A window manager names its check window on the root once it has taken the screen.
    const QDeadlineTimer deadline(30000);
    // The loop also ends if openbox exits, so a manager that crashed is reported as false instead
    // of being waited on for 30 s.
    while (!deadline.hasExpired() && m_windowManager.state() == QProcess::Running) {
        const auto check =
            run(QStringLiteral("xprop"),
                {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
        if (check && check->contains(QLatin1String("window id")))
            return true;
        // This doubles as a 50 ms pause between xprop probes, and it ends early if openbox exits.
        m_windowManager.waitForFinished(50);
    }
    return false;
}

XvfbServer::~XvfbServer() {
    if (m_windowManager.state() != QProcess::NotRunning) {
        // Each process gets 10 s to exit after terminate before it is killed. The final wait reaps
        // it either way.
        m_windowManager.terminate();
        if (!m_windowManager.waitForFinished(10000))
            m_windowManager.kill();
        m_windowManager.waitForFinished();
    }
    if (isRunning()) {
        m_process.terminate();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished();
    }
}

QProcessEnvironment XvfbServer::environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Removing the Wayland variable keeps Qt and the tools on the X display chosen here.
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // The server is started without an authority file, so an inherited one is dropped.
    env.remove(QStringLiteral("XAUTHORITY"));
    return env;
}

std::optional<QString> XvfbServer::run(const QString& program, const QStringList& args,
                                       int timeoutMs) const {
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(program, args);
    // A timeout, crash or nonzero exit all give nullopt. The process is killed first, so it never
    // outlives the call.
    if (!p.waitForFinished(timeoutMs) || p.exitStatus() != QProcess::NormalExit ||
        p.exitCode() != 0) {
        p.kill();
        p.waitForFinished();
        return std::nullopt;
    }
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

std::optional<QString> XvfbServer::waitForWindow(const QString& namePattern, int timeoutMs,
                                                 QProcess* owner) const {
    const QDeadlineTimer deadline(timeoutMs);
    // At least one search runs even with a zero timeout, because the deadline is checked only
    // after the search.
    for (;;) {
        const auto found = run(QStringLiteral("xdotool"),
                               {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                QStringLiteral("--name"), namePattern});
        if (found && !found->isEmpty())
            return found->split(QLatin1Char('\n')).first();
        if (deadline.hasExpired() || (owner && owner->state() == QProcess::NotRunning))
            return std::nullopt;
        // The pause between searches ends early when the owner ends.
        if (owner)
            owner->waitForFinished(30);
        else
            QThread::msleep(30);
    }
}
