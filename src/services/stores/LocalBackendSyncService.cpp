/*
 * Picks one status message from the outbox counts, with failures taking priority over pending
 * events. The mode is cloudReady in every case.
 */
#include "services/stores/LocalBackendSyncService.h"

BackendSyncState LocalBackendSyncService::status(const SyncOutboxSummary& summary) {
    QString message;
    // With 2 failed and 5 pending events, only "2 sync events need attention…" is shown, and the
    // pending count goes unmentioned.
    if (summary.failedCount >= 1)
        message = QString::number(summary.failedCount) +
                  QStringLiteral(" sync events need attention before cloud upload.");
    else if (summary.pendingCount >= 1)
        message = QString::number(summary.pendingCount) +
                  QStringLiteral(" safe metadata sync events are queued locally.");
    else
        message = QStringLiteral(
            "Local-first now. Backend contracts are ready for Supabase/Stripe metadata sync.");
    return {BackendSyncMode::cloudReady, message};
}
