#pragma once

#include <QEasingCurve>
#include <QObject>

class QVariantAnimation;
class QWidget;

// A number that eases towards its target; the owner reads value() when it paints.
// Under reduced motion, or while the owner is not shown, it jumps straight to the target.
class AnimatedValue : public QObject {
    Q_OBJECT
public:
    AnimatedValue(QWidget* owner, int durationMs, QEasingCurve curve, qreal initial);

    qreal value() const { return m_value; }
    qreal target() const { return m_target; }
    bool isRunning() const;

    void animateTo(qreal target);
    void jumpTo(qreal target);

Q_SIGNALS:
    // Every step; the owner's update() is already requested.
    void changed();

private:
    QWidget* m_owner;
    QVariantAnimation* m_animation;
    qreal m_value;
    qreal m_target;
};
