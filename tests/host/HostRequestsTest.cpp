/*
 * Tests HostRequests, which queues named requests for the host channel of a ChannelRouter and
 * retries them until a handler takes them. The fixture installs that handler itself, either at
 * once or after a delay, and records each method it receives in `delivered`. With kQuickRetry the
 * tests expect a request to give up after five tries. They also check that requests arrive in
 * submission order, that a refused request is not repeated, that unknown names are dropped, and
 * that destroying the queue while a request waits delivers nothing.
 */
#include "host/HostRequests.h"

#include "app/WindowIpc.h"
#include "platform/ChannelRouter.h"

#include "TestSupport.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using testing_support::waitUntil;

namespace {

// The host's requests against a channel router whose host handler the test installs, when it
// likes, in place of the main window.
class HostRequestsTest : public testing::Test {
protected:
    // Five tries 20 ms apart, so a waiting request gives up within roughly 100 ms and the tests
    // stay quick.
    static constexpr HostRequests::Retry kQuickRetry{5, std::chrono::milliseconds(20)};

    // Stands in for the main window's host handler. It records each method and expects no
    // arguments. With `succeed` false it answers every call with a "refused" failure.
    void installHandler(bool succeed = true) {
        router.setHandler(
            windowIpc::kHostChannel, &owner,
            [this, succeed](QString method, QString arguments) -> QCoro::Task<Result<QString>> {
                delivered.append(method);
                EXPECT_TRUE(arguments.isEmpty());
                if (!succeed)
                    co_return Result<QString>::failure(QStringLiteral("refused"));
                co_return QString();
            });
    }

    ChannelRouter router;
    QObject owner;
    QStringList delivered;
};

TEST_F(HostRequestsTest, RequestsWaitForTheMainWindowAndArriveInOrder) {
    HostRequests requests(router, kQuickRetry);
    requests.submit(windowIpc::kActivateMethod);
    requests.submit(windowIpc::kToggleMethod);
    // The main window comes up a few tries later.
    QTimer::singleShot(50, &owner, [this] { installHandler(); });
    ASSERT_TRUE(waitUntil([&] { return delivered.size() == 2; }));
    EXPECT_EQ(delivered, QStringList({windowIpc::kActivateMethod, windowIpc::kToggleMethod}));

    // Once it is up, a request goes through at once.
    requests.submit(windowIpc::kToggleMethod);
    ASSERT_TRUE(waitUntil([&] { return delivered.size() == 3; }));
}

// The toggle's tries run out before any handler exists. Only the later activate may reach the
// handler, and drainEvents gives a late toggle the chance to show up first.
TEST_F(HostRequestsTest, ARequestNobodyTakesIsDroppedNotDeliveredLate) {
    HostRequests requests(router, kQuickRetry);
    requests.submit(windowIpc::kToggleMethod);
    // The five tries are over.
    ASSERT_TRUE(waitUntil([&] { return requests.isIdle(); }));
    installHandler();
    requests.submit(windowIpc::kActivateMethod);
    ASSERT_TRUE(waitUntil([&] { return !delivered.isEmpty(); }));
    testing_support::drainEvents();
    EXPECT_EQ(delivered, QStringList({windowIpc::kActivateMethod}));
}

TEST_F(HostRequestsTest, AFailedRequestIsNotRepeatedAndTheNextStillGoes) {
    installHandler(false);
    HostRequests requests(router, kQuickRetry);
    requests.submit(windowIpc::kToggleMethod);
    requests.submit(windowIpc::kActivateMethod);
    ASSERT_TRUE(waitUntil([&] { return requests.isIdle(); }));
    // The exact list shows each refused request reached the handler once. Neither was retried, and
    // the first failure did not block the second.
    EXPECT_EQ(delivered, QStringList({windowIpc::kToggleMethod, windowIpc::kActivateMethod}));
}

TEST_F(HostRequestsTest, UnknownRequestsAreDropped) {
    installHandler();
    HostRequests requests(router, kQuickRetry);
    // A name outside the known methods is dropped, and so are the empty name and a different
    // capitalisation of a known one.
    for (const QString& request : {QStringLiteral("quit"), QString(), QStringLiteral("Toggle")})
        requests.submit(request);
    requests.submit(windowIpc::kToggleMethod);
    ASSERT_TRUE(waitUntil([&] { return !delivered.isEmpty(); }));
    testing_support::drainEvents();
    EXPECT_EQ(delivered, QStringList({windowIpc::kToggleMethod}));
}

TEST_F(HostRequestsTest, GoingAwayWhileWaitingIsSafe) {
    auto requests = std::make_unique<HostRequests>(router, kQuickRetry);
    requests->submit(windowIpc::kToggleMethod);
    requests.reset();
    installHandler();
    // The predicate never holds, so this is simply a 200 ms pause in which a retry from the
    // destroyed queue could still land.
    waitUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_TRUE(delivered.isEmpty());
}

} // namespace
