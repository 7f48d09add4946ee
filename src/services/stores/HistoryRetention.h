#pragma once

#include "core/LocalDateTime.h"

#include <QString>

#include <optional>

class FavoritesService;
class HistoryService;

// How long saved analyses are kept: the "historyRetention" setting ("30d", "90d" or
// "forever"), applied at start and after each save.
namespace historyRetention {

// The days an analysis is kept, or none when it is kept for ever (also for an unknown value,
// so that nothing is deleted on a setting this version does not know).
std::optional<int> days(const QString& setting);

// Deletes the analyses older than the setting allows, with their favourite marks, and logs how
// many went; returns that number.
int apply(const QString& setting, const LocalDateTime& now, HistoryService& history,
          FavoritesService& favorites);

} // namespace historyRetention
