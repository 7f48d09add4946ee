#pragma once

#include "core/Async.h"

#include <QCoroTask>
#include <QRandomGenerator>

#include <algorithm>
#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>

// Raised when one attempt ran into the caller's time limit.
class AttemptTimeout : public std::runtime_error {
public:
    AttemptTimeout()
        : std::runtime_error("AttemptTimeout") {}
};

// What a failed attempt says about sending the same request again.
struct RetryAdvice {
    bool worthRetrying = true;
    // How long the server asked to wait first (its Retry-After), when it said.
    std::optional<std::chrono::milliseconds> after;
};

// Runs a model request, retrying a failed attempt after a pause that doubles each time
// (500 ms, 1 s, 2 s … with up to half as much again of random jitter, so that many clients
// turned away at once do not all come back at once). The last failure is rethrown as it was
// first raised.
class ReliableApiCaller {
public:
    using Pause = std::function<QCoro::Task<>(std::chrono::milliseconds)>;
    // A number in [0, 1) that spreads the pauses.
    using Jitter = std::function<double()>;
    using SteadyClock = std::chrono::steady_clock;

    // Which attempts a call makes, and within what time.
    struct Policy {
        int maxAttempts = 2;
        // Whether a failure is worth another attempt; by default every one is.
        std::function<RetryAdvice(const std::exception_ptr&)> advise;
        // The whole call, attempts and pauses, ends within this; each attempt gets what is left
        // of it (at most the attempt limit). None: every attempt has the whole attempt limit.
        std::optional<std::chrono::milliseconds> budget;
    };

    explicit ReliableApiCaller(
        std::chrono::milliseconds attemptLimit = std::chrono::seconds(45),
        Pause pause = &async::sleep, Jitter jitter = &randomJitter,
        std::chrono::milliseconds firstPause = std::chrono::milliseconds(500))
        : m_attemptLimit(attemptLimit)
        , m_pause(std::move(pause))
        , m_jitter(std::move(jitter))
        , m_firstPause(firstPause) {}

    std::chrono::milliseconds attemptLimit() const { return m_attemptLimit; }

    // The first pause for requests that may take `limit`: 500 ms for the usual 45 s, a
    // proportionally shorter one for a shortened limit, so that all pauses keep to the limit.
    static std::chrono::milliseconds firstPauseFor(std::chrono::milliseconds limit) {
        return std::clamp(limit / 90, std::chrono::milliseconds(1), std::chrono::milliseconds(500));
    }

    // The pause before attempt `attempt` + 1 when the server gave no time.
    std::chrono::milliseconds backoff(int attempt) const {
        const auto base = m_firstPause * (1LL << std::min(attempt - 1, 10));
        return base + std::chrono::milliseconds(qint64(double(base.count()) * 0.5 * m_jitter()));
    }

    // Pass the operation as a named std::function moved in: GCC 12 mishandles a capturing lambda
    // converted in the argument list of a coroutine call (its captures are destroyed twice).
    template <typename T>
    QCoro::Task<T> callWithRetry(std::function<QCoro::Task<T>()> operation,
                                 int maxAttempts = 2) const {
        Policy policy;
        policy.maxAttempts = maxAttempts;
        return callWithRetry<T>(std::move(operation), std::move(policy));
    }

    template <typename T>
    QCoro::Task<T> callWithRetry(std::function<QCoro::Task<T>()> operation, Policy policy) const {
        // Copies: the caller object need not outlive the awaits.
        const ReliableApiCaller self = *this;
        const auto deadline =
            SteadyClock::now() + policy.budget.value_or(std::chrono::milliseconds(0));
        // What is left of the budget; the attempt limit when there is none.
        const auto left = [&policy, deadline, limit = m_attemptLimit] {
            if (!policy.budget)
                return limit;
            return std::min(limit, std::chrono::duration_cast<std::chrono::milliseconds>(
                                       deadline - SteadyClock::now()));
        };
        std::exception_ptr last;
        for (int attempt = 1; attempt <= policy.maxAttempts; ++attempt) {
            RetryAdvice advice;
            try {
                const auto limit = left();
                if (limit <= std::chrono::milliseconds(0))
                    throw AttemptTimeout();
                auto result = co_await async::withTimeout(operation(), limit);
                if (result)
                    co_return std::move(*result);
                throw AttemptTimeout();
            } catch (...) {
                last = std::current_exception();
                if (policy.advise)
                    advice = policy.advise(last);
            }
            if (attempt == policy.maxAttempts || !advice.worthRetrying)
                break;
            const auto pause = std::max(self.backoff(attempt),
                                        advice.after.value_or(std::chrono::milliseconds(0)));
            // A pause that would take more than half of what is left leaves the next attempt
            // too little time to answer: the failure stands instead.
            if (policy.budget && pause * 2 > left())
                break;
            co_await self.m_pause(pause);
        }
        if (!last)
            throw std::logic_error("callWithRetry needs at least one attempt");
        std::rethrow_exception(last);
    }

    static double randomJitter() { return QRandomGenerator::global()->generateDouble(); }

private:
    std::chrono::milliseconds m_attemptLimit;
    Pause m_pause;
    Jitter m_jitter;
    std::chrono::milliseconds m_firstPause;
};
