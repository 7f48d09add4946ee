/*
 * Paints the primary button inside margins kept free for its glow, so buttonRect() is the contents
 * rectangle. The button is active only when m_enabled is set and the base check passes (widget
 * enabled, action present); when inactive it is half-transparent and has no glow. The label and
 * optional hint are measured, centred as one group and drawn, with the label elided when space
 * runs short.
 */
#include "controls/GradientButton.h"

#include "controls/ControlPaint.h"
#include "theme/AppTheme.h"

#include <QLinearGradient>
#include <QPainter>

namespace {
constexpr qreal kRadius = 12;
constexpr qreal kHintGap = 8;
constexpr qreal kPaddingX = 20;

BoxShadow glow() {
    // The glow's extent sets the contents margins, so changing it here also resizes the widget.
    return {Palette::withOpacity(AppTheme::dark().palette.accent, 0.35), {0, 8}, 20, -6};
}
TextStyle labelStyle() {
    const AppTheme& t = AppTheme::dark();
    return t.ui(15, {.color = t.palette.ink, .weight = QFont::DemiBold});
}
TextStyle hintStyle() {
    const AppTheme& t = AppTheme::dark();
    return t.ui(14, {.color = Palette::withOpacity(t.palette.ink, 0.75), .weight = QFont::Medium});
}
} // namespace

GradientButton::GradientButton(QString label, Action action, QString hint, bool enabled, int height,
                               QWidget* parent)
    : ClickableControl(parent)
    , m_label(std::move(label))
    , m_hint(std::move(hint))
    , m_enabled(enabled)
    , m_height(height) {
    setAccessibleName(m_label);
    const QMarginsF room = glow().extent();
    // The margins are rounded up so the fractional glow extent fits within whole pixels.
    setContentsMargins(qCeil(room.left()), qCeil(room.top()), qCeil(room.right()),
                       qCeil(room.bottom()));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAction(std::move(action));
}

void GradientButton::setLabel(const QString& label) {
    m_label = label;
    setAccessibleName(label);
    updateGeometry();
    update();
}

void GradientButton::setHint(const QString& hint) {
    m_hint = hint;
    updateGeometry();
    update();
}

void GradientButton::setButtonEnabled(bool enabled) {
    m_enabled = enabled;
    // Cursor and look follow m_enabled without disabling the widget itself.
    refreshCursor();
    update();
}

bool GradientButton::isActive() const {
    return m_enabled && ClickableControl::isActive();
}

QRectF GradientButton::buttonRect() const {
    return QRectF(contentsRect());
}

QSize GradientButton::sizeHint() const {
    qreal width = controlPaint::textWidth(labelStyle(), m_label) + 2 * kPaddingX;
    if (!m_hint.isEmpty())
        width += kHintGap + controlPaint::textWidth(hintStyle(), m_hint);
    const QMargins m = contentsMargins();
    return QSize(qCeil(width) + m.left() + m.right(), m_height + m.top() + m.bottom());
}

QSize GradientButton::minimumSizeHint() const {
    const QMargins m = contentsMargins();
    // The minimum is square: the face can shrink to m_height wide, where the label gets elided.
    return QSize(m_height + m.left() + m.right(), m_height + m.top() + m.bottom());
}

void GradientButton::paintEvent(QPaintEvent*) {
    const AppTheme& theme = AppTheme::dark();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = buttonRect();
    const bool active = isActive();
    if (!active)
        p.setOpacity(0.5);
    shrinkWhilePressed(p, box.center(), 0.03);

    if (active)
        glow().paint(p, box, kRadius);
    QLinearGradient fill(box.topLeft(), box.topRight());
    fill.setStops(theme.accentGradient());
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(box, kRadius, kRadius);
    if (hoverAmount() > 0) {
        p.setBrush(Palette::withOpacity(theme.palette.light, 0.08 * hoverAmount()));
        p.drawRoundedRect(box, kRadius, kRadius);
    }

    const TextStyle label = labelStyle();
    const TextStyle hint = hintStyle();
    const qreal labelWidth = controlPaint::textWidth(label, m_label);
    const qreal hintWidth = m_hint.isEmpty() ? 0 : kHintGap + controlPaint::textWidth(hint, m_hint);
    // Centred as one group; a label too long for the box is elided rather than clipped.
    const qreal available = box.width() - 2 * kPaddingX;
    // For a 300-wide box holding a 100-wide label and no hint, x starts at left + 100. A group
    // wider than the box starts at the 20-pixel padding instead.
    qreal x = box.left() + qMax(kPaddingX, (box.width() - labelWidth - hintWidth) / 2);
    // The label keeps its own width unless the hint needs the room. For example, with 160
    // available, a hint taking 8 + 60 and a 120-wide label, the label gets 92.
    const qreal labelRoom = qMax(0.0, qMin(labelWidth, available - hintWidth));
    const QString shown = controlPaint::elided(label, m_label, labelRoom);
    // The extra pixel matches elided's one-pixel slack, so a label that is not elided is not
    // clipped either.
    controlPaint::drawText(p, QRectF(x, box.top(), labelRoom + 1, box.height()),
                           Qt::AlignLeft | Qt::AlignVCenter, shown, label);
    if (!m_hint.isEmpty()) {
        // The hint starts after the label's allotted room, not after its natural width.
        x += labelRoom + kHintGap;
        controlPaint::drawText(p, QRectF(x, box.top(), hintWidth, box.height()),
                               Qt::AlignLeft | Qt::AlignVCenter, m_hint, hint);
    }
}
