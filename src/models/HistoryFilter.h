#pragma once

#include "core/LocalDateTime.h"
#include "models/PromptHistoryEntry.h"

#include <QList>

#include <array>
#include <functional>

// The history screen's tabs, in their order.
enum class HistoryFilter { all, today, week, favorites };

inline constexpr std::array<HistoryFilter, 4> kHistoryFilters = {
    HistoryFilter::all, HistoryFilter::today, HistoryFilter::week, HistoryFilter::favorites};

using FavoriteTest = std::function<bool(const PromptHistoryEntry&)>;

// The entries, in the order given, that match the query and pass the filter. The query is
// trimmed and compared in lower case with the rough prompt and the project key (never the
// improved prompt); an empty query matches everything. Days are local calendar days counted
// from `now`: "today" is now's date, "week" the seven days ending today.
QList<PromptHistoryEntry> filterHistory(const QList<PromptHistoryEntry>& entries,
                                        HistoryFilter filter, const FavoriteTest& isFavorite,
                                        const QString& query, const LocalDateTime& now);

// The same, as positions in `entries`.
QList<int> filterHistoryIndexes(const QList<PromptHistoryEntry>& entries, HistoryFilter filter,
                                const FavoriteTest& isFavorite, const QString& query,
                                const LocalDateTime& now);

// How many entries each tab shows with an empty query, in the tabs' order.
std::array<int, 4> historyFilterCounts(const QList<PromptHistoryEntry>& entries,
                                       const FavoriteTest& isFavorite, const LocalDateTime& now);
