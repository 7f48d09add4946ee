/*
 * Wraps a child in a margin-free layout and draws all its click feedback through one
 * TransformEffect on the child. Each change in hoverAmount or pressAmount reaches feedbackChanged,
 * which turns them into opacity and scale, and dimming halves the opacity on top.
 */
#include "controls/PressableScale.h"

#include "controls/TransformEffect.h"

#include <QVBoxLayout>

PressableScale::PressableScale(QWidget* child, Action action, QWidget* parent)
    : ClickableControl(parent)
    , m_child(child)
    , m_effect(new TransformEffect(child)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    // The wrapper owns the pointer; the child only draws.
    child->setAttribute(Qt::WA_TransparentForMouseEvents);
    child->setGraphicsEffect(m_effect);
    setAccessibleName(child->accessibleName());
    setAction(std::move(action));
    refreshCursor();
}

void PressableScale::setDimmed(bool dimmed) {
    if (dimmed == m_dimmed)
        return;
    m_dimmed = dimmed;
    feedbackChanged();
}

void PressableScale::feedbackChanged() {
    // Dimmed and fully hovered gives 0.5 × 0.92 = 0.46 opacity; fully pressed gives scale 0.98.
    m_effect->setOpacity((m_dimmed ? 0.5 : 1.0) * (1.0 - 0.08 * hoverAmount()));
    m_effect->setScale(1.0 - 0.02 * pressAmount());
}
