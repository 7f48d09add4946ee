/*
 * Paints a text centred in a rounded outline with a transparent fill. Its size hint is the text's
 * width and line height plus the padding on both sides. setColors swaps the text style and the
 * outline colour. An invalid border colour, which is the default until setColors, falls back to
 * the theme's hairline.
 */
#include "controls/OutlinedLabel.h"

#include "controls/ControlPaint.h"
#include "theme/AppTheme.h"

#include <QPainter>

OutlinedLabel::OutlinedLabel(QString text, TextStyle style, qreal radius, QSize padding,
                             QWidget* parent)
    : QWidget(parent)
    , m_text(std::move(text))
    , m_style(std::move(style))
    , m_radius(radius)
    , m_padding(padding) {
    setAccessibleName(m_text);
}

void OutlinedLabel::setText(const QString& text) {
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void OutlinedLabel::setColors(const TextStyle& style, const QColor& border) {
    m_style = style;
    m_border = border;
    update();
}

// Padding counts on both sides: text 40 px wide with a 16 px line height and 8×4 padding gives
// 56×24.
QSize OutlinedLabel::sizeHint() const {
    return QSize(qCeil(controlPaint::textWidth(m_style, m_text)) + 2 * m_padding.width(),
                 qCeil(controlPaint::lineHeight(m_style)) + 2 * m_padding.height());
}

void OutlinedLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    controlPaint::roundedBox(p, rect(), m_radius, Qt::transparent,
                             m_border.isValid() ? m_border : AppTheme::dark().palette.hairline);
    controlPaint::drawText(p, rect(), Qt::AlignCenter, m_text, m_style);
}
