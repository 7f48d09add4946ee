/*
 * Helpers shared by the tests. They spin the event loop until a condition holds, make throwaway
 * directories, build an environment that keeps a process inside a private root, turn this process
 * into one, report how a child process ended, and find built programs.
 */
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace testing_support {

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    QDeadlineTimer deadline(limit);
    // The condition is checked before the deadline, so a condition that is already true returns
    // true even with a zero limit.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        // Each pass handles events for at most 20 ms and then sleeps 2 ms, so the loop does not
        // spin hot while waiting on other processes.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

void drainEvents() {
    // Repeated passes also run events that were posted by handlers during an earlier pass.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

TempDir::TempDir()
    : m_dir(QDir::tempPath() + QStringLiteral("/vellaro-test-XXXXXX")) {}

QString TempDir::write(const QString& relative, const QByteArray& content) const {
    const QString path = m_dir.filePath(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // If the file cannot be opened, nothing is written and the path is still returned.
    if (f.open(QIODevice::WriteOnly))
        f.write(content);
    return path;
}

QProcessEnvironment privateEnvironment(const QString& root, QProcessEnvironment base) {
    for (const QString& name : base.keys()) {
        if (name.startsWith(QLatin1String("VELLARO_")))
            base.remove(name);
    }
    // Dropping the session bus address keeps child programs from reaching the desktop's real bus.
    base.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    const QDir dir(root);
    // Creates root/relative, points the variable at it and returns the path. For example, HOME
    // becomes root/home.
    const auto place = [&](const char* variable, const char* relative) {
        const QString path = dir.filePath(QLatin1String(relative));
        QDir().mkpath(path);
        base.insert(QLatin1String(variable), path);
        return path;
    };
    place("HOME", "home");
    place("XDG_CONFIG_HOME", "config");
    place("XDG_DATA_HOME", "home/.local/share");
    place("XDG_CACHE_HOME", "home/.cache");
    place("XDG_STATE_HOME", "home/.local/state");
    // The runtime directory is restricted to its owner, as the XDG base directory specification
    // requires.
    QFile::setPermissions(place("XDG_RUNTIME_DIR", "run"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Unlike the others, the data directory is only named here and is not created.
    base.insert(QStringLiteral("VELLARO_DATA_DIR"), dir.filePath(QStringLiteral("data")));
    return base;
}

std::unique_ptr<QTemporaryDir> usePrivateHome() {
    auto home =
        std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/vellaro-home-XXXXXX"));
    const QProcessEnvironment env = privateEnvironment(home->path());
    // `env` comes from the system environment, so this unsets exactly the variables it dropped:
    // the VELLARO_ ones and the session bus.
    for (const QString& name : QProcessEnvironment::systemEnvironment().keys()) {
        if (!env.contains(name))
            qunsetenv(name.toLocal8Bit().constData());
    }
    for (const QString& name : env.keys())
        qputenv(name.toLocal8Bit().constData(), env.value(name).toLocal8Bit());
    return home;
}

QString describeProcess(QProcess& process) {
    QString state;
    if (process.state() != QProcess::NotRunning)
        state = QStringLiteral("still running");
    else if (process.exitStatus() == QProcess::CrashExit)
        state = QStringLiteral("crashed");
    else
        state = QStringLiteral("exited with code %1").arg(process.exitCode());
    const QString printed =
        QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError());
    return state + QStringLiteral("; it printed:\n") +
           (printed.isEmpty() ? QStringLiteral("(nothing)") : printed);
}

QString builtProgram(const QString& name) {
    const QString bin = qEnvironmentVariable("VELLARO_TEST_BIN_DIR");
    for (const QString& candidate :
         {bin + QStringLiteral("/src/host/") + name, bin + QStringLiteral("/src/cli/") + name,
          bin + QStringLiteral("/tests/") + name, bin + QLatin1Char('/') + name}) {
        if (QFileInfo(candidate).isExecutable())
            return candidate;
    }
    // When no candidate is executable, the bare name is returned and is left to the usual program
    // search.
    return name;
}

} // namespace testing_support
