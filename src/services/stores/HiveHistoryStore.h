#pragma once

#include "models/PromptHistoryEntry.h"
#include "platform/BoxStore.h"

#include <QList>

// The history box: one map-form entry per analysis, in insertion order.
class HiveHistoryStore {
public:
    explicit HiveHistoryStore(Box box)
        : m_box(std::move(box)) {}

    // Every map value of the box in box order; other values are skipped.
    QList<PromptHistoryEntry> all() const;
    // Replaces the whole box with the list, in one transaction.
    void put(const QList<PromptHistoryEntry>& entries) const;

    // The same on map forms, for rewrites that leave most entries untouched.
    QList<Json> allMaps() const;
    void putMaps(const QList<Json>& maps) const;

private:
    Box m_box;
};
