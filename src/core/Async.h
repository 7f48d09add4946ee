#pragma once

#include <QCoroSignal>
#include <QCoroTask>
#include <QObject>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>

namespace async {

// "Start without waiting": runs the task to its end on the event loop and logs a failure
// instead of losing it.
void startDetached(QCoro::Task<> task, const char* what);

// Suspends the coroutine for a while on the event loop.
QCoro::Task<> sleep(std::chrono::milliseconds duration);

namespace detail {

class Notifier : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void fired();
};

template <typename T> struct Outcome {
    std::optional<T> value;
    std::exception_ptr error;
    bool finished = false;
    Notifier notifier;
};

template <typename T>
QCoro::Task<> runInto(QCoro::Task<T> task, std::shared_ptr<Outcome<T>> outcome) {
    try {
        outcome->value.emplace(co_await std::move(task));
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->finished = true;
    Q_EMIT outcome->notifier.fired();
}

} // namespace detail

// Waits for a task at most `limit`; none when the limit passed first. The task itself cannot
// be cancelled: it runs on, and its late result is dropped. A failure of the task is rethrown.
template <typename T>
QCoro::Task<std::optional<T>> withTimeout(QCoro::Task<T> task, std::chrono::milliseconds limit) {
    auto outcome = std::make_shared<detail::Outcome<T>>();
    detail::runInto(std::move(task), outcome);
    if (!outcome->finished) {
        const auto fired = co_await qCoro(&outcome->notifier, &detail::Notifier::fired, limit);
        if (!fired)
            co_return std::nullopt;
    }
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    co_return std::move(outcome->value);
}

// The same for a task without a value: true when it finished within the limit.
QCoro::Task<bool> withTimeout(QCoro::Task<> task, std::chrono::milliseconds limit);

namespace detail {
void spinUntil(const bool* done);
} // namespace detail

// Runs a task to its end on a nested event loop and returns its value, rethrowing its failure.
// Only for callers that have no event loop of their own (vellaro-cli, tests); QCoro::waitFor of
// this QCoro version never returns when the task throws.
template <typename T> T runToEnd(QCoro::Task<T> task) {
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

inline void runToEnd(QCoro::Task<> task) {
    runToEnd([](QCoro::Task<> t) -> QCoro::Task<int> {
        co_await std::move(t);
        co_return 0;
    }(std::move(task)));
}

} // namespace async
