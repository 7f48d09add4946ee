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
    panel.paint(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}
