/*
 * Checks ChannelRouter: invoke on a channel with no handler, and a handler registered with
 * setHandler under a QObject owner. The handler runs only once the event loop turns, its reply
 * comes back as "method:args", and it is dropped when its owner is destroyed.
 */
#include "platform/ChannelRouter.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using testing_support::await;

namespace {

TEST(ChannelRouter, CallWithoutHandlerFails) {
    ChannelRouter router;
    const Result<QString> reply =
        await(router.invoke(QStringLiteral("vellaro/main"), QStringLiteral("getState"), QString()));
    EXPECT_FALSE(reply);
    // The error text must name the channel that had no handler.
    EXPECT_TRUE(reply.error().contains(QStringLiteral("vellaro/main")));
}

TEST(ChannelRouter, DeliversThroughTheEventLoopAndDropsHandlersOfGoneOwners) {
    ChannelRouter router;
    auto owner = std::make_unique<QObject>();
    bool inHandler = false;
    router.setHandler(QStringLiteral("vellaro/overlay"), owner.get(),
                      [&](QString method, QString args) -> QCoro::Task<Result<QString>> {
                          inHandler = true;
                          co_return method + QLatin1Char(':') + args;
                      });
    auto call = router.invoke(QStringLiteral("vellaro/overlay"), QStringLiteral("stateSync"),
                              QStringLiteral("{}"));
    // Not re-entrant: nothing ran before the caller returned to the loop.
    EXPECT_FALSE(inHandler);
    // await runs the event loop until the task ends; only then does the handler set inHandler.
    const Result<QString> reply = await(std::move(call));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply.value(), "stateSync:{}");

    // Destroying the owner alone removes the registration; nothing calls a removal method.
    owner.reset();
    EXPECT_FALSE(router.hasHandler(QStringLiteral("vellaro/overlay")));
    EXPECT_FALSE(
        await(router.invoke(QStringLiteral("vellaro/overlay"), QStringLiteral("x"), QString())));
}

} // namespace
