#pragma once

#include "core/LocalDateTime.h"

#include <QString>

#include <optional>

// Counts of the outbox per status.
struct SyncOutboxSummary {
    int pendingCount = 0;
    int flushedCount = 0;
    int failedCount = 0;
    std::optional<LocalDateTime> latestCreatedAt;

    QString label() const;
};
