#include "services/stores/HistoryService.h"

#include "models/ProjectKey.h"

#include <algorithm>

namespace {

void sortOldestFirst(QList<PromptHistoryEntry>& entries) {
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.timestamp < b.timestamp; });
}

} // namespace

void HistoryService::add(const PromptHistoryEntry& entry) {
    // Other projects' entries pass through as stored: only this project's are read as records.
    const std::string hash = json::toStd(entry.projectPathHash);
    QList<Json> others;
    QList<PromptHistoryEntry> project;
    const LocalDateTime now = LocalDateTime::now();
    for (Json& map : m_store.allMaps()) {
        const auto it = map.find("projectPathHash");
        const bool same = it != map.end() && it->is_string() ? *it == hash : hash.empty();
        if (same)
            project.append(PromptHistoryEntry::fromMap(map, now));
        else
            others.append(std::move(map));
    }
    sortOldestFirst(project);
    project.append(entry);
    while (project.size() > kPerProject)
        project.removeFirst();
    for (const PromptHistoryEntry& e : project)
        others.append(e.toMap());
    m_store.putMaps(others);
}

QList<PromptHistoryEntry> HistoryService::allFor(const QString& projectPathHash) const {
    QList<PromptHistoryEntry> out;
    for (PromptHistoryEntry& e : m_store.all())
        if (e.projectPathHash == projectPathHash)
            out.append(std::move(e));
    sortOldestFirst(out);
    return out;
}

QList<PromptHistoryEntry> HistoryService::recentFor(const QString& projectPathHash) const {
    const QList<PromptHistoryEntry> all = allFor(projectPathHash);
    return all.size() <= kRecent ? all : all.mid(all.size() - kRecent);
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
