/*
 * Checks the timeout and detached-start helpers against small coroutines that sleep for a set time
 * and then return or throw.
 */
#include "core/Async.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testing_support::await;

namespace {

QCoro::Task<int> slowValue(std::chrono::milliseconds delay, int value) {
    co_await async::sleep(delay);
    co_return value;
}

QCoro::Task<int> failing() {
    co_await async::sleep(1ms);
    throw std::runtime_error("boom");
}

TEST(Async, WithTimeoutGivesTheValueOrNone) {
    EXPECT_EQ(await(async::withTimeout(slowValue(5ms, 7), 2s)), std::optional<int>(7));
    // A 500 ms task under a 20 ms limit gives nullopt. An exception thrown inside the limit is
    // rethrown, not turned into nullopt.
    EXPECT_EQ(await(async::withTimeout(slowValue(500ms, 7), 20ms)), std::nullopt);
    EXPECT_THROW(await(async::withTimeout(failing(), 2s)), std::runtime_error);
}

TEST(Async, StartDetachedRunsToTheEndAndSwallowsFailures) {
    bool ran = false;
    async::startDetached(
        [](bool* flag) -> QCoro::Task<> {
            co_await async::sleep(1ms);
            *flag = true;
        }(&ran),
        "test");
    async::startDetached([]() -> QCoro::Task<> { co_await failing(); }(), "failing test");
    // Only the flag from the first task is waited on; the failing task must finish without taking
    // the test down.
    EXPECT_TRUE(testing_support::waitUntil([&] { return ran; }));
}

} // namespace
