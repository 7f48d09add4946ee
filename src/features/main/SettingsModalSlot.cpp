#include "features/main/SettingsModalSlot.h"

#include "theme/AppTheme.h"

#include <QPainter>

SettingsModalSlot::SettingsModalSlot(QWidget* parent)
    : QWidget(parent) {
    setFixedSize(kWidth, kHeight);
}

void SettingsModalSlot::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    Decoration panel = AppTheme::dark().glassPanel(22);
    panel.shadows.clear(); // they would fall outside the widget
    // An opaque base under the glass, so the dashboard behind does not show through the text.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(AppTheme::dark().palette.background);
    p.drawRoundedRect(box, panel.radius, panel.radius);
    panel.paint(p, box);
}
