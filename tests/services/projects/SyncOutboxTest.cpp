/*
 * Drives LocalSyncOutboxService against a real SqliteBoxStore box in a temporary folder, with a
 * ManualClock so that event ids and timestamps are fixed. Enqueued events are written to the box
 * as records, flushPending marks pending ones as flushed, and summary counts records by status.
 * The tests also read and write the box directly, to plant records the service did not make.
 * LocalBackendSyncService turns a summary into a mode and a message, and SyncOutboxEvent::fromMap
 * shows the defaults used for unreadable fields.
 */
#include "services/stores/LocalBackendSyncService.h"
#include "services/stores/LocalSyncOutboxService.h"

#include "platform/SqliteBoxStore.h"

#include "TestSupport.h"

#include "ManualClock.h"

#include <gtest/gtest.h>

#include <memory>

using testing_support::await;

namespace {

class SyncOutboxTest : public ::testing::Test {
protected:
    // If the store cannot be opened, ASSERT_TRUE ends the test here, so store is never
    // dereferenced while null. The box is fetched first because the outbox is constructed from it
    // and from the clock.
    void SetUp() override {
        auto opened = SqliteBoxStore::open(dir.path());
        ASSERT_TRUE(opened.ok());
        store = std::move(opened.value());
        box = store->box(QStringLiteral("sync_outbox"));
        outbox = std::make_unique<LocalSyncOutboxService>(box, clock);
    }
    testing_support::TempDir dir;
    std::unique_ptr<SqliteBoxStore> store;
    Box box;
    // Starting time in microseconds since the epoch; this count is the prefix of every event id
    // made before the clock moves.
    ManualClock clock{LocalDateTime::fromMicrosSinceEpoch(1'780'000'000'123'456)};
    std::unique_ptr<LocalSyncOutboxService> outbox;
};

// Only plain values survive in the payload. The nested object and the mixed array are dropped,
// while the null, the number, the boolean, the string and the array of strings are kept in their
// original order.
TEST_F(SyncOutboxTest, EnqueueKeepsOnlyPlainValuesInOrder) {
    const Json metadata = {
        {"projectPathHash", "abc"},      {"nested", {{"code", "x"}}}, {"filesRead", 3},
        {"verificationStatus", nullptr}, {"mixed", {"a", 1}},         {"names", {"a", "b"}},
        {"freshnessRegenerated", false}};
    const auto event = outbox->enqueue(SyncEventType::analysisCreated, metadata);
    EXPECT_EQ(event.id(), "1780000000123456_analysisCreated");
    EXPECT_EQ(
        json::dump(event.payload()),
        R"({"projectPathHash":"abc","filesRead":3,"verificationStatus":null,"names":["a","b"],"freshnessRegenerated":false})");
    // The stored record wraps the filtered payload with the id, the type, a pending status, the
    // creation time as the clock's ISO text, and null or zero attempt fields.
    const Json stored = *box.get(event.id());
    EXPECT_EQ(
        json::dump(stored),
        R"({"id":"1780000000123456_analysisCreated","type":"analysisCreated","status":"pending","createdAt":")" +
            clock.current.toIsoString() +
            R"(","payload":{"projectPathHash":"abc","filesRead":3,"verificationStatus":null,"names":["a","b"],"freshnessRegenerated":false},"lastAttemptAt":null,"attemptCount":0,"error":null})");
}

// Both events share the clock's microsecond and their type, so they get the same id and the second
// overwrites the first; one record remains, holding n = 2.
TEST_F(SyncOutboxTest, SameMicrosecondAndTypeReplaces) {
    outbox->enqueue(SyncEventType::projectLinked, {{"n", 1}});
    outbox->enqueue(SyncEventType::projectLinked, {{"n", 2}});
    const auto all = outbox->all();
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all.first().payload().at("n"), 2);
}

TEST_F(SyncOutboxTest, FlushMarksPendingAndSummaryLabels) {
    // Flushing an empty outbox returns a count of zero and writes no record.
    EXPECT_EQ(await(outbox->flushPending()), 0);
    EXPECT_TRUE(box.entries().isEmpty()) << "nothing written";
    EXPECT_EQ(outbox->summary().label(), "No sync events");
    EXPECT_FALSE(outbox->summary().latestCreatedAt);

    for (int i = 0; i < 3; ++i) {
        // Moving the clock one microsecond before each event gives each one a distinct id, so
        // three records are kept.
        clock.current = clock.current.addMicros(1);
        outbox->enqueue(SyncEventType::analysisCreated, Json::object());
    }
    // The planted failed record is counted as failed, while the value that is not an object is
    // left out of both counts.
    box.put(QStringLiteral("f1"), Json{{"id", "f1"}, {"status", "failed"}});
    box.put(QStringLiteral("junk"), Json(5));
    auto summary = outbox->summary();
    EXPECT_EQ(summary.pendingCount, 3);
    EXPECT_EQ(summary.failedCount, 1);
    // The label shows the pending count when there is any, while the backend message still reports
    // the one failed event.
    EXPECT_EQ(summary.label(), "3 pending");
    EXPECT_EQ(LocalBackendSyncService::status(summary).message,
              "1 sync events need attention before cloud upload.");

    clock.current = clock.current.addMicros(10);
    // The flush returns the number of events it moved, three; the planted failed record keeps its
    // status.
    EXPECT_EQ(await(outbox->flushPending()), 3);
    for (const auto& e : outbox->all()) {
        if (e.id() == "f1")
            continue;
        EXPECT_EQ(e.status(), SyncEventStatus::flushed);
        EXPECT_EQ(e.attemptCount(), 1);
        EXPECT_EQ(e.lastAttemptAt(), clock.current);
    }
    summary = outbox->summary();
    // With nothing pending, the label reports the failed record; with neither pending nor failed
    // records, it reads Synced locally.
    EXPECT_EQ(summary.label(), "1 failed");
    box.remove(QStringLiteral("f1"));
    EXPECT_EQ(outbox->summary().label(), "Synced locally");
}

TEST(BackendSync, Messages) {
    // A summary with nothing pending gives the local-first message, and one with two pending
    // events switches the mode to cloudReady.
    EXPECT_EQ(LocalBackendSyncService::status({0, 0, 0, {}}).message,
              "Local-first now. Backend contracts are ready for Supabase/Stripe metadata sync.");
    const auto pending = LocalBackendSyncService::status({2, 0, 0, {}});
    EXPECT_EQ(pending.mode, BackendSyncMode::cloudReady);
    EXPECT_EQ(pending.message, "2 safe metadata sync events are queued locally.");
    EXPECT_EQ(
        BackendSyncState{}.displayText(),
        "Code, prompts, and history stay on this computer. Cloud adapters are not connected.");
}

TEST(SyncOutboxEventMap, FallbacksForUnknownNames) {
    const auto now = LocalDateTime::fromMicrosSinceEpoch(42);
    // An unknown type name falls back to analysisCreated and an unknown status to pending. A
    // missing creation time takes the supplied now, a payload that is not an object becomes an
    // empty object, and a missing id becomes an empty string.
    const auto e = SyncOutboxEvent::fromMap(
        *json::parse(std::string(R"({"type": "deleted", "status": "weird", "payload": [1]})")),
        now);
    EXPECT_EQ(e.type(), SyncEventType::analysisCreated);
    EXPECT_EQ(e.status(), SyncEventStatus::pending);
    EXPECT_EQ(e.createdAt(), now);
    EXPECT_TRUE(e.payload().is_object() && e.payload().empty());
    EXPECT_EQ(e.id(), "");
}

} // namespace
