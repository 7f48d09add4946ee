#pragma once

#include "models/PromptHistoryEntry.h"
#include "platform/BoxCache.h"
#include "platform/BoxStore.h"

#include <QList>

// The history box: one map-form entry per analysis, in insertion order.
class HiveHistoryStore {
public:
    explicit HiveHistoryStore(Box box)
        : m_box(std::move(box)) {}

    // Every map value of the box in box order; other values are skipped. Decoded once per
    // revision of the store: the screens ask for it on every change of state.
    QList<PromptHistoryEntry> all() const;
    // Replaces the whole box with the list, in one transaction.
    void put(const QList<PromptHistoryEntry>& entries) const;

    // One project's entries with their keys, without decoding the other projects'.
    QList<std::pair<BoxKey, PromptHistoryEntry>> allOf(const QString& projectPathHash) const;
    // Drops `removed` and appends `added` after every other entry, in one transaction.
    void replace(const QList<BoxKey>& removed, const QList<PromptHistoryEntry>& added) const;
    // Deletes, in one transaction, the entries saved before `cutoff`, and returns them. Values
    // that are not entries are left as they are.
    QList<PromptHistoryEntry> removeOlderThan(const LocalDateTime& cutoff) const;

private:
    Box m_box;
    BoxCache<QList<PromptHistoryEntry>> m_decoded;
};
