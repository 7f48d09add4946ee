/*
 * Paints an outlined button whose fill and border brighten with hover. The face shrinks while
 * pressed and is half-transparent when inactive, and the label is elided to fit.
 */
#include "controls/GhostButton.h"

#include "controls/ControlPaint.h"
#include "theme/AppTheme.h"

#include <QPainter>

namespace {
constexpr qreal kRadius = 12;
TextStyle labelStyle() {
    const AppTheme& t = AppTheme::dark();
    return t.ui(14, {.color = t.palette.secondaryText, .weight = QFont::Medium});
}
} // namespace

GhostButton::GhostButton(QString label, Action action, int height, QWidget* parent)
    : ClickableControl(parent)
    , m_label(std::move(label))
    , m_height(height) {
    setAccessibleName(m_label);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAction(std::move(action));
}

void GhostButton::setLabel(const QString& label) {
    m_label = label;
    setAccessibleName(label);
    updateGeometry();
    update();
}

QSize GhostButton::sizeHint() const {
    const QMargins m = contentsMargins();
    // The width is the label plus 40 pixels of side room plus the margins; the height stays at
    // m_height plus the margins.
    return QSize(qCeil(controlPaint::textWidth(labelStyle(), m_label)) + 40 + m.left() + m.right(),
                 m_height + m.top() + m.bottom());
}

void GhostButton::paintEvent(QPaintEvent*) {
    const Palette& pal = AppTheme::dark().palette;
    QPainter p(this);
    const QRectF box = buttonRect();
    if (!isActive())
        p.setOpacity(0.5);
    shrinkWhilePressed(p, box.center(), 0.02);
    // The fill goes from fully clear to 5% of the text colour as hover reaches 1.
    const QColor fill = Palette::withOpacity(pal.primaryText, 0.05 * hoverAmount());
    const QColor border =
        Palette::mix(pal.hairline, Palette::withOpacity(pal.primaryText, 0.28), hoverAmount());
    controlPaint::roundedBox(p, box, kRadius, fill, border);
    // The label is elided to the face width minus 24, which leaves 12 pixels on each side.
    const QString shown = controlPaint::elided(labelStyle(), m_label, int(box.width()) - 24);
    controlPaint::drawText(p, box, Qt::AlignCenter, shown, labelStyle());
}
