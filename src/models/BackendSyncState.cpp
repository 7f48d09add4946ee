/*
 * Chooses the text a view shows for the backend sync state.
 */
#include "models/BackendSyncState.h"

namespace backendSyncMode {

QString description(BackendSyncMode v) {
    return v == BackendSyncMode::localOnly
               ? QStringLiteral("Code, prompts, and history stay on this computer. Cloud adapters "
                                "are not connected.")
               : QStringLiteral("Backend contracts are ready; connect Supabase/Stripe adapters "
                                "when needed.");
}

} // namespace backendSyncMode

QString BackendSyncState::displayText() const {
    // A set message wins even when it is empty.
    return message.value_or(backendSyncMode::description(mode));
}
