/*
 * Draws one line of text through a horizontal colour gradient whose offset follows a looping
 * animated value. The value goes from 0 to 1 and back over twice the sweep time, and each change
 * repaints the widget. The animation is paused when the widget hides and resumed or started when
 * it shows. phase() gives the still middle value whenever motion is off or the animation has not
 * started. The static paintText turns any phase into gradient endpoints, so other code can paint
 * the same effect.
 */
#include "controls/IridescentText.h"

#include "controls/AnimatedValue.h"
#include "controls/ControlPaint.h"
#include "theme/AppTheme.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

namespace {
constexpr int kSweepMs = 5200; // each way
constexpr qreal kStillPhase = 0.5;
} // namespace

IridescentText::IridescentText(QString text, TextStyle style, QWidget* parent)
    : QWidget(parent)
    , m_text(std::move(text))
    , m_style(std::move(style))
    , m_phase(
          new AnimatedValue(this, AnimatedValue::Motion{2 * kSweepMs, QEasingCurve::Linear, -1})) {
    setAccessibleName(m_text);
    // There and back in one loop: 0 → 1 → 0.
    m_phase->setKeyValueAt(0.5, 1.0);
    connect(m_phase, &AnimatedValue::changed, this, [this] { update(); });
}

void IridescentText::setText(const QString& text) {
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

// Returns 0.5 when motion is off everywhere or before the first show, so a widget that has never
// been shown paints the gradient at its middle position.
qreal IridescentText::phase() const {
    if (!AnimatedValue::moves() || (!m_phase->isRunning() && !m_phase->isPaused()))
        return kStillPhase;
    return m_phase->value();
}

bool IridescentText::isAnimating() const {
    return m_phase->isRunning();
}

// Width is the text's advance rounded up plus one pixel. Height is the larger of the font's height
// and the style's line height.
QSize IridescentText::sizeHint() const {
    const QFontMetricsF fm(m_style.font());
    return QSize(qCeil(fm.horizontalAdvance(m_text)) + 1,
                 qCeil(qMax(fm.height(), m_style.lineHeight())));
}

void IridescentText::paintText(QPainter& painter, const QRectF& box, const QString& text,
                               const TextStyle& style, qreal phase) {
    const Palette& pal = AppTheme::dark().palette;
    const QFont font = style.font();
    // At least 1, so an empty text still gets a gradient of non-zero length.
    const qreal width = qMax(1.0, QFontMetricsF(font).horizontalAdvance(text));
    // -1 is the text's left edge and 1 its right edge; the gradient spans -1-2t .. 1-2t.
    auto xAt = [&](qreal position) { return box.left() + (position + 1) / 2 * width; };
    // At phase 0 the gradient spans exactly the text. At 0.5 it runs from half a width left of the
    // text to the text's middle, and at 1 it lies a whole width to the left. Reflect spread
    // mirrors it over the rest, so the colours slide one width and back per loop.
    QLinearGradient gradient(xAt(-1 - 2 * phase), 0, xAt(1 - 2 * phase), 0);
    gradient.setStops(
        {{0.0, pal.primaryText}, {0.35, pal.accent}, {0.65, pal.violet}, {1.0, pal.primaryText}});
    gradient.setSpread(QGradient::ReflectSpread);
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(QPen(QBrush(gradient), 1));
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, text);
    painter.restore();
}

void IridescentText::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintText(p, rect(), m_text, m_style, phase());
}

// Running from the start is reached only when the animation is neither paused nor running, as on
// the first show.
void IridescentText::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Resume where it was hidden, so showing again does not jump.
    if (m_phase->isPaused())
        m_phase->resume();
    else if (!m_phase->isRunning())
        m_phase->run(0, 0);
}

void IridescentText::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Pausing rather than stopping keeps the current value, and phase() keeps returning it while
    // paused.
    m_phase->pause();
}
