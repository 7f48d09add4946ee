/*
 * Paints a fixed-size pill tag. tagStyle gives accent text when outlined and ink text on an accent
 * fill when filled; sizeHint pads the measured text, and paintEvent draws the rounded box and then
 * the centred text.
 */
#include "controls/PillTag.h"

#include "controls/ControlPaint.h"
#include "theme/AppTheme.h"

#include <QPainter>

namespace {
TextStyle tagStyle(bool filled) {
    const AppTheme& t = AppTheme::dark();
    return t.ui(10, {.color = filled ? t.palette.ink : t.palette.accent,
                     .height = 1.2,
                     .weight = QFont::DemiBold});
}
} // namespace

PillTag::PillTag(QString text, bool filled, QWidget* parent)
    : QWidget(parent)
    , m_text(std::move(text))
    , m_filled(filled) {
    setAccessibleName(m_text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize PillTag::sizeHint() const {
    const TextStyle style = tagStyle(m_filled);
    // The padding is 8 pixels each side and 3 above and below, so text 40.2 wide and 12 high gives
    // 57 by 18.
    return QSize(qCeil(controlPaint::textWidth(style, m_text)) + 16,
                 qCeil(controlPaint::lineHeight(style)) + 6);
}

void PillTag::paintEvent(QPaintEvent*) {
    const Palette& pal = AppTheme::dark().palette;
    QPainter p(this);
    // A radius of half the height makes both ends fully round.
    controlPaint::roundedBox(p, rect(), height() / 2.0, m_filled ? pal.accent : Qt::transparent,
                             Palette::withOpacity(pal.accent, 0.6));
    controlPaint::drawText(p, rect(), Qt::AlignCenter, m_text, tagStyle(m_filled));
}
