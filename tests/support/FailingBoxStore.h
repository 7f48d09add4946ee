#pragma once

#include "platform/BoxStore.h"

#include <memory>

// A real store whose Nth write (counted from 1 over put, add, remove, clear, rewrite,
// removeAndAdd and update) and every later one fail as a full disk would: nothing is written
// and BoxStoreError is raised. Reads pass through. `failFrom(0)` never fails.
class FailingBoxStore final : public BoxStore {
public:
    explicit FailingBoxStore(std::unique_ptr<BoxStore> inner, int failFrom = 0)
        : m_inner(std::move(inner))
        , m_failFrom(failFrom) {}

    void failFrom(int nth) {
        m_failFrom = nth;
        m_writes = 0;
    }
    int writes() const { return m_writes; }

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
    // The inner store's own: a failed write inside undoes the writes before it.
    void transaction(const std::function<void()>& body) override;
    quint64 revision() override;

    static constexpr const char* kCause = "database or disk is full";

private:
    void write();

    std::unique_ptr<BoxStore> m_inner;
    int m_failFrom;
    int m_writes = 0;
};
