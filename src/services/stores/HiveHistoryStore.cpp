/*
 * Reads and writes prompt-history entries kept as maps in one box. all() decodes every map value
 * through m_decoded, and allOf() lets the store pick one project's rows by a text field. put(),
 * replace() and removeOlderThan() each change the box with a single store call. Within any one
 * call, every entry is decoded against the same "now".
 */
#include "services/stores/HiveHistoryStore.h"

QList<PromptHistoryEntry> HiveHistoryStore::all() const {
    // m_decoded receives the box together with the decoding lambda, and the lambda builds the full
    // list from scratch whenever it runs.
    return m_decoded.get(m_box, [this] {
        QList<PromptHistoryEntry> out;
        // The time is read once per decode, so all entries of the list share one reference time.
        const LocalDateTime now = LocalDateTime::now();
        for (const Json& value : m_box.values())
            if (value.is_object())
                out.append(PromptHistoryEntry::fromMap(value, now));
        return out;
    });
}

void HiveHistoryStore::put(const QList<PromptHistoryEntry>& entries) const {
    // One atomic rewrite: a crash leaves the old history or the new one, never half of it.
    QList<BoxEntry> rows;
    rows.reserve(entries.size());
    // Keys restart at 0 on every put. Three entries get keys 0, 1 and 2 whatever keys the box held
    // before, so the history is renumbered in list order.
    qint64 key = 0;
    for (const PromptHistoryEntry& e : entries)
        rows.append({BoxKey(key++), e.toMap()});
    m_box.rewrite(rows);
}

QList<std::pair<BoxKey, PromptHistoryEntry>>
HiveHistoryStore::allOf(const QString& projectPathHash) const {
    QList<std::pair<BoxKey, PromptHistoryEntry>> out;
    const LocalDateTime now = LocalDateTime::now();
    // The store filters on the "projectPathHash" text field, so rows of other projects are never
    // decoded here.
    for (const auto& [key, value] :
         m_box.entriesWithText(QStringLiteral("projectPathHash"), projectPathHash))
        out.append({key, PromptHistoryEntry::fromMap(value, now)});
    return out;
}

void HiveHistoryStore::replace(const QList<BoxKey>& removed,
                               const QList<PromptHistoryEntry>& added) const {
    QList<Json> maps;
    maps.reserve(added.size());
    for (const PromptHistoryEntry& e : added)
        maps.append(e.toMap());
    // Keys for the added maps are left to the store to choose.
    m_box.removeAndAdd(removed, maps);
}

QList<PromptHistoryEntry> HiveHistoryStore::removeOlderThan(const LocalDateTime& cutoff) const {
    QList<BoxKey> keys;
    QList<PromptHistoryEntry> removed;
    const LocalDateTime now = LocalDateTime::now();
    // Values that are not maps are skipped and stay in the box untouched.
    for (const auto& [key, value] : m_box.entries()) {
        if (!value.is_object())
            continue;
        PromptHistoryEntry entry = PromptHistoryEntry::fromMap(value, now);
        // The comparison is strict, so an entry stamped exactly at the cutoff is kept.
        if (entry.timestamp < cutoff) {
            keys.append(key);
            removed.append(std::move(entry));
        }
    }
    // When nothing is old enough, no store call is made.
    if (!keys.isEmpty())
        m_box.removeAndAdd(keys, {});
    return removed;
}
