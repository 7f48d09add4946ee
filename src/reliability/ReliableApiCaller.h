#pragma once

#include "core/Async.h"

#include <QCoroTask>

#include <chrono>
#include <exception>
#include <functional>
#include <stdexcept>

// Raised when one attempt ran into the caller's time limit.
class AttemptTimeout : public std::runtime_error {
public:
    AttemptTimeout()
        : std::runtime_error("AttemptTimeout") {}
};

// Runs a model request, retrying a failed attempt after a growing pause (n x 500 ms). The last
// failure is rethrown as it was first raised.
class ReliableApiCaller {
public:
    using Pause = std::function<QCoro::Task<>(std::chrono::milliseconds)>;

    explicit ReliableApiCaller(std::chrono::milliseconds attemptLimit = std::chrono::seconds(45),
                               Pause pause = &async::sleep)
        : m_attemptLimit(attemptLimit)
        , m_pause(std::move(pause)) {}

    std::chrono::milliseconds attemptLimit() const { return m_attemptLimit; }

    // Pass the operation as a named std::function moved in: GCC 12 mishandles a capturing lambda
    // converted in the argument list of a coroutine call (its captures are destroyed twice).
    template <typename T>
    QCoro::Task<T> callWithRetry(std::function<QCoro::Task<T>()> operation,
                                 int maxAttempts = 2) const {
        // Copies: the caller object need not outlive the awaits.
        const auto limit = m_attemptLimit;
        const Pause pause = m_pause;
        std::exception_ptr last;
        for (int attempt = 1; attempt <= maxAttempts; ++attempt) {
            try {
                auto result = co_await async::withTimeout(operation(), limit);
                if (result)
                    co_return std::move(*result);
                throw AttemptTimeout();
            } catch (...) {
                last = std::current_exception();
            }
            if (attempt < maxAttempts)
                co_await pause(std::chrono::milliseconds(500 * attempt));
        }
        if (!last)
            throw std::logic_error("callWithRetry needs at least one attempt");
        std::rethrow_exception(last);
    }

private:
    std::chrono::milliseconds m_attemptLimit;
    Pause m_pause;
};
