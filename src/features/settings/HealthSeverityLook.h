#pragma once

#include "models/ProductHealthItem.h"
#include "overlay/OverlayIcon.h"

#include <QColor>

// How a health severity is drawn: its colour and its icon.
struct HealthSeverityLook {
    QColor color;
    OverlayIcon icon;

    static HealthSeverityLook of(ProductHealthSeverity severity);
};
