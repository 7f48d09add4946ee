/*
 * Paints a pill-shaped chip whose fill, border and text colour blend between unselected and
 * selected through an AnimatedValue from 0 to 1; hover and press come from ClickableControl. A
 * leading icon is either painted by a callback or drawn as text, the painted one taking
 * precedence. The chip only shows the selection it is given; clicks go to the action.
 */
#include "controls/SelectChip.h"

#include "controls/ControlPaint.h"
#include "theme/AppTheme.h"

#include <QPainter>

namespace {
constexpr int kPadX = 14;
constexpr int kPadY = 9;
constexpr qreal kIconGap = 6;
constexpr qreal kPaintedIcon = 16;

TextStyle chipStyle(bool selected) {
    const AppTheme& t = AppTheme::dark();
    return selected ? t.ui(13, {.color = t.palette.ink, .weight = QFont::DemiBold})
                    : t.ui(13, {.color = t.palette.secondaryText});
}
} // namespace

SelectChip::SelectChip(QString label, bool selected, Action action, QString icon, QWidget* parent)
    : ClickableControl(parent)
    , m_label(std::move(label))
    , m_icon(std::move(icon))
    , m_selected(selected)
    , m_selection(new AnimatedValue(this, 160, QEasingCurve::OutCubic, selected ? 1 : 0)) {
    setAccessibleName(m_label);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAction(std::move(action));
}

void SelectChip::setSelected(bool selected) {
    if (m_selected == selected)
        return;
    m_selected = selected;
    // Only the drawn blend animates; isSelected changes at once.
    m_selection->animateTo(selected ? 1 : 0);
}

void SelectChip::setLabel(const QString& label) {
    if (label == m_label)
        return;
    m_label = label;
    setAccessibleName(m_label);
    updateGeometry();
    update();
}

void SelectChip::setIconPainter(IconPainter painter) {
    m_iconPainter = std::move(painter);
    updateGeometry();
    update();
}

QSize SelectChip::sizeHint() const {
    // Measured in the selected weight so a chip keeps its width when its state changes.
    const TextStyle style = chipStyle(true);
    // A painted icon reserves a fixed 16 px square plus the gap; a text icon is measured.
    qreal width = controlPaint::textWidth(style, m_label);
    if (m_iconPainter)
        width += kPaintedIcon + kIconGap;
    else if (!m_icon.isEmpty())
        width += controlPaint::textWidth(style, m_icon) + kIconGap;
    // Padding of 14 px each side and 9 px above and below surrounds the content.
    return QSize(qCeil(width) + 2 * kPadX, qCeil(controlPaint::lineHeight(style)) + 2 * kPadY);
}

void SelectChip::paintEvent(QPaintEvent*) {
    const Palette& pal = AppTheme::dark().palette;
    const qreal s = m_selection->value();
    QPainter p(this);
    if (!isEnabled())
        p.setOpacity(0.5);
    // Pressing shrinks the chip by up to 2 % about its centre.
    shrinkWhilePressed(p, QRectF(rect()).center(), 0.02);
    // Unselected, hover adds a faint fill and pulls the hairline border toward primary text; the
    // selection value then mixes both toward accent.
    const QColor unselectedFill = Palette::withOpacity(pal.primaryText, 0.05 * hoverAmount());
    const QColor unselectedBorder =
        Palette::mix(pal.hairline, Palette::withOpacity(pal.primaryText, 0.28), hoverAmount());
    controlPaint::roundedBox(p, rect(), height() / 2.0, Palette::mix(unselectedFill, pal.accent, s),
                             Palette::mix(unselectedBorder, pal.accent, s));

    // The weight switches halfway through the blend, while the colour changes smoothly.
    TextStyle style = chipStyle(s >= 0.5);
    style.color = Palette::mix(pal.secondaryText, pal.ink, s);
    const qreal iconWidth = m_iconPainter      ? kPaintedIcon + kIconGap
                            : m_icon.isEmpty() ? 0
                                               : controlPaint::textWidth(style, m_icon) + kIconGap;
    const qreal total = iconWidth + controlPaint::textWidth(style, m_label);
    // Content is centred, but never starts inside the left padding; a chip narrower than its
    // content starts at 14 px.
    qreal x = qMax<qreal>(kPadX, (width() - total) / 2);
    if (m_iconPainter) {
        m_iconPainter(p, QRectF(x, (height() - kPaintedIcon) / 2, kPaintedIcon, kPaintedIcon),
                      style.color);
        x += iconWidth;
    } else if (!m_icon.isEmpty()) {
        controlPaint::drawText(p, QRectF(x, 0, iconWidth, height()),
                               Qt::AlignLeft | Qt::AlignVCenter, m_icon, style);
        x += iconWidth;
    }
    // The label is elided to the width left after the icon and right padding.
    const QString shown = controlPaint::elided(style, m_label, width() - x - kPadX);
    controlPaint::drawText(p, QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter,
                           shown, style);
}
