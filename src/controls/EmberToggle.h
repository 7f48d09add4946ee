#pragma once

#include "controls/ClickableControl.h"

#include <functional>

// An on/off switch. It shows the value it is given; a click asks the caller for the opposite.
class EmberToggle : public ClickableControl {
    Q_OBJECT
public:
    using ChangeAction = std::function<void(bool)>;

    EmberToggle(bool value, ChangeAction change, QWidget* parent = nullptr);

    void setValue(bool value);
    bool value() const { return m_value; }
    // Where the knob is drawn: 0 at the left (off) to 1 at the right (on).
    qreal knobPosition() const { return m_knob->value(); }
    bool isActive() const override { return isEnabled() && static_cast<bool>(m_change); }
    QAccessible::Role accessibleRole() const override { return QAccessible::CheckBox; }
    QSize sizeHint() const override { return QSize(42, 24); }

protected:
    void activate() override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_value;
    ChangeAction m_change;
    AnimatedValue* m_knob;
};
