/*
 * Covers an area of the host with a widget that paints the backdrop colour and the outgoing
 * picture, both fading as an AnimatedValue runs from 0 to 1. Each change calls step(), which sends
 * an eased share to the progress callback and repaints. The finished signal steps to 1 and
 * schedules deletion.
 */
#include "controls/CrossFade.h"

#include "controls/AnimatedValue.h"

#include <QEasingCurve>
#include <QPainter>

CrossFade::CrossFade(QWidget* host, QRect area, QPixmap outgoing, QColor backdrop, int durationMs,
                     Progress progress)
    : QWidget(host)
    , m_outgoing(std::move(outgoing))
    , m_backdrop(backdrop)
    , m_progress(std::move(progress))
    , m_animation(new AnimatedValue(this, AnimatedValue::Motion{durationMs})) {
    setObjectName(QStringLiteral("CrossFade"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(area);
    connect(m_animation, &AnimatedValue::changed, this, [this] { step(m_animation->value()); });
    connect(m_animation, &AnimatedValue::finished, this, [this] {
        step(1);
        deleteLater();
    });
}

CrossFade* CrossFade::start(QWidget* host, QRect area, QPixmap outgoing, QColor backdrop,
                            int durationMs, Progress progress) {
    // With no overlay, the caller still hears progress 1, so anything tied to the fade ends in its
    // final place.
    if (!AnimatedValue::moves() || !host->isVisible() || durationMs <= 0) {
        if (progress)
            progress(1);
        return nullptr;
    }
    auto* fade =
        new CrossFade(host, area, std::move(outgoing), backdrop, durationMs, std::move(progress));
    fade->show();
    fade->raise();
    // Paints frame 0 at once, so the incoming screen is covered before the animation's first
    // change.
    fade->step(0);
    fade->m_animation->run(0, 1);
    return fade;
}

bool CrossFade::isRunning() const {
    return m_animation->isRunning();
}

void CrossFade::step(qreal t) {
    m_t = t;
    if (m_progress)
        m_progress(QEasingCurve(QEasingCurve::OutCubic).valueForProgress(t));
    update();
}

void CrossFade::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const qreal incoming = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(m_t);
    const qreal outgoing = QEasingCurve(QEasingCurve::InCubic).valueForProgress(m_t);
    QColor cover = m_backdrop;
    // The cover thins on the ease-out curve while the picture fades on the ease-in one. At t = 0.5
    // the cover is 1/8 opaque and the picture 7/8.
    cover.setAlphaF(float(1 - incoming));
    p.fillRect(rect(), cover);
    if (!m_outgoing.isNull()) {
        p.setOpacity(1 - outgoing);
        p.drawPixmap(rect(), m_outgoing);
    }
}
