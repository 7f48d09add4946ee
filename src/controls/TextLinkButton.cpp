/*
 * Paints a label-only button in either a caller-set text style or the accent demibold default,
 * under a rounded accent wash that grows with hover. The size hint follows label and style, so
 * both setters call updateGeometry as well as update.
 */
#include "controls/TextLinkButton.h"

#include "controls/ControlPaint.h"
#include "theme/AppTheme.h"

#include <QPainter>

TextStyle TextLinkButton::labelStyle() const {
    if (m_style)
        return *m_style;
    const AppTheme& t = AppTheme::dark();
    return t.ui(13, {.color = t.palette.accent, .weight = QFont::DemiBold});
}

void TextLinkButton::setLabelStyle(const TextStyle& style) {
    m_style = style;
    updateGeometry();
    update();
}

TextLinkButton::TextLinkButton(QString label, Action action, QWidget* parent)
    : ClickableControl(parent)
    , m_label(std::move(label)) {
    setAccessibleName(m_label);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAction(std::move(action));
}

void TextLinkButton::setLabel(const QString& label) {
    if (label == m_label)
        return;
    m_label = label;
    setAccessibleName(label);
    updateGeometry();
    update();
}

QSize TextLinkButton::sizeHint() const {
    // A 50.2 px label on a 17.5 px line gives 51 + 12 by 18 + 8, so 63 × 26.
    return QSize(qCeil(controlPaint::textWidth(labelStyle(), m_label)) + 12,
                 qCeil(controlPaint::lineHeight(labelStyle())) + 8);
}

void TextLinkButton::paintEvent(QPaintEvent*) {
    const Palette& pal = AppTheme::dark().palette;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inactive buttons draw at half opacity but keep their size.
    if (!isActive())
        p.setOpacity(0.5);
    // The 6 px rounded wash reaches 10 % accent at full hover and has no border.
    if (hoverAmount() > 0)
        controlPaint::roundedBox(p, QRectF(rect()), 6,
                                 Palette::withOpacity(pal.accent, 0.10 * hoverAmount()),
                                 Qt::transparent);
    controlPaint::drawText(p, QRectF(rect()), Qt::AlignCenter, m_label, labelStyle());
}
