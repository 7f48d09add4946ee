/*
 * Paints a fixed-size round button whose disc, hover tint, icon colour and pressed shrink all
 * depend on the base control's hover amount and state. The constructor fixes the size, uses the
 * tooltip as the accessible name and hands the action to the base class. setIcon and
 * setHighlighted only store their value and repaint.
 */
#include "controls/IconButton.h"

#include "controls/ControlPaint.h"
#include "theme/AppTheme.h"

#include <QPainter>

IconButton::IconButton(OverlayIcon icon, int size, QString tooltip, Action action, bool face,
                       QWidget* parent)
    : ClickableControl(parent)
    , m_icon(icon)
    , m_size(size)
    , m_face(face) {
    setFixedSize(size, size);
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setAction(std::move(action));
}

void IconButton::setIcon(OverlayIcon icon) {
    m_icon = icon;
    update();
}

void IconButton::setHighlighted(bool on) {
    m_highlighted = on;
    update();
}

void IconButton::paintEvent(QPaintEvent*) {
    const Palette& c = AppTheme::dark().palette;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal hover = hoverAmount();
    const QRectF box(rect());
    // Called before any drawing, so whatever it does to the painter applies to the disc and the
    // icon alike.
    shrinkWhilePressed(p, box.center(), 0.06);
    if (m_face) {
        const QColor fill = m_highlighted ? Palette::withOpacity(c.accent, 0.16 + 0.06 * hover)
                                          : Palette::mix(c.field, c.panel, hover);
        const QColor ring = m_highlighted ? Palette::withOpacity(c.accent, 0.45) : c.hairline;
        p.setPen(QPen(ring, 1));
        p.setBrush(fill);
        p.drawEllipse(box.adjusted(0.5, 0.5, -0.5, -0.5));
    } else if (hover > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(Palette::withOpacity(c.primaryText, 0.08 * hover));
        p.drawEllipse(box);
    }
    // Highlight wins. Otherwise an active button blends from secondary to primary text as hover
    // goes from 0 to 1, and an inactive one stays muted.
    const QColor iconColour = m_highlighted ? c.accent
                              : isActive()  ? Palette::mix(c.secondaryText, c.primaryText, hover)
                                            : c.muted;
    // With a face, a quarter of the size stays clear on each side, so a 32 px button draws a 16 px
    // icon. Without one, 0.2 leaves a 19.2 px icon.
    const qreal inset = m_size * (m_face ? 0.25 : 0.2);
    overlayIcon::paint(p, box.adjusted(inset, inset, -inset, -inset), m_icon, iconColour);
}
