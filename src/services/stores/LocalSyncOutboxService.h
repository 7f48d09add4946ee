#pragma once

#include "core/LocalDateTime.h"
#include "models/SyncOutboxEvent.h"
#include "models/SyncOutboxSummary.h"
#include "platform/BoxStore.h"

#include <QCoroTask>
#include <QList>

// The local outbox of metadata events for a future backend. Nothing leaves the machine:
// flushing marks events as flushed.
class LocalSyncOutboxService {
public:
    explicit LocalSyncOutboxService(Box box, const Clock& clock = SystemClock::instance());

    // Only plain values of the metadata are kept.
    QCoro::Task<SyncOutboxEvent> enqueue(SyncEventType type, Json metadata);
    QList<SyncOutboxEvent> all() const; // newest first
    SyncOutboxSummary summary() const;
    QCoro::Task<int> flushPending();

private:
    static SyncOutboxSummary summaryFor(const QList<SyncOutboxEvent>& events);

    Box m_box;
    const Clock& m_clock;
};
