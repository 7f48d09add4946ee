/*
 * Draws and sizes the pill that opens the advanced panel. setState stores the open flag and active
 * count, retargets a 300 ms turn animation, refreshes tooltip and accessible name and fixes the
 * width; paintEvent reads those fields plus the animation's current value to paint the fill,
 * turning arrow, tune icon and count badge.
 */
#include "features/overlay/AdvancedToggle.h"

#include "controls/ControlPaint.h"
#include "controls/OverlayIcon.h"
#include "theme/AppTheme.h"

#include <QPainter>

namespace {
constexpr int kHeight = 32;
constexpr int kBadge = 16;

TextStyle badgeStyle() {
    return AppTheme::dark().ui(
        10, {.color = AppTheme::dark().palette.ink, .height = 1.0, .weight = QFont::Bold});
}
} // namespace

AdvancedToggle::AdvancedToggle(Action onToggle, QWidget* parent)
    : ClickableControl(parent)
    , m_turn(new AnimatedValue(this, 300, QEasingCurve::OutCubic, 0)) {
    setAction(std::move(onToggle));
    setFixedHeight(kHeight);
    // Runs the closed, zero-count state once, so the tooltip, accessible name and fixed width
    // exist before the owner first calls setState.
    setState(false, 0);
}

void AdvancedToggle::setState(bool open, int activeCount) {
    m_open = open;
    m_count = activeCount;
    m_turn->animateTo(open ? 1 : 0);
    setToolTip(open ? QStringLiteral("Hide advanced controls")
                    : QStringLiteral("Show effort, access, bug and security controls"));
    setAccessibleName(toolTip());
    // The width follows the badge: sizeHint gives 70 with a count and 52 without, so a count going
    // from 0 to 2 widens the pill by 18 pixels.
    setFixedWidth(sizeHint().width());
    update();
}

QString AdvancedToggle::badgeText() const {
    return m_count > 0 ? QString::number(m_count) : QString();
}

QSize AdvancedToggle::sizeHint() const {
    return QSize(m_count > 0 ? 70 : 52, kHeight);
}

void AdvancedToggle::paintEvent(QPaintEvent*) {
    const Palette& c = AppTheme::dark().palette;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    shrinkWhilePressed(p, box.center(), 0.03);
    const qreal hover = hoverAmount();
    const QColor fill =
        m_open ? Palette::withOpacity(c.accent, 0.16) : Palette::mix(c.field, c.panel, hover);
    const QColor ring = m_open ? Palette::withOpacity(c.accent, 0.5) : c.hairline;
    controlPaint::roundedBox(p, box, kHeight / 2.0, fill, ring);
    const QColor icon = m_open ? c.accent : c.secondaryText;
    // The arrow turns half a turn as the panel opens.
    const QRectF arrow(8, (kHeight - 14) / 2.0, 14, 14);
    p.save();
    p.translate(arrow.center());
    // The turn value runs from 0 when closed to 1 when open, so the chevron rotates from 0 to 180
    // degrees; translating to the arrow's centre first makes it pivot in place rather than about
    // the widget's corner.
    p.rotate(180 * m_turn->value());
    overlayIcon::paint(p, arrow.translated(-arrow.center()), OverlayIcon::chevronDown, icon);
    p.restore();
    overlayIcon::paint(p, QRectF(24, (kHeight - 18) / 2.0, 18, 18), OverlayIcon::tune, icon);
    if (m_count > 0) {
        // The badge spans x 46 to 66, inside the 70-pixel width used when a count shows, and sits
        // (32 - 16) / 2 = 8 pixels from the top so it is vertically centred.
        const QRectF badge(46, (kHeight - kBadge) / 2.0, kBadge + 4, kBadge);
        controlPaint::roundedBox(p, badge, kBadge / 2.0, c.accent, QColor());
        controlPaint::drawText(p, badge, Qt::AlignCenter, badgeText(), badgeStyle());
    }
}
