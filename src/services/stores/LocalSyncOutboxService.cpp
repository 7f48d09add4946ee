/*
 * Keeps metadata events in a box, each keyed by an id built from the clock and the event type.
 * enqueue() writes each event at once as pending, and all() decodes the map values newest first.
 * summaryFor() counts events by status, and flushPending() rewrites every pending event as flushed
 * under its own key. The given clock both dates new events and serves as "now" when stored events
 * are decoded.
 */
#include "services/stores/LocalSyncOutboxService.h"

#include "core/Json.h"

#include <algorithm>
#include <utility>

LocalSyncOutboxService::LocalSyncOutboxService(Box box, const Clock& clock)
    : m_box(std::move(box))
    , m_clock(clock) {}

SyncOutboxEvent LocalSyncOutboxService::enqueue(SyncEventType type, const Json& metadata) {
    const LocalDateTime now = m_clock.now();
    // The id is the time in microseconds, an underscore and the type's name. Two events of one
    // type in the same microsecond therefore share an id, and the later put replaces the earlier.
    const QString id =
        QString::number(now.microsSinceEpoch()) + QLatin1Char('_') + enumNames::name(type);
    const SyncOutboxEvent event(id, type, SyncEventStatus::pending, now,
                                SyncOutboxEvent::safeMetadata(metadata));
    m_box.put(id, event.toMap());
    return event;
}

QList<SyncOutboxEvent> LocalSyncOutboxService::all() const {
    QList<SyncOutboxEvent> events;
    const LocalDateTime now = m_clock.now();
    for (const Json& value : m_box.values()) {
        if (value.is_object())
            events << SyncOutboxEvent::fromMap(value, now);
    }
    // The sort is stable, so events with equal createdAt keep the box's order.
    std::stable_sort(events.begin(), events.end(),
                     [](const SyncOutboxEvent& a, const SyncOutboxEvent& b) {
                         return a.createdAt() > b.createdAt();
                     });
    return events;
}

SyncOutboxSummary LocalSyncOutboxService::summaryFor(const QList<SyncOutboxEvent>& events) {
    SyncOutboxSummary summary;
    for (const auto& event : events) {
        switch (event.status()) {
        case SyncEventStatus::pending:
            ++summary.pendingCount;
            break;
        case SyncEventStatus::flushed:
            ++summary.flushedCount;
            break;
        case SyncEventStatus::failed:
            ++summary.failedCount;
            break;
        }
        // The first event sets latestCreatedAt, and after that only a later one replaces it. An
        // empty list leaves it unset and every count at zero.
        if (!summary.latestCreatedAt || event.createdAt() > *summary.latestCreatedAt)
            summary.latestCreatedAt = event.createdAt();
    }
    return summary;
}

SyncOutboxSummary LocalSyncOutboxService::summary() const {
    return summaryFor(all());
}

QCoro::Task<int> LocalSyncOutboxService::flushPending() {
    const LocalDateTime now = m_clock.now();
    int flushed = 0;
    // Written back under the key each event is stored under, whatever its map says.
    for (const auto& [key, value] : m_box.entries()) {
        if (!value.is_object())
            continue;
        const auto event = SyncOutboxEvent::fromMap(value, now);
        if (event.status() != SyncEventStatus::pending)
            continue;
        // The event becomes flushed, stamped with now, and its attempt count goes up by one, so 0
        // attempts become 1.
        m_box.put(key,
                  event.copyWith(SyncEventStatus::flushed, now, event.attemptCount() + 1).toMap());
        ++flushed;
    }
    // Nothing in the loop is awaited; the result is the number of events rewritten.
    co_return flushed;
}

QCoro::Task<SyncOutboxEvent>
LocalSyncOutboxService::enqueueProjectLinked(ProjectContext record, std::optional<QString> source) {
    // Built before the await: GCC 12 miscompiles a braced JSON temporary inside co_await.
    Json metadata = Json::object();
    // The project is identified only by its path hash, stack and onboarding flag, with no path in
    // clear.
    metadata["projectPathHash"] = json::toStd(record.pathHash());
    metadata["detectedStack"] = json::toStd(record.detectedStack());
    metadata["linkedAtOnboarding"] = record.linkedAtOnboarding();
    if (source)
        metadata["source"] = json::toStd(*source);
    co_return enqueue(SyncEventType::projectLinked, metadata);
}
