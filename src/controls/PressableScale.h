#pragma once

#include "controls/ClickableControl.h"

class TransformEffect;

// Wraps any child in click feedback: 92 % opacity while hovered, 0.98 scale while pressed.
class PressableScale : public ClickableControl {
    Q_OBJECT
public:
    explicit PressableScale(QWidget* child, Action action = {}, QWidget* parent = nullptr);

    QWidget* child() const { return m_child; }
    // Drawn at half opacity (an action that would do nothing now); still pressable.
    void setDimmed(bool dimmed);
    bool isDimmed() const { return m_dimmed; }
    // Pressable even without an action: the feedback is part of the look.
    bool isActive() const override { return isEnabled(); }

protected:
    void feedbackChanged() override;

private:
    QWidget* m_child;
    TransformEffect* m_effect;
    bool m_dimmed = false;
};
