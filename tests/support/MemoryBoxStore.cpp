/*
 * Keeps every box in memory as a map from key to Json value and counts changes in m_revision,
 * which each writing method raises. add() and removeAndAdd() call put() and add(), so one call can
 * raise the revision more than once.
 */
#include "MemoryBoxStore.h"

std::optional<Json> MemoryBoxStore::get(const QString& box, const BoxKey& key) {
    const auto& b = m_boxes[box];
    auto it = b.find(key);
    if (it == b.end())
        return std::nullopt;
    return it->second;
}

void MemoryBoxStore::put(const QString& box, const BoxKey& key, const Json& value) {
    ++m_revision;
    m_boxes[box][key] = value;
}

qint64 MemoryBoxStore::add(const QString& box, const Json& value) {
    ++m_revision;
    qint64 next = 0;
    // The new key is one past the largest integer key, and text keys are ignored: keys 0, 3 and
    // "x" give 4, and an empty box gives 0.
    for (const auto& [key, _] : m_boxes[box])
        if (const auto* i = std::get_if<qint64>(&key))
            next = std::max(next, *i + 1);
    put(box, next, value);
    return next;
}

void MemoryBoxStore::remove(const QString& box, const BoxKey& key) {
    ++m_revision;
    m_boxes[box].erase(key);
}

void MemoryBoxStore::clear(const QString& box) {
    ++m_revision;
    m_boxes[box].clear();
}

QList<BoxEntry> MemoryBoxStore::entries(const QString& box) {
    QList<BoxEntry> out;
    for (const auto& [key, value] : m_boxes[box])
        out.append({key, value});
    return out;
}

bool MemoryBoxStore::contains(const QString& box, const BoxKey& key) {
    return m_boxes[box].count(key) > 0;
}

void MemoryBoxStore::rewrite(const QString& box, const QList<BoxEntry>& entries) {
    ++m_revision;
    auto& b = m_boxes[box];
    b.clear();
    for (const auto& [key, value] : entries)
        b[key] = value;
}

QList<BoxEntry> MemoryBoxStore::entriesWithText(const QString& box, const QString& field,
                                                const QString& text) {
    const std::string name = field.toStdString();
    const std::string wanted = text.toStdString();
    QList<BoxEntry> out;
    for (const auto& [key, value] : m_boxes[box]) {
        if (!value.is_object())
            continue;
        const auto it = value.find(name);
        // A missing or non-string field counts as empty text, so a search for "" also returns
        // objects that lack the field.
        const std::string found =
            it != value.end() && it->is_string() ? it->get<std::string>() : std::string();
        if (found == wanted)
            out.append({key, value});
    }
    return out;
}

void MemoryBoxStore::removeAndAdd(const QString& box, const QList<BoxKey>& removed,
                                  const QList<Json>& added) {
    ++m_revision;
    for (const BoxKey& key : removed)
        m_boxes[box].erase(key);
    for (const Json& value : added)
        add(box, value);
}

Json MemoryBoxStore::update(const QString& box, const BoxKey& key, const Change& change) {
    // change receives nullopt when the key is absent, and whatever it returns is stored.
    Json stored = change(get(box, key));
    put(box, key, stored);
    return stored;
}

quint64 MemoryBoxStore::revision() {
    return m_revision;
}

void MemoryBoxStore::transaction(const std::function<void()>& body) {
    // Takes a full copy of all boxes, restored if body throws. The revision is raised after the
    // restore, and then the exception is rethrown.
    const auto before = m_boxes;
    try {
        body();
    } catch (...) {
        m_boxes = before;
        ++m_revision;
        throw;
    }
}
