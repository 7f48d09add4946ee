#pragma once

#include <QAccessibleWidget>

class ClickableControl;

// Tells assistive tools what a clickable control is: its role, its label, whether it is on.
class ControlAccessible : public QAccessibleWidget {
public:
    explicit ControlAccessible(ClickableControl* control);

    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;

    // Registers the factory once per process.
    static void install();
};
