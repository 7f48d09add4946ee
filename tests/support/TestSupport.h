#pragma once

#include "core/Async.h"

#include <QCoroTask>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace testing_support {

// Runs a task to its end on a nested event loop and returns its value; rethrows its failure.
template <typename T> T await(QCoro::Task<T> task) {
    return async::runToEnd(std::move(task));
}
inline void await(QCoro::Task<> task) {
    async::runToEnd(std::move(task));
}

// Spins the event loop until the condition holds or the limit passes; returns the condition.
// The default limit is only a last guard for a loaded machine, never a measure of time.
bool waitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds limit = std::chrono::seconds(30));

// Processes pending events (posted calls, zero timers) a few times.
void drainEvents();

// A temporary directory removed at the end of the test.
class TempDir {
public:
    TempDir();
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }
    // Writes a file (creating its parent directories) and returns its path.
    QString write(const QString& relative, const QByteArray& content) const;

private:
    QTemporaryDir m_dir;
};

// An environment whose every per-user place lies under `root`: HOME, the XDG directories (the
// runtime one 0700), and Vellaro's data directory (root/data); the session bus and every
// inherited VELLARO_ setting are dropped. A program started with it reads and writes nothing
// outside `root`.
QProcessEnvironment
privateEnvironment(const QString& root,
                   QProcessEnvironment base = QProcessEnvironment::systemEnvironment());

// Points this test process's own environment at a fresh private home, removed with the
// returned directory. The test mains call it first, so no test reads or writes the real home.
std::unique_ptr<QTemporaryDir> usePrivateHome();

// How a program a test started ended (or that it still runs), with everything it printed, for
// failure messages.
QString describeProcess(QProcess& process);

// Path of a program built in this build tree (vellaro-cli, Vellaro, helpers).
QString builtProgram(const QString& name);

} // namespace testing_support
