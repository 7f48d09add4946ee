#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

#include <functional>

class AnimatedValue;

// A change of screen: a picture of the outgoing screen fades out (ease-in cubic) over the
// incoming one, which fades in from the backdrop colour (ease-out cubic). It lies over the
// area, lets every click through, and deletes itself at the end. Under reduced motion, or
// while the host is not shown, the change is immediate.
class CrossFade : public QWidget {
    Q_OBJECT
public:
    // `progress` hears the incoming screen's eased share (0..1) at every step, ending on 1,
    // for a slide that goes with the fade.
    using Progress = std::function<void(qreal incoming)>;

    static CrossFade* start(QWidget* host, QRect area, QPixmap outgoing, QColor backdrop,
                            int durationMs, Progress progress = {});

    bool isRunning() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CrossFade(QWidget* host, QRect area, QPixmap outgoing, QColor backdrop, int durationMs,
              Progress progress);
    void step(qreal t);

    QPixmap m_outgoing;
    QColor m_backdrop;
    Progress m_progress;
    AnimatedValue* m_animation;
    qreal m_t = 0;
};
