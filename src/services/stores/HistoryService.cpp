#include "services/stores/HistoryService.h"

#include "models/ProjectKey.h"

#include <algorithm>

namespace {

void sortOldestFirst(QList<PromptHistoryEntry>& entries) {
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.timestamp < b.timestamp; });
}

QList<PromptHistoryEntry> lastRecent(QList<PromptHistoryEntry> oldestFirst) {
    sortOldestFirst(oldestFirst);
    const qsizetype recent = HistoryService::kRecent;
    return oldestFirst.size() <= recent ? oldestFirst
                                        : oldestFirst.mid(oldestFirst.size() - recent);
}

} // namespace

void HistoryService::add(const PromptHistoryEntry& entry) {
    // Only this project's entries are read. The cap drops its oldest; the new entry goes after
    // every other one. Readers order by timestamp, so the other projects stay as they are
    // instead of being decoded and rewritten on every analysis.
    auto project = m_store.allOf(entry.projectPathHash);
    std::stable_sort(project.begin(), project.end(), [](const auto& a, const auto& b) {
        return a.second.timestamp < b.second.timestamp;
    });
    QList<BoxKey> removed;
    for (qsizetype i = 0; i < project.size() + 1 - kPerProject; ++i)
        removed.append(project[i].first);
    m_store.replace(removed, {entry});
}

QList<PromptHistoryEntry> HistoryService::allFor(const QString& projectPathHash) const {
    QList<PromptHistoryEntry> out;
    for (auto& [key, e] : m_store.allOf(projectPathHash))
        out.append(std::move(e));
    sortOldestFirst(out);
    return out;
}

QList<PromptHistoryEntry> HistoryService::recentFor(const QString& projectPathHash) const {
    return lastRecent(allFor(projectPathHash));
}

QList<PromptHistoryEntry> HistoryService::recentAfterRekey(const QString& oldHash,
                                                           const QString& newHash) const {
    if (oldHash == newHash)
        return recentFor(newHash);
    // A re-key keeps the box order, which is the key order; ties in time keep it too.
    auto keyed = m_store.allOf(newHash);
    for (auto& [key, e] : m_store.allOf(oldHash))
        keyed.append({key, e.copyWith(newHash)});
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<PromptHistoryEntry> entries;
    for (auto& [key, e] : keyed)
        entries.append(std::move(e));
    return lastRecent(std::move(entries));
}

QList<PromptHistoryEntry> HistoryService::allEntries() const {
    QList<PromptHistoryEntry> out = m_store.all();
    std::stable_sort(out.begin(), out.end(),
                     [](const auto& a, const auto& b) { return b.timestamp < a.timestamp; });
    return out;
}

void HistoryService::rekeyProject(const QString& oldHash, const QString& newHash) {
    if (oldHash == newHash)
        return;
    QList<PromptHistoryEntry> entries = m_store.all();
    bool changed = false;
    for (PromptHistoryEntry& e : entries) {
        if (e.projectPathHash == oldHash) {
            e = e.copyWith(newHash);
            changed = true;
        }
    }
    // Runs before every analysis; most of the time there is nothing to move.
    if (changed)
        m_store.put(entries);
}

void HistoryService::migrateLegacyKey(const QString& projectPath) {
    rekeyProject(projectKey::legacyKey(projectPath), projectKey::stablePathHash(projectPath));
}

void HistoryService::clearAll() {
    m_store.put({});
}
