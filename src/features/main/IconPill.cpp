/*
 * Paints a fixed-size pill: a rounded outline with an accent tint, a 14-pixel accent icon at x 12,
 * and the text in 12-point medium starting at x 34. The size is worked out once from the text in
 * the constructor.
 */
#include "features/main/IconPill.h"

#include "controls/OverlayIcon.h"
#include "theme/AppTheme.h"

#include <QFontMetricsF>
#include <QPainter>

IconPill::IconPill(OverlayIcon icon, QString text, QWidget* parent)
    : QWidget(parent)
    , m_icon(icon)
    , m_text(std::move(text)) {
    setFixedSize(sizeHint());
}

QSize IconPill::sizeHint() const {
    const QFontMetricsF fm(AppTheme::dark().ui(12, {.weight = QFont::Medium}).font());
    // Width is the text's advance plus 14 for the icon and 14 + 8 + 12 of spacing; a 60-pixel text
    // gives a 108 × 28 pill.
    return QSize(int(fm.horizontalAdvance(m_text)) + 14 + 14 + 8 + 12, 28);
}

void IconPill::paintEvent(QPaintEvent*) {
    const AppTheme& theme = AppTheme::dark();
    const Palette& pal = theme.palette;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the 1-pixel stroke inside the widget and sharp.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(Palette::withOpacity(pal.accent, 0.35), 1));
    p.setBrush(Palette::withOpacity(pal.accent, 0.10));
    // A radius of half the height makes both ends full semicircles.
    p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    overlayIcon::paint(p, QRectF(12, (height() - 14) / 2.0, 14, 14), m_icon, pal.accent);
    const TextStyle style = theme.ui(12, {.color = pal.primaryText, .weight = QFont::Medium});
    p.setFont(style.font());
    p.setPen(style.color);
    p.drawText(QRectF(34, 0, width() - 40, height()), Qt::AlignVCenter | Qt::AlignLeft, m_text);
}
