#pragma once

#include "services/stores/HiveHistoryStore.h"

// Per-project history with a cap of five entries each, on top of the history box.
class HistoryService {
public:
    static constexpr int kPerProject = 5;
    static constexpr int kRecent = 3;

    explicit HistoryService(HiveHistoryStore store)
        : m_store(std::move(store)) {}

    void add(const PromptHistoryEntry& entry);
    QList<PromptHistoryEntry> allFor(const QString& projectPathHash) const; // oldest first
    QList<PromptHistoryEntry> recentFor(const QString& projectPathHash) const;
    QList<PromptHistoryEntry> allEntries() const; // newest first
    void rekeyProject(const QString& oldHash, const QString& newHash);
    // What recentFor(newHash) gives once rekeyProject(oldHash, newHash) has run, without
    // rewriting anything.
    QList<PromptHistoryEntry> recentAfterRekey(const QString& oldHash,
                                               const QString& newHash) const;
    // Moves entries saved under the older key form of `projectPath` to its stable hash.
    void migrateLegacyKey(const QString& projectPath);
    void clearAll();
    // Deletes the entries saved before `cutoff` and returns them.
    QList<PromptHistoryEntry> removeOlderThan(const LocalDateTime& cutoff) {
        return m_store.removeOlderThan(cutoff);
    }

private:
    HiveHistoryStore m_store;
};
