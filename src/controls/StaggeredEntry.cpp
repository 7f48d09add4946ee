#include "controls/StaggeredEntry.h"

#include "controls/TransformEffect.h"
#include "theme/MotionPreference.h"

#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {
constexpr qreal kRise = 4;
}

StaggeredEntry::StaggeredEntry(QWidget* child, int index, QWidget* parent)
    : QWidget(parent)
    , m_child(child)
    , m_index(index) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    if (MotionPreference::reducedMotion())
        return;
    m_effect = new TransformEffect(child);
    m_effect->setOpacity(0);
    m_effect->setOffset({0, kRise});
    child->setGraphicsEffect(m_effect);
}

bool StaggeredEntry::isEntering() const {
    return m_animation && m_animation->state() == QAbstractAnimation::Running;
}

void StaggeredEntry::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_started || !m_effect)
        return;
    m_started = true;
    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(durationFor(m_index));
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        const qreal t = v.toReal();
        m_effect->setOpacity(t);
        m_effect->setOffset({0, kRise * (1 - t)});
    });
    connect(m_animation, &QVariantAnimation::finished, this, &StaggeredEntry::finish);
    m_animation->start();
}

void StaggeredEntry::finish() {
    // Once in place the row draws directly again, without the offscreen pass.
    m_child->setGraphicsEffect(nullptr);
    m_effect = nullptr;
}
