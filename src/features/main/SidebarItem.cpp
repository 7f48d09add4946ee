/*
 * Paints one sidebar control from ClickableControl's hover and press state plus an animated
 * highlight. setCurrent drives the highlight between 0 and 1 over 160 ms with an out-cubic ease.
 */
#include "features/main/SidebarItem.h"

#include "controls/ControlPaint.h"
#include "theme/AppTheme.h"

#include <QLinearGradient>
#include <QPainter>

SidebarItem::SidebarItem(OverlayIcon icon, QString tooltip, Kind kind, Action action,
                         QWidget* parent)
    : ClickableControl(parent)
    , m_icon(icon)
    , m_kind(kind)
    , m_highlight(new AnimatedValue(this, 160, QEasingCurve::OutCubic, 0)) {
    setAction(std::move(action));
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    // The pill is taller and narrower, at 38×52, than the 40×40 square used by the other kinds.
    if (kind == Kind::pill)
        setFixedSize(38, 52);
    else
        setFixedSize(40, 40);
}

// Returning on an unchanged value keeps a repeated call from restarting the highlight animation.
void SidebarItem::setCurrent(bool current) {
    if (current == m_current)
        return;
    m_current = current;
    m_highlight->animateTo(current ? 1 : 0);
}

void SidebarItem::paintEvent(QPaintEvent*) {
    const AppTheme& t = AppTheme::dark();
    const Palette& pal = t.palette;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    shrinkWhilePressed(p, box.center(), 0.02);
    // Full hover dims the whole control to 92 percent opacity.
    p.setOpacity(1.0 - 0.08 * hoverAmount());
    const qreal icon = 20;
    const QRectF iconBox(box.center() - QPointF(icon / 2, icon / 2), QSizeF(icon, icon));
    // The pill ignores the highlight and always draws the accent gradient with an ink icon.
    if (m_kind == Kind::pill) {
        QLinearGradient fill(box.topLeft(), box.topRight());
        fill.setStops(t.accentGradient());
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(box, 12, 12);
        overlayIcon::paint(p, iconBox, m_icon, pal.ink);
        return;
    }
    const qreal h = m_highlight->value();
    // Only section items get the accent box, scaled by h: at h 0.5 the fill is 7.5 percent and the
    // border 20 percent. Otherwise a faint hover box is drawn.
    if (m_kind == Kind::section && h > 0)
        controlPaint::roundedBox(p, box, 10, Palette::withOpacity(pal.accent, 0.15 * h),
                                 Palette::withOpacity(pal.accent, 0.40 * h));
    else if (hoverAmount() > 0)
        controlPaint::roundedBox(p, box, 10,
                                 Palette::withOpacity(pal.primaryText, 0.05 * hoverAmount()),
                                 Qt::transparent);
    // The icon blends from muted to accent with h, so a plain item marked current still tints even
    // though it gets no box.
    overlayIcon::paint(p, iconBox, m_icon, Palette::mix(pal.muted, pal.accent, h));
}
