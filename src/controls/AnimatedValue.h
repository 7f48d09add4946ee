#pragma once

#include <QEasingCurve>
#include <QObject>

#include <functional>

class QVariantAnimation;
class QWidget;

// The one way a value moves over time here, and the one place that honours reduced motion:
// under it every run ends at once (the end value, then finished()) and a loop stands still.
// The owner reads value() when it paints.
class AnimatedValue : public QObject {
    Q_OBJECT
public:
    // How a value moves: over how long, along which curve, and how many times (-1: until
    // stopped).
    struct Motion {
        int durationMs = 0;
        QEasingCurve curve = QEasingCurve::Linear;
        int loops = 1;
    };
    using Step = std::function<void(qreal value)>;

    // Eases while `owner` is shown, updating it at every step; while it is hidden, jumps.
    AnimatedValue(QWidget* owner, int durationMs, QEasingCurve curve, qreal initial);
    // Moves whether anything is shown or not; `parent` only owns it.
    AnimatedValue(QObject* parent, Motion motion, qreal initial = 0);

    // Whether values move at all: false under reduced motion. Only for what a screen sets up
    // around a motion, or a still look of its own, never to skip a run.
    static bool moves();

    // One run from `from` to `to`, owned by `parent`, gone when it ends or stops; `step` hears
    // every value and `done` the end. Under reduced motion both come at once and none is
    // returned.
    static AnimatedValue* once(QObject* parent, Motion motion, qreal from, qreal to, Step step,
                               std::function<void()> done = {});

    qreal value() const { return m_value; }
    qreal target() const { return m_target; }
    bool isRunning() const;
    bool isPaused() const;

    // From where it is now to `target`.
    void animateTo(qreal target);
    // From `from` to `to`, whatever it held.
    void run(qreal from, qreal to);
    void jumpTo(qreal target);
    // A value the run passes through at `step` (0..1) of its way.
    void setKeyValueAt(qreal step, qreal value);
    // Stops where it is; resume() goes on from there (a loop under reduced motion stays still).
    void pause();
    void resume();
    void stop();

Q_SIGNALS:
    // Every step; an owner's update() is already requested.
    void changed();
    // A run reached its end (at once under reduced motion); not after stop().
    void finished();

private:
    bool runsNow() const;
    void set(qreal value);

    QWidget* m_owner = nullptr;
    QVariantAnimation* m_animation;
    qreal m_value;
    qreal m_target;
};
