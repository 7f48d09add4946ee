/*
 * Paints the dark theme's card across the widget, inset by half a pixel on every side.
 */
#include "controls/CardPanel.h"

#include "theme/AppTheme.h"

#include <QPainter>

void CardPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    AppTheme::dark().card().paint(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}
