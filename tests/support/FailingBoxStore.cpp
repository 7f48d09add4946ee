/*
 * Wraps another store and makes its writes fail on demand. Each mutating call goes through
 * write(), which counts it and throws before the inner store is reached, while reads, transaction
 * and revision pass straight through uncounted.
 */
#include "FailingBoxStore.h"

// With m_failFrom 3, writes one and two pass and every write from the third on throws; 0 or less
// never throws. The counter also grows on writes that fail.
void FailingBoxStore::write() {
    ++m_writes;
    if (m_failFrom > 0 && m_writes >= m_failFrom)
        throw BoxStoreError(QStringLiteral("/failing/vellaro.db"), QLatin1String(kCause));
}

std::optional<Json> FailingBoxStore::get(const QString& box, const BoxKey& key) {
    return m_inner->get(box, key);
}
void FailingBoxStore::put(const QString& box, const BoxKey& key, const Json& value) {
    // Counted and checked before the inner call, so a failing put leaves the inner store
    // untouched.
    write();
    m_inner->put(box, key, value);
}
qint64 FailingBoxStore::add(const QString& box, const Json& value) {
    write();
    return m_inner->add(box, value);
}
void FailingBoxStore::remove(const QString& box, const BoxKey& key) {
    write();
    m_inner->remove(box, key);
}
void FailingBoxStore::clear(const QString& box) {
    write();
    m_inner->clear(box);
}
QList<BoxEntry> FailingBoxStore::entries(const QString& box) {
    return m_inner->entries(box);
}
bool FailingBoxStore::contains(const QString& box, const BoxKey& key) {
    return m_inner->contains(box, key);
}
void FailingBoxStore::rewrite(const QString& box, const QList<BoxEntry>& entries) {
    write();
    m_inner->rewrite(box, entries);
}
QList<BoxEntry> FailingBoxStore::entriesWithText(const QString& box, const QString& field,
                                                 const QString& text) {
    return m_inner->entriesWithText(box, field, text);
}
void FailingBoxStore::removeAndAdd(const QString& box, const QList<BoxKey>& removed,
                                   const QList<Json>& added) {
    write();
    m_inner->removeAndAdd(box, removed, added);
}
Json FailingBoxStore::update(const QString& box, const BoxKey& key, const Change& change) {
    write();
    return m_inner->update(box, key, change);
}

void FailingBoxStore::transaction(const std::function<void()>& body) {
    m_inner->transaction(body);
}

quint64 FailingBoxStore::revision() {
    return m_inner->revision();
}
