/*
 * Paints a square with a rounded accent wash, its corner radius a quarter of the side, and centres
 * the icon at half the side. It ignores the mouse, so clicks reach whatever lies beneath it.
 */
#include "features/main/IconTile.h"

#include "controls/ControlPaint.h"
#include "theme/AppTheme.h"

#include <QPainter>

IconTile::IconTile(OverlayIcon icon, int size, QWidget* parent)
    : QWidget(parent)
    , m_icon(icon) {
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void IconTile::paintEvent(QPaintEvent*) {
    const Palette& pal = AppTheme::dark().palette;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    controlPaint::roundedBox(p, box, box.width() * 0.25, Palette::withOpacity(pal.accent, 0.14),
                             Qt::transparent);
    // For a 40-pixel tile the icon is 20 pixels square, with its top-left corner at (10, 10).
    const qreal icon = box.width() * 0.5;
    overlayIcon::paint(p, QRectF(box.center() - QPointF(icon / 2, icon / 2), QSizeF(icon, icon)),
                       m_icon, pal.accent);
}
