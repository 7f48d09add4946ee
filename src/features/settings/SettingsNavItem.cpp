/*
 * Paints one navigation entry. A selected entry gets a solid panel fill, an accent icon and a bold
 * label. Other entries fade in a translucent fill with hover and use muted colours. The click
 * action goes to ClickableControl, and selection is only ever set from outside through
 * setSelected.
 */
#include "features/settings/SettingsNavItem.h"

#include "controls/ControlPaint.h"
#include "theme/AppTheme.h"

#include <QPainter>

SettingsNavItem::SettingsNavItem(OverlayIcon icon, QString label, Action action, QWidget* parent)
    : ClickableControl(parent)
    , m_icon(icon)
    , m_label(std::move(label)) {
    setAction(std::move(action));
    setAccessibleName(m_label);
    setFixedHeight(kHeight);
}

void SettingsNavItem::setSelected(bool selected) {
    // An unchanged selection returns early, so only items that actually flip repaint.
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

void SettingsNavItem::paintEvent(QPaintEvent*) {
    const AppTheme& t = AppTheme::dark();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_selected) {
        p.setPen(Qt::NoPen);
        p.setBrush(t.palette.panel);
        p.drawRoundedRect(box, 8, 8);
    } else if (hoverAmount() > 0) {
        p.setPen(Qt::NoPen);
        // At full hover the fill reaches 45% of the panel colour, weaker than the selected fill.
        p.setBrush(Palette::withOpacity(t.palette.panel, 0.45 * hoverAmount()));
        p.drawRoundedRect(box, 8, 8);
    }
    // Icon at x 12, 15 pixels square; the label starts 10 pixels after it and gets width - 43. For
    // a 172-pixel item that is 129 pixels, with longer labels elided.
    const QRectF icon(12, (height() - 15) / 2.0, 15, 15);
    overlayIcon::paint(p, icon, m_icon, m_selected ? t.palette.accent : t.palette.muted);
    const TextStyle label = m_selected ? t.ui(13, {.weight = QFont::DemiBold})
                                       : t.ui(13, {.color = t.palette.secondaryText});
    controlPaint::drawText(p, QRectF(icon.right() + 10, 0, width() - icon.right() - 16, height()),
                           Qt::AlignLeft | Qt::AlignVCenter,
                           controlPaint::elided(label, m_label, width() - icon.right() - 16),
                           label);
}
