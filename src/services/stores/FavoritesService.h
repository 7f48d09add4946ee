#pragma once

#include "models/PromptHistoryEntry.h"
#include "platform/BoxStore.h"

// Favourite marks on history entries, in a box of their own (key → true).
class FavoritesService {
public:
    explicit FavoritesService(Box box)
        : m_box(std::move(box)) {}

    static QString keyFor(const PromptHistoryEntry& entry);
    bool isFavorite(const PromptHistoryEntry& entry) const;
    // The new state.
    bool toggle(const PromptHistoryEntry& entry);
    // Drops the marks of entries that are gone.
    void forget(const QList<PromptHistoryEntry>& entries);

private:
    Box m_box;
};
