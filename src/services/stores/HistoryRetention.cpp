/*
 * Turns the retention setting into a day count, then removes older history entries together with
 * their favourite marks.
 */
#include "services/stores/HistoryRetention.h"

#include "core/Log.h"
#include "services/stores/FavoritesService.h"
#include "services/stores/HistoryService.h"

namespace historyRetention {

// Only the exact strings "30d" and "90d" match; "forever" and anything else give none.
std::optional<int> days(const QString& setting) {
    if (setting == QLatin1String("30d"))
        return 30;
    if (setting == QLatin1String("90d"))
        return 90;
    return std::nullopt;
}

int apply(const QString& setting, const LocalDateTime& now, HistoryService& history,
          FavoritesService& favorites) {
    const std::optional<int> kept = days(setting);
    if (!kept)
        return 0;
    // With "30d", everything saved before now minus 30 days is removed.
    const QList<PromptHistoryEntry> removed = history.removeOlderThan(now.addDays(-*kept));
    // An empty list makes this call do nothing.
    favorites.forget(removed);
    if (!removed.isEmpty())
        qCDebug(lcHistory).noquote().nospace()
            << "retention " << setting << " removed " << removed.size()
            << (removed.size() == 1 ? " analysis" : " analyses");
    return int(removed.size());
}

} // namespace historyRetention
