/*
 * Turns a health check into an optional dot look and displays it. forHealth picks the colour and
 * tooltip, and StatusDot paints a translucent halo with a solid centre. The dot starts hidden and
 * shows only while setLook has given it a look.
 */
#include "features/overlay/ServiceStatusDot.h"

#include "theme/AppTheme.h"

#include <QPainter>

namespace serviceStatusDot {

// A degraded service in either field wins, even when the other one is healthy. A healthy gemini
// with healthy or unconfigured verification gives the accent dot. Every other combination, such as
// a gemini that is neither healthy nor degraded, gives no dot.
std::optional<StatusDotLook> forHealth(const AppHealth& health) {
    const Palette& palette = AppTheme::dark().palette;
    if (health.gemini == ServiceStatus::degraded || health.verification == ServiceStatus::degraded)
        return StatusDotLook{palette.warning,
                             QStringLiteral("A service is degraded — results may be limited")};
    if (health.gemini == ServiceStatus::healthy &&
        (health.verification == ServiceStatus::healthy ||
         health.verification == ServiceStatus::unconfigured))
        return StatusDotLook{palette.accent, QStringLiteral("All services healthy")};
    return std::nullopt;
}

} // namespace serviceStatusDot

StatusDot::StatusDot(int diameter, QWidget* parent)
    : QWidget(parent) {
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TranslucentBackground);
    hide();
}

void StatusDot::setLook(const std::optional<StatusDotLook>& look) {
    m_look = look;
    setVisible(look.has_value());
    // A look with an empty tooltip falls back to the generic one, and no look clears the tooltip.
    setToolTip(look
                   ? (look->tooltip.isEmpty() ? serviceStatusDot::fallbackTooltip() : look->tooltip)
                   : QString());
    update();
}

std::optional<QColor> StatusDot::color() const {
    if (!m_look)
        return std::nullopt;
    return m_look->color;
}

void StatusDot::paintEvent(QPaintEvent*) {
    if (!m_look)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The halo fills the whole widget at 25% alpha, and the solid disc is inset by 1px, which
    // leaves a faint 1px ring around it.
    QColor halo = m_look->color;
    halo.setAlphaF(0.25f);
    p.setBrush(halo);
    p.drawEllipse(rect());
    p.setBrush(m_look->color);
    p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
}
