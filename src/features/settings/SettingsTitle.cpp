/*
 * Paints a settings title that cross-fades. setText keeps the old text and restarts an
 * AnimatedValue from 0 to 1. paintEvent draws the old title at opacity 1 − t and the new one at t.
 */
#include "features/settings/SettingsTitle.h"

#include "controls/AnimatedValue.h"
#include "controls/ControlPaint.h"
#include "theme/AppTheme.h"

#include <QPainter>

namespace {
TextStyle titleStyle() {
    return AppTheme::dark().display(22, QFont::DemiBold);
}
} // namespace

SettingsTitle::SettingsTitle(QString text, QWidget* parent)
    : QWidget(parent)
    , m_text(std::move(text))
    , m_fade(new AnimatedValue(this, kFadeMs, QEasingCurve::InOutCubic, 1)) {
    setAccessibleName(m_text);
}

void SettingsTitle::setText(const QString& text) {
    // Setting the same text again does not restart the fade.
    if (text == m_text)
        return;
    m_previous = m_text;
    m_text = text;
    setAccessibleName(m_text);
    m_fade->jumpTo(0);
    m_fade->animateTo(1);
    update();
}

qreal SettingsTitle::fade() const {
    return m_fade->value();
}

QSize SettingsTitle::sizeHint() const {
    // The height is one title line plus 4 px.
    return QSize(240, int(controlPaint::lineHeight(titleStyle())) + 4);
}

void SettingsTitle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const TextStyle style = titleStyle();
    const qreal t = m_fade->value();
    const int flags = Qt::AlignLeft | Qt::AlignVCenter;
    // The old text is drawn only mid-fade; at t = 0.25 it shows at 0.75 opacity under the new text
    // at 0.25.
    if (t < 1 && !m_previous.isEmpty()) {
        p.setOpacity(1 - t);
        controlPaint::drawText(p, rect(), flags, m_previous, style);
    }
    p.setOpacity(t);
    controlPaint::drawText(p, rect(), flags, m_text, style);
}
