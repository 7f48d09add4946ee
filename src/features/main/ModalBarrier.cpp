/*
 * Hosts one modal panel over a scrim. The scrim's darkness and the panel's opacity and scale all
 * follow one progress value from 0 to 1. On the first show, progress animates over kEntryMs
 * through a transform effect on the panel, unless motion is reduced or the panel enters on its
 * own; the effect is removed once the panel settles. Resizing recentres the panel within the
 * barrier, and a press outside the panel calls the dismiss action.
 */
#include "features/main/ModalBarrier.h"

#include "controls/AnimatedValue.h"
#include "controls/TransformEffect.h"
#include "theme/AppTheme.h"

#include <QMouseEvent>
#include <QPainter>

ModalBarrier::ModalBarrier(QWidget* content, std::function<void()> onDismiss, QWidget* parent)
    : QWidget(parent)
    , m_content(content)
    , m_onDismiss(std::move(onDismiss)) {
    m_content->setParent(this);
    // Clicks on the panel's own surface must not fall through to the scrim.
    m_content->setAttribute(Qt::WA_NoMousePropagation);
    // Under reduced motion it stands in place from the start.
    const bool moves = AnimatedValue::moves();
    // The effect is used only when animating and only if the panel does not animate its own entry;
    // otherwise the panel draws directly.
    if (moves && !TransformEffect::entersOnItsOwn(m_content)) {
        m_effect = new TransformEffect(m_content);
        m_content->setGraphicsEffect(m_effect);
    }
    // With reduced motion, progress is 1 at once: full scrim and no effect.
    setProgress(moves ? 0 : 1);
}

void ModalBarrier::setProgress(qreal t) {
    m_t = t;
    if (m_effect) {
        m_effect->setOpacity(t);
        // Scale goes from 0.96 at t = 0 to 1 at t = 1; t = 0.5 gives 0.98.
        m_effect->setScale(0.96 + 0.04 * t);
    }
    update();
}

void ModalBarrier::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The entry runs on the first show only; hiding and showing again does not replay it.
    if (m_started)
        return;
    m_started = true;
    AnimatedValue::once(
        this, {kEntryMs, QEasingCurve::OutCubic}, 0, 1, [this](qreal t) { setProgress(t); },
        [this] {
            // Settled: the panel draws directly again.
            if (m_effect) {
                m_content->setGraphicsEffect(nullptr);
                m_effect = nullptr;
            }
            setProgress(1);
        });
}

void ModalBarrier::resizeEvent(QResizeEvent*) {
    // Bounded so the panel never exceeds the barrier: a 500 × 400 panel in an 800 × 300 barrier
    // becomes 500 × 300 at (150, 0).
    const QSize size = m_content->size().boundedTo(this->size());
    m_content->setGeometry(
        QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
}

void ModalBarrier::mousePressEvent(QMouseEvent* event) {
    // Every press is accepted, so none reaches the shell beneath the scrim.
    event->accept();
    if (!m_content->geometry().contains(event->position().toPoint()) && m_onDismiss)
        m_onDismiss();
}

void ModalBarrier::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The scrim's alpha is kScrimOpacity times progress, reaching 0.45 when settled.
    p.fillRect(rect(), Palette::withOpacity(AppTheme::dark().palette.shadow, kScrimOpacity * m_t));
}
