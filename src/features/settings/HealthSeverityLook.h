#pragma once

#include "controls/OverlayIcon.h"
#include "models/ProductHealthItem.h"

#include <QColor>

// How a health severity is drawn: its colour and its icon.
struct HealthSeverityLook {
    QColor color;
    OverlayIcon icon;

    static HealthSeverityLook of(ProductHealthSeverity severity);
};
