/*
 * Paints the rounded pill used by the advanced panel's switches and menus: icon, label and
 * optional chevron laid out left to right at fixed padding. Fill, ring and colours blend two
 * amounts, the hover amount from ClickableControl and the 160 ms m_on value driven by
 * setHighlighted. sizeHint measures the label with the same font as painting so the content fits
 * the fixed width owners set from it.
 */
#include "features/overlay/ComposerPill.h"

#include "controls/ControlPaint.h"
#include "theme/AppTheme.h"

#include <QPainter>

namespace {
constexpr int kHeight = 30;
constexpr int kPadX = 11;
constexpr int kIcon = 15;
constexpr int kGap = 6;

TextStyle labelStyle(const QColor& colour) {
    return AppTheme::dark().ui(12.5, {.color = colour, .height = 1.0, .weight = QFont::Medium});
}
} // namespace

ComposerPill::ComposerPill(OverlayIcon icon, QString label, bool trailingChevron, QWidget* parent)
    : ClickableControl(parent)
    , m_icon(icon)
    , m_label(std::move(label))
    , m_chevron(trailingChevron)
    , m_on(new AnimatedValue(this, 160, QEasingCurve::OutCubic, 0)) {
    setFixedHeight(kHeight);
    setAccessibleName(m_label);
}

void ComposerPill::setLabel(const QString& label) {
    m_label = label;
    setAccessibleName(label);
    // A new label changes the size hint, so layouts must recompute it.
    updateGeometry();
    update();
}

void ComposerPill::setHighlighted(bool on) {
    m_highlighted = on;
    m_on->animateTo(on ? 1 : 0);
}

QSize ComposerPill::sizeHint() const {
    const qreal text = controlPaint::textWidth(labelStyle(AppTheme::dark().palette.light), m_label);
    // Example: a 40-pixel label with a chevron needs 22 + 15 + 6 + 40 + 6 + 10 = 99, rounded up.
    return QSize(qCeil(2 * kPadX + kIcon + kGap + text + (m_chevron ? kGap + 10 : 0)), kHeight);
}

void ComposerPill::paintEvent(QPaintEvent*) {
    const Palette& c = AppTheme::dark().palette;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    shrinkWhilePressed(p, box.center(), 0.03);
    const qreal on = m_on->value();
    const qreal hover = hoverAmount();
    // Off, the fill moves from field toward panel with hover; on, it is the field with 20% accent;
    // m_on blends between the two.
    const QColor fill = Palette::mix(Palette::mix(c.field, c.panel, hover),
                                     Palette::mix(c.field, c.accent, 0.2), on);
    const QColor ring = Palette::mix(c.hairline, Palette::withOpacity(c.accent, 0.55), on);
    controlPaint::roundedBox(p, box, kHeight / 2.0, fill, ring);
    // The label sits 35% of the way to primary text at rest, up to 75% under full hover, and
    // reaches full primary as a highlight completes; qMax keeps the brighter of the two.
    const QColor fg = Palette::mix(c.muted, c.primaryText, qMax(on, 0.35 + 0.4 * hover));
    const QColor iconColour = Palette::mix(c.muted, c.accent, on);
    qreal x = kPadX;
    overlayIcon::paint(p, QRectF(x, (kHeight - kIcon) / 2.0, kIcon, kIcon), m_icon, iconColour);
    x += kIcon + kGap;
    const TextStyle style = labelStyle(fg);
    const qreal textWidth = controlPaint::textWidth(style, m_label);
    controlPaint::drawText(p, QRectF(x, 0, textWidth + 1, kHeight),
                           Qt::AlignLeft | Qt::AlignVCenter, m_label, style);
    // The chevron follows the measured label after one gap and is centred in the 30-pixel height.
    if (m_chevron)
        overlayIcon::paint(p, QRectF(x + textWidth + kGap, (kHeight - 10) / 2.0, 10, 10),
                           OverlayIcon::chevronDown, fg);
}
