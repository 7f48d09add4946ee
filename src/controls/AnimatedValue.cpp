/*
 * Wraps a QVariantAnimation so that one qreal moves toward a target. Every step is stored through
 * set(), which repaints the optional owner widget and emits changed(). run() is the central path:
 * animateTo and once() both reach it. When runsNow() is false, run() jumps to the end and emits
 * finished, or stops a looping motion. once() makes an instance that deletes itself and forwards
 * each value to a callback.
 */
#include "controls/AnimatedValue.h"

#include "theme/MotionPreference.h"

#include <QVariantAnimation>
#include <QWidget>

AnimatedValue::AnimatedValue(QWidget* owner, int durationMs, QEasingCurve curve, qreal initial)
    : AnimatedValue(static_cast<QObject*>(owner), Motion{durationMs, std::move(curve)}, initial) {
    // The owner is recorded only after delegating, so only this constructor ties runs to a
    // widget's visibility.
    m_owner = owner;
}

AnimatedValue::AnimatedValue(QObject* parent, Motion motion, qreal initial)
    : QObject(parent)
    , m_animation(new QVariantAnimation(this))
    , m_value(initial)
    , m_target(initial) {
    m_animation->setDuration(motion.durationMs);
    m_animation->setEasingCurve(motion.curve);
    m_animation->setLoopCount(motion.loops);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { set(v.toReal()); });
    connect(m_animation, &QVariantAnimation::finished, this, &AnimatedValue::finished);
}

bool AnimatedValue::moves() {
    return !MotionPreference::reducedMotion();
}

AnimatedValue* AnimatedValue::once(QObject* parent, Motion motion, qreal from, qreal to, Step step,
                                   std::function<void()> done) {
    // Under reduced motion the callbacks run at once and no object is created.
    if (!moves()) {
        step(to);
        if (done)
            done();
        return nullptr;
    }
    auto* run = new AnimatedValue(parent, std::move(motion), from);
    connect(run, &AnimatedValue::changed, run,
            [run, step = std::move(step)] { step(run->value()); });
    if (done)
        connect(run, &AnimatedValue::finished, run, std::move(done));
    // Deletion follows any stop, whether the run finished or was stopped early. deleteLater waits
    // until the current signal handling returns.
    connect(run->m_animation, &QAbstractAnimation::stateChanged, run,
            [run](QAbstractAnimation::State now) {
                if (now == QAbstractAnimation::Stopped)
                    run->deleteLater();
            });
    run->run(from, to);
    return run;
}

bool AnimatedValue::isRunning() const {
    return m_animation->state() == QAbstractAnimation::Running;
}

bool AnimatedValue::isPaused() const {
    return m_animation->state() == QAbstractAnimation::Paused;
}

bool AnimatedValue::runsNow() const {
    return moves() && (!m_owner || m_owner->isVisible());
}

void AnimatedValue::animateTo(qreal target) {
    // The +1.0 keeps qFuzzyCompare usable near zero. The call is skipped when a run already heads
    // to this target or the value already sits there.
    if (qFuzzyCompare(target + 1.0, m_target + 1.0) && (isRunning() || m_value == target))
        return;
    run(m_value, target);
}

void AnimatedValue::run(qreal from, qreal to) {
    if (!runsNow()) {
        // A loop has no end to jump to: it stands where it is.
        if (m_animation->loopCount() != 1) {
            stop();
            return;
        }
        jumpTo(to);
        Q_EMIT finished();
        return;
    }
    m_target = to;
    // Stopping first makes a run in progress restart from `from` instead of going on.
    m_animation->stop();
    m_animation->setStartValue(from);
    m_animation->setEndValue(to);
    m_animation->start();
}

void AnimatedValue::jumpTo(qreal target) {
    m_animation->stop();
    m_target = target;
    // An unchanged value emits no changed() and requests no repaint.
    if (m_value == target)
        return;
    set(target);
}

void AnimatedValue::setKeyValueAt(qreal step, qreal value) {
    m_animation->setKeyValueAt(step, value);
}

void AnimatedValue::pause() {
    if (isRunning())
        m_animation->pause();
}

void AnimatedValue::resume() {
    if (!isPaused())
        return;
    // Resuming while the owner is hidden or under reduced motion stops the animation instead, and
    // the value stays where it paused.
    if (runsNow())
        m_animation->resume();
    else
        stop();
}

void AnimatedValue::stop() {
    m_animation->stop();
}

void AnimatedValue::set(qreal value) {
    m_value = value;
    if (m_owner)
        m_owner->update();
    Q_EMIT changed();
}
