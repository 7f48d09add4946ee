#pragma once

#include "overlay/OverlayIcon.h"

#include <QColor>
#include <QString>

#include <optional>

// How a saved analysis's quality status is shown on the dashboard: its colour, the inline
// label and the icon of the mini-chip. Unknown or missing statuses read as unknown.
struct QualityStatusLook {
    QColor color;
    QString label;
    OverlayIcon icon;

    static QualityStatusLook of(const std::optional<QString>& status);
};
