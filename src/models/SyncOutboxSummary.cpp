/*
 * The label shows the first non-zero count in the order pending, then failed: 2 pending and 5
 * failed shows "2 pending".
 */
#include "models/SyncOutboxSummary.h"

QString SyncOutboxSummary::label() const {
    if (pendingCount > 0)
        return QString::number(pendingCount) + QStringLiteral(" pending");
    if (failedCount > 0)
        return QString::number(failedCount) + QStringLiteral(" failed");
    return flushedCount == 0 ? QStringLiteral("No sync events") : QStringLiteral("Synced locally");
}
