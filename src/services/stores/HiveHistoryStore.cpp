#include "services/stores/HiveHistoryStore.h"

QList<PromptHistoryEntry> HiveHistoryStore::all() const {
    QList<PromptHistoryEntry> out;
    const LocalDateTime now = LocalDateTime::now();
    for (const Json& value : m_box.values())
        if (value.is_object())
            out.append(PromptHistoryEntry::fromMap(value, now));
    return out;
}

void HiveHistoryStore::put(const QList<PromptHistoryEntry>& entries) const {
    QList<Json> maps;
    maps.reserve(entries.size());
    for (const PromptHistoryEntry& e : entries)
        maps.append(e.toMap());
    putMaps(maps);
}

QList<Json> HiveHistoryStore::allMaps() const {
    QList<Json> out;
    for (Json& value : m_box.values())
        if (value.is_object())
            out.append(std::move(value));
    return out;
}

void HiveHistoryStore::putMaps(const QList<Json>& maps) const {
    // One atomic rewrite: a crash leaves the old history or the new one, never half of it.
    QList<BoxEntry> rows;
    rows.reserve(maps.size());
    qint64 key = 0;
    for (const Json& map : maps)
        rows.append({BoxKey(key++), map});
    m_box.rewrite(rows);
}
