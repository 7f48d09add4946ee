#include "controls/CrossFade.h"

#include "theme/MotionPreference.h"

#include <QEasingCurve>
#include <QPainter>
#include <QVariantAnimation>

CrossFade::CrossFade(QWidget* host, QRect area, QPixmap outgoing, QColor backdrop,
                     Progress progress)
    : QWidget(host)
    , m_outgoing(std::move(outgoing))
    , m_backdrop(backdrop)
    , m_progress(std::move(progress))
    , m_animation(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("CrossFade"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(area);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { step(v.toReal()); });
    connect(m_animation, &QVariantAnimation::finished, this, [this] {
        step(1);
        deleteLater();
    });
}

CrossFade* CrossFade::start(QWidget* host, QRect area, QPixmap outgoing, QColor backdrop,
                            int durationMs, Progress progress) {
    if (MotionPreference::reducedMotion() || !host->isVisible() || durationMs <= 0) {
        if (progress)
            progress(1);
        return nullptr;
    }
    auto* fade = new CrossFade(host, area, std::move(outgoing), backdrop, std::move(progress));
    fade->m_animation->setDuration(durationMs);
    fade->show();
    fade->raise();
    fade->step(0);
    fade->m_animation->start();
    return fade;
}

bool CrossFade::isRunning() const {
    return m_animation->state() == QAbstractAnimation::Running;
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
    cover.setAlphaF(float(1 - incoming));
    p.fillRect(rect(), cover);
    if (!m_outgoing.isNull()) {
        p.setOpacity(1 - outgoing);
        p.drawPixmap(rect(), m_outgoing);
    }
}
