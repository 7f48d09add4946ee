/*
 * Paints a clickable round avatar: a filled circle in the set colour with centred initials. While
 * pressed it shrinks slightly, and hovering dims it. setAvatar repaints after each change.
 */
#include "features/main/ProfileAvatar.h"

#include "controls/ControlPaint.h"
#include "theme/AppTheme.h"

#include <QPainter>

ProfileAvatar::ProfileAvatar(Action onClick, int size, QWidget* parent)
    : ClickableControl(parent) {
    setAction(std::move(onClick));
    setToolTip(QStringLiteral("Profile"));
    setAccessibleName(QStringLiteral("Profile"));
    setFixedSize(size, size);
}

void ProfileAvatar::setAvatar(QColor color, QString initials) {
    m_color = std::move(color);
    m_initials = std::move(initials);
    update();
}

void ProfileAvatar::paintEvent(QPaintEvent*) {
    const AppTheme& t = AppTheme::dark();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    shrinkWhilePressed(p, box.center(), 0.02);
    // Full hover gives an opacity of 0.92.
    p.setOpacity(1.0 - 0.08 * hoverAmount());
    p.setPen(Qt::NoPen);
    p.setBrush(m_color);
    p.drawEllipse(box);
    // Avatars taller than kSize get 13-point initials; others get 12.
    controlPaint::drawText(p, box, Qt::AlignCenter, m_initials,
                           t.ui(height() > kSize ? 13 : 12,
                                {.color = t.palette.ink, .height = 1.0, .weight = QFont::Bold}));
}
