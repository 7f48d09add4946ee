/*
 * Wraps another box store and forwards every call to it, but each writing call first passes
 * through write. write counts writesLeft down and throws a store error once it reaches zero. Reads
 * never count and never fail.
 */
#pragma once

#include "platform/BoxStore.h"

// A real store whose writes start failing on demand, as a full disk would make them.
class FailingBoxStore final : public BoxStore {
public:
    explicit FailingBoxStore(BoxStore& real)
        : m_real(real) {}

    // Writes that still succeed before every further one fails; negative: never fail.
    int writesLeft = -1;

    std::optional<Json> get(const QString& box, const BoxKey& key) override {
        return m_real.get(box, key);
    }
    void put(const QString& box, const BoxKey& key, const Json& value) override {
        write();
        m_real.put(box, key, value);
    }
    qint64 add(const QString& box, const Json& value) override {
        write();
        return m_real.add(box, value);
    }
    void remove(const QString& box, const BoxKey& key) override {
        write();
        m_real.remove(box, key);
    }
    void clear(const QString& box) override {
        write();
        m_real.clear(box);
    }
    QList<BoxEntry> entries(const QString& box) override { return m_real.entries(box); }
    bool contains(const QString& box, const BoxKey& key) override {
        return m_real.contains(box, key);
    }
    void rewrite(const QString& box, const QList<BoxEntry>& entries) override {
        write();
        m_real.rewrite(box, entries);
    }
    QList<BoxEntry> entriesWithText(const QString& box, const QString& field,
                                    const QString& text) override {
        return m_real.entriesWithText(box, field, text);
    }
    void removeAndAdd(const QString& box, const QList<BoxKey>& removed,
                      const QList<Json>& added) override {
        write();
        m_real.removeAndAdd(box, removed, added);
    }

private:
    void write() {
        // With writesLeft at 2, two writes pass and the third and every later one throw. The throw
        // comes before forwarding, so a failed write leaves the wrapped store unchanged.
        if (writesLeft == 0)
            throw BoxStoreError("database or disk is full");
        if (writesLeft > 0)
            --writesLeft;
    }
    // Held by reference, so the wrapped store must outlive this one.
    BoxStore& m_real;
};
