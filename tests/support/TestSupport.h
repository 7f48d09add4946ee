#pragma once

#include <QCoroTask>
#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>

namespace testing_support {

namespace detail {
// Spins a nested event loop until *done is set.
void spinUntil(const bool* done);
} // namespace detail

// Runs a task to its end on a nested event loop and returns its value; rethrows its failure.
// (QCoro::waitFor of this QCoro version never returns when the task throws.)
template <typename T> T await(QCoro::Task<T> task) {
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
    auto runner = [](QCoro::Task<T> t, std::optional<T>* v, std::exception_ptr* e,
                     bool* d) -> QCoro::Task<> {
        try {
            v->emplace(co_await std::move(t));
        } catch (...) {
            *e = std::current_exception();
        }
        *d = true;
    };
    runner(std::move(task), &value, &error, &done);
    detail::spinUntil(&done);
    if (error)
        std::rethrow_exception(error);
    return std::move(*value);
}

inline void await(QCoro::Task<> task) {
    await([](QCoro::Task<> t) -> QCoro::Task<int> {
        co_await std::move(t);
        co_return 0;
    }(std::move(task)));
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
