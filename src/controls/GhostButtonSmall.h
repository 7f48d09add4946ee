#pragma once

#include "controls/PressableScale.h"

class OutlinedLabel;

// A compact outlined button: a pressable hairline box with a 13-pixel label.
class GhostButtonSmall : public PressableScale {
    Q_OBJECT
public:
    GhostButtonSmall(const QString& label, Action action, QWidget* parent = nullptr);

    void setLabel(const QString& label);
    QString label() const;
    // The destructive look: label and outline in the danger colour.
    void setDanger();
    bool isActive() const override { return isEnabled() && hasAction(); }

private:
    OutlinedLabel* m_box;
};
