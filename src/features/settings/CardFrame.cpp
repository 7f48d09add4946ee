/*
 * Paints the theme's 12-pixel card shape behind the frame's children, inset half a pixel so a
 * hairline edge lands on pixel centres.
 */
#include "features/settings/CardFrame.h"

#include "theme/AppTheme.h"

#include <QPainter>

void CardFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    AppTheme::dark().card(12).paint(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}
