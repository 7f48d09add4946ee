/*
 * Hides a wrapped row behind a TransformEffect, transparent and 4 px low, until its first show,
 * then runs an AnimatedValue from 0 to 1 that fades and lifts it and removes the effect at the
 * end. Under reduced motion no effect is made and showEvent returns at once. Duration grows with
 * the index: index 3 takes 290 ms.
 */
#include "controls/StaggeredEntry.h"

#include "controls/AnimatedValue.h"
#include "controls/TransformEffect.h"

#include <QVBoxLayout>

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
    // Under reduced motion the row never wears the effect, so it paints at once wherever shown.
    if (!AnimatedValue::moves())
        return;
    m_effect = new TransformEffect(child);
    m_effect->setOpacity(0);
    m_effect->setOffset({0, kRise});
    child->setGraphicsEffect(m_effect);
}

bool StaggeredEntry::isEntering() const {
    return m_animation && m_animation->isRunning();
}

void StaggeredEntry::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The entry runs once; later shows leave the row as it is.
    if (m_started || !m_effect)
        return;
    m_started = true;
    m_animation = new AnimatedValue(
        this, AnimatedValue::Motion{durationFor(m_index), QEasingCurve::OutCubic});
    connect(m_animation, &AnimatedValue::changed, this, [this] {
        // At t = 0.5 the row is half opaque and 2 px below its place.
        const qreal t = m_animation->value();
        m_effect->setOpacity(t);
        m_effect->setOffset({0, kRise * (1 - t)});
    });
    connect(m_animation, &AnimatedValue::finished, this, &StaggeredEntry::finish);
    m_animation->run(0, 1);
}

void StaggeredEntry::finish() {
    // Once in place the row draws directly again, without the offscreen pass.
    m_child->setGraphicsEffect(nullptr);
    // setGraphicsEffect deletes the old effect, so the pointer is cleared to match.
    m_effect = nullptr;
}
