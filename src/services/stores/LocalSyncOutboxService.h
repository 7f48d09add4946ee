#pragma once

#include "core/LocalDateTime.h"
#include "models/ProjectContext.h"
#include "models/SyncOutboxEvent.h"
#include "models/SyncOutboxSummary.h"
#include "platform/BoxStore.h"

#include <QCoroTask>
#include <QList>

#include <optional>

// The local outbox of metadata events for a future backend. Nothing leaves the machine:
// flushing marks events as flushed.
class LocalSyncOutboxService {
public:
    explicit LocalSyncOutboxService(Box box, const Clock& clock = SystemClock::instance());

    // Only plain values of the metadata are kept. Stored at once, so that it can join a store
    // transaction with other writes.
    SyncOutboxEvent enqueue(SyncEventType type, const Json& metadata);
    // A linked project: its key, stack and whether onboarding linked it; `source` names where
    // discovery found it (none for a folder the user picked).
    QCoro::Task<SyncOutboxEvent> enqueueProjectLinked(ProjectContext record,
                                                      std::optional<QString> source = {});
    QList<SyncOutboxEvent> all() const; // newest first
    SyncOutboxSummary summary() const;
    QCoro::Task<int> flushPending();

private:
    static SyncOutboxSummary summaryFor(const QList<SyncOutboxEvent>& events);

    Box m_box;
    const Clock& m_clock;
};
