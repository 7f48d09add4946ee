#pragma once

#include "platform/BoxStore.h"

#include <QMap>

// The box store in memory, for tests that do not exercise persistence. Keys keep the store's
// order (integers before texts).
class MemoryBoxStore final : public BoxStore {
public:
    std::optional<Json> get(const QString& box, const BoxKey& key) override;
    void put(const QString& box, const BoxKey& key, const Json& value) override;
    qint64 add(const QString& box, const Json& value) override;
    void remove(const QString& box, const BoxKey& key) override;
    void clear(const QString& box) override;
    QList<BoxEntry> entries(const QString& box) override;
    bool contains(const QString& box, const BoxKey& key) override;
    void rewrite(const QString& box, const QList<BoxEntry>& entries) override;
    QList<BoxEntry> entriesWithText(const QString& box, const QString& field,
                                    const QString& text) override;
    void removeAndAdd(const QString& box, const QList<BoxKey>& removed,
                      const QList<Json>& added) override;
    Json update(const QString& box, const BoxKey& key, const Change& change) override;
    // Undoes the body's writes by restoring what the boxes held before it.
    void transaction(const std::function<void()>& body) override;
    quint64 revision() override;

private:
    QMap<QString, std::map<BoxKey, Json>> m_boxes;
    quint64 m_revision = 0;
};
