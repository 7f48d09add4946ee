#pragma once

#include "models/BackendSyncState.h"
#include "models/SyncOutboxSummary.h"

// Turns the outbox counts into the sync state the dashboard shows.
class LocalBackendSyncService {
public:
    static BackendSyncState status(const SyncOutboxSummary& summary);
};
