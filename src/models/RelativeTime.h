#pragma once

#include "core/LocalDateTime.h"

#include <QString>

// How long ago a moment was, coarsely: "now", "5m ago", "3h ago", "2d ago". Each unit is
// truncated; a moment in the future reads "now", days are whole 24-hour periods.
QString relativeTime(const LocalDateTime& timestamp, const LocalDateTime& now);
