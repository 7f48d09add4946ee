#pragma once

#include "theme/TextStyle.h"

#include <QColor>

// How tooltips look and when they appear.
struct TooltipStyle {
    QColor background;
    QColor border;
    qreal radius = 6;
    TextStyle text;
    int wakeUpDelayMs = 500;
    int paddingX = 10;
    int paddingY = 6;
};
