#pragma once

#include "controls/OverlayIcon.h"

#include <QColor>
#include <QString>

#include <optional>

// How a saved analysis's quality status is shown: its colour, the dashboard's inline label,
// the icon, and the title a history card gives it. Unknown or missing statuses read as unknown.
struct QualityStatusLook {
    QColor color;
    QString label;
    OverlayIcon icon;
    QString title;

    static QualityStatusLook of(const std::optional<QString>& status);
};
