/*
 * Applies the history tabs and the search query to a list of entries, and counts the entries each
 * tab holds. All three public functions share passesFilter and the week window from daysOf.
 * filterHistory is built on filterHistoryIndexes, so the two always agree.
 */
#include "models/HistoryFilter.h"

namespace {

struct Days {
    QDate today;
    QDate weekStart;
};

bool passesFilter(const PromptHistoryEntry& entry, HistoryFilter filter, const Days& days,
                  const FavoriteTest& isFavorite) {
    switch (filter) {
    case HistoryFilter::all:
        return true;
    case HistoryFilter::today:
        return entry.timestamp.date() == days.today;
    case HistoryFilter::week: {
        const QDate date = entry.timestamp.date();
        // Entries dated after today are excluded here, so they pass only the all and favorites
        // tabs.
        return date >= days.weekStart && date <= days.today;
    }
    case HistoryFilter::favorites:
        // A null isFavorite test counts no entry as a favourite instead of throwing
        // bad_function_call.
        return isFavorite && isFavorite(entry);
    }
    return false;
}

bool matches(const PromptHistoryEntry& entry, const QString& q) {
    // q arrives already trimmed and lower-cased, so only the entry's side is lowered here.
    return q.isEmpty() || entry.roughPrompt.toLower().contains(q) ||
           entry.projectPathHash.toLower().contains(q);
}

Days daysOf(const LocalDateTime& now) {
    const QDate today = now.date();
    // Six days back plus today makes the seven-day week; on a Friday, the week starts on the
    // previous Saturday.
    return {today, today.addDays(-6)};
}

} // namespace

QList<int> filterHistoryIndexes(const QList<PromptHistoryEntry>& entries, HistoryFilter filter,
                                const FavoriteTest& isFavorite, const QString& query,
                                const LocalDateTime& now) {
    const QString q = query.trimmed().toLower();
    const Days days = daysOf(now);
    QList<int> kept;
    for (int i = 0; i < entries.size(); ++i)
        if (matches(entries[i], q) && passesFilter(entries[i], filter, days, isFavorite))
            kept << i;
    return kept;
}

QList<PromptHistoryEntry> filterHistory(const QList<PromptHistoryEntry>& entries,
                                        HistoryFilter filter, const FavoriteTest& isFavorite,
                                        const QString& query, const LocalDateTime& now) {
    QList<PromptHistoryEntry> kept;
    for (int i : filterHistoryIndexes(entries, filter, isFavorite, query, now))
        kept << entries[i];
    return kept;
}

std::array<int, 4> historyFilterCounts(const QList<PromptHistoryEntry>& entries,
                                       const FavoriteTest& isFavorite, const LocalDateTime& now) {
    const Days days = daysOf(now);
    // No query is applied here, so the counts do not change with the search text.
    std::array<int, 4> counts{};
    for (const PromptHistoryEntry& e : entries)
        for (std::size_t i = 0; i < kHistoryFilters.size(); ++i)
            if (passesFilter(e, kHistoryFilters[i], days, isFavorite))
                ++counts[i];
    return counts;
}
