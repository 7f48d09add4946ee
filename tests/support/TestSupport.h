#pragma once

#include "core/Async.h"

#include <QCoroTask>
#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <exception>
#include <functional>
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
bool waitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds limit = std::chrono::seconds(5));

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

// Path of a program built in this build tree (vellaro-cli, Vellaro, helpers).
QString builtProgram(const QString& name);

} // namespace testing_support
