/*
 * Keeps favourite marks on history entries, keyed by project hash and ISO timestamp; only a stored
 * true counts, and toggle removes the key rather than storing false.
 */
#include "services/stores/FavoritesService.h"

QString FavoritesService::keyFor(const PromptHistoryEntry& entry) {
    // Two entries of one project with the same timestamp share one mark.
    return entry.projectPathHash + QLatin1Char(':') + entry.timestamp.toIsoString();
}

bool FavoritesService::isFavorite(const PromptHistoryEntry& entry) const {
    const auto value = m_box.get(keyFor(entry));
    return value && value->is_boolean() && value->get<bool>();
}

bool FavoritesService::toggle(const PromptHistoryEntry& entry) {
    if (isFavorite(entry)) {
        m_box.remove(keyFor(entry));
        return false;
    }
    m_box.put(keyFor(entry), Json(true));
    return true;
}

void FavoritesService::forget(const QList<PromptHistoryEntry>& entries) {
    for (const PromptHistoryEntry& entry : entries)
        m_box.remove(keyFor(entry));
}
