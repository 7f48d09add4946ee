/*
 * Paints a round bell button with a count badge over its top-right corner; ClickableControl
 * supplies the click, hover and press handling. A change of count restarts a pop that jumps to
 * kPopScale and animates back to 1. A count of zero or below hides the badge.
 */
#include "features/main/NotificationsBell.h"

#include "controls/ControlPaint.h"
#include "controls/OverlayIcon.h"
#include "theme/AppTheme.h"

#include <QPainter>

namespace {
constexpr qreal kBadge = 16;
} // namespace

NotificationsBell::NotificationsBell(Action onClick, QWidget* parent)
    : ClickableControl(parent)
    , m_pop(new AnimatedValue(this, kPopMs, QEasingCurve::OutCubic, 1)) {
    setAction(std::move(onClick));
    setToolTip(QStringLiteral("Notifications"));
    setAccessibleName(QStringLiteral("Notifications"));
    // Room on the top right for the badge, which sits over the circle's corner.
    setFixedSize(sizeHint());
}

void NotificationsBell::setCount(int count) {
    // An unchanged count returns early, so repeated equal updates do not replay the pop.
    if (count == m_count)
        return;
    m_count = count;
    m_pop->jumpTo(kPopScale);
    m_pop->animateTo(1);
    update();
}

void NotificationsBell::paintEvent(QPaintEvent*) {
    const AppTheme& t = AppTheme::dark();
    const Palette& pal = t.palette;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The circle starts at y 4.5, leaving 4 pixels above it for the badge to overhang; the half
    // pixel keeps the stroke sharp.
    const QRectF circle(0.5, 4.5, kSize - 1, kSize - 1);
    p.save();
    // Between save and restore, the press shrink and hover tint affect only the circle and bell,
    // not the badge.
    shrinkWhilePressed(p, circle.center(), 0.02);
    controlPaint::roundedBox(p, circle, circle.width() / 2,
                             Palette::mix(pal.field, pal.panel, 0.5 * hoverAmount()), pal.hairline);
    overlayIcon::paint(p, circle.adjusted(8.5, 8.5, -8.5, -8.5), OverlayIcon::bell,
                       pal.secondaryText);
    p.restore();
    if (m_count <= 0)
        return;
    const QString text = QString::number(m_count);
    const TextStyle style = t.ui(8, {.color = pal.ink, .height = 1.0, .weight = QFont::Bold});
    // The badge is at least 16 pixels wide and grows with the text plus 8 pixels of padding; a
    // 14-pixel "128" gives 22 pixels.
    const qreal w = qMax(kBadge, controlPaint::textWidth(style, text) + 8);
    // Placed so its right edge sits 8 pixels past the circle's right edge, over the corner.
    const QRectF badge(circle.right() - w + 8, 0, w, kBadge);
    controlPaint::scaleAbout(p, badge.center(), badgeScale());
    controlPaint::roundedBox(p, badge, kBadge / 2, pal.accent, pal.accent);
    controlPaint::drawText(p, badge, Qt::AlignCenter, text, style);
}
