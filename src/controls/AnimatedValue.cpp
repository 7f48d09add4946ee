#include "controls/AnimatedValue.h"

#include "theme/MotionPreference.h"

#include <QVariantAnimation>
#include <QWidget>

AnimatedValue::AnimatedValue(QWidget* owner, int durationMs, QEasingCurve curve, qreal initial)
    : QObject(owner)
    , m_owner(owner)
    , m_animation(new QVariantAnimation(this))
    , m_value(initial)
    , m_target(initial) {
    m_animation->setDuration(durationMs);
    m_animation->setEasingCurve(curve);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_value = v.toReal();
        m_owner->update();
        Q_EMIT changed();
    });
}

bool AnimatedValue::isRunning() const {
    return m_animation->state() == QAbstractAnimation::Running;
}

void AnimatedValue::animateTo(qreal target) {
    if (qFuzzyCompare(target + 1.0, m_target + 1.0) && (isRunning() || m_value == target))
        return;
    if (MotionPreference::reducedMotion() || !m_owner->isVisible()) {
        jumpTo(target);
        return;
    }
    m_target = target;
    m_animation->stop();
    m_animation->setStartValue(m_value);
    m_animation->setEndValue(target);
    m_animation->start();
}

void AnimatedValue::jumpTo(qreal target) {
    m_animation->stop();
    m_target = target;
    if (m_value == target)
        return;
    m_value = target;
    m_owner->update();
    Q_EMIT changed();
}
