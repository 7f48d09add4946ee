/*
 * Draws one health item as a rounded pill whose width follows its title, capped at kMaxWidth.
 * setItem decides whether a change is animated. A new title or severity keeps the old item in
 * m_previous and runs m_fade from 0 to 1. paintEvent then draws the old item fading out under the
 * new one fading in. A change of detail alone only updates the tooltip, with no animation.
 */
#include "features/settings/HealthStatusPill.h"

#include "controls/AnimatedValue.h"
#include "controls/ControlPaint.h"
#include "features/settings/HealthSeverityLook.h"
#include "theme/AppTheme.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr int kHeight = 26;
constexpr int kIcon = 13;
constexpr int kPadX = 10;
constexpr int kGap = 6;

// Warning and critical titles take the severity colour; ok and info titles stay in the secondary
// text colour.
TextStyle titleStyle(ProductHealthSeverity severity) {
    const AppTheme& t = AppTheme::dark();
    const bool loud =
        severity == ProductHealthSeverity::warning || severity == ProductHealthSeverity::critical;
    return t.ui(11.5,
                {.color = loud ? HealthSeverityLook::of(severity).color : t.palette.secondaryText,
                 .height = 1.0,
                 .weight = QFont::DemiBold});
}

} // namespace

HealthStatusPill::HealthStatusPill(ProductHealthItem item, QWidget* parent)
    : QWidget(parent)
    , m_item(std::move(item))
    , m_fade(new AnimatedValue(this, kFadeMs, QEasingCurve::InOutCubic, 1)) {
    setToolTip(m_item.title + QLatin1Char('\n') + m_item.detail);
    setAccessibleName(m_item.title);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void HealthStatusPill::setItem(const ProductHealthItem& item) {
    const bool looksNew = item.title != m_item.title || item.severity != m_item.severity;
    if (looksNew) {
        m_previous = m_item;
        // The fade is reset to 0 before the new item is stored, so the next paint shows only the
        // old item.
        m_fade->jumpTo(0);
    }
    m_item = item;
    setToolTip(m_item.title + QLatin1Char('\n') + m_item.detail);
    setAccessibleName(m_item.title);
    // The size hint depends on the title, so the layout must be asked to measure again.
    updateGeometry();
    if (looksNew)
        m_fade->animateTo(1);
    update();
}

qreal HealthStatusPill::fade() const {
    return m_fade->value();
}

QSize HealthStatusPill::sizeHint() const {
    const qreal text = controlPaint::textWidth(titleStyle(m_item.severity), m_item.title);
    // Example: a title 100 pixels wide gives ceil(10·2 + 13 + 6 + 100) = 139 by 26. A 300-pixel
    // title is capped at 215 and elided when painted.
    return QSize(qMin(kMaxWidth, int(std::ceil(kPadX * 2 + kIcon + kGap + text))), kHeight);
}

void HealthStatusPill::paintItem(QPainter& p, const ProductHealthItem& item) const {
    const HealthSeverityLook look = HealthSeverityLook::of(item.severity);
    const QRectF icon(kPadX, (height() - kIcon) / 2.0, kIcon, kIcon);
    overlayIcon::paint(p, icon, look.icon, look.color);
    const TextStyle style = titleStyle(item.severity);
    const qreal left = icon.right() + kGap;
    // room is the width left after the icon, the gap and the right padding; elided shortens the
    // title to fit it.
    const qreal room = width() - left - kPadX;
    controlPaint::drawText(p, QRectF(left, 0, room, height()), Qt::AlignLeft | Qt::AlignVCenter,
                           controlPaint::elided(style, item.title, room), style);
}

void HealthStatusPill::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor tint = HealthSeverityLook::of(m_item.severity).color;
    controlPaint::roundedBox(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), height() / 2.0,
                             Palette::withOpacity(tint, 0.08), Palette::withOpacity(tint, 0.28));
    const qreal t = m_fade->value();
    // Once the fade reaches 1, the previous item is no longer drawn.
    if (m_previous && t < 1) {
        p.setOpacity(1 - t);
        paintItem(p, *m_previous);
    }
    p.setOpacity(t);
    paintItem(p, m_item);
}
