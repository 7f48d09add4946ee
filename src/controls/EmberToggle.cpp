/*
 * Paints a 42×24 switch whose knob follows the animated value m_knob. setValue moves the knob, but
 * a click only reports the opposite value to the change callback, so the switch moves only when
 * the caller calls setValue.
 */
#include "controls/EmberToggle.h"

#include "theme/AppTheme.h"

#include <QPainter>

namespace {
constexpr qreal kPad = 3;
constexpr qreal kKnob = 18;
} // namespace

EmberToggle::EmberToggle(bool value, ChangeAction change, QWidget* parent)
    : ClickableControl(parent)
    , m_value(value)
    , m_change(std::move(change))
    , m_knob(new AnimatedValue(this, 150, QEasingCurve::OutQuad, value ? 1 : 0)) {
    setFixedSize(42, 24);
    // Called again because the base constructor's call saw only the base isActive, not this
    // class's check of m_change.
    refreshCursor();
}

void EmberToggle::setValue(bool value) {
    if (m_value == value)
        return;
    m_value = value;
    m_knob->animateTo(value ? 1 : 0);
}

void EmberToggle::activate() {
    if (m_change)
        m_change(!m_value);
}

void EmberToggle::paintEvent(QPaintEvent*) {
    const Palette& pal = AppTheme::dark().palette;
    const qreal t = m_knob->value();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(0.5);
    const QRectF track(0, 0, 42, 24);
    p.setPen(Qt::NoPen);
    p.setBrush(Palette::mix(Palette::withOpacity(pal.muted, 0.35), pal.accent, t));
    p.drawRoundedRect(track, track.height() / 2, track.height() / 2);

    // The knob's travel is 42 − 2×3 − 18 = 18, so its left edge runs from 3 when off to 21 when
    // on.
    const qreal travel = track.width() - 2 * kPad - kKnob;
    const QRectF knob(kPad + travel * t, kPad, kKnob, kKnob);
    // A faint shadow lifts the knob off the track.
    p.setBrush(Palette::withOpacity(pal.shadow, 0.18));
    p.drawEllipse(knob.translated(0, 1));
    p.setBrush(pal.light);
    p.drawEllipse(knob);
}
