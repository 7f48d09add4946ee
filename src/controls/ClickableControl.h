#pragma once

#include "controls/AnimatedValue.h"

#include <QAccessible>
#include <QPointF>
#include <QWidget>

#include <functional>

class QPainter;

// Base of the clickable controls: hover and press feedback, a click that runs the caller's
// action, keyboard activation (Space, Return) and a button role for assistive tools.
class ClickableControl : public QWidget {
    Q_OBJECT
public:
    using Action = std::function<void()>;

    explicit ClickableControl(QWidget* parent = nullptr);

    void setAction(Action action);
    bool hasAction() const { return static_cast<bool>(m_action); }
    // Whether a click does anything; the controls draw themselves inactive otherwise.
    virtual bool isActive() const;
    virtual QAccessible::Role accessibleRole() const { return QAccessible::Button; }

    qreal hoverAmount() const { return m_hover->value(); }
    qreal pressAmount() const { return m_press->value(); }
    // Shrinks what is painted afterwards about `centre` while the control is pressed, by
    // `depth` of its size at the deepest.
    void shrinkWhilePressed(QPainter& painter, QPointF centre, qreal depth) const;

protected:
    // Runs when the user clicks; the default runs the action.
    virtual void activate();
    // Called on every step of the hover or press feedback.
    virtual void feedbackChanged() {}
    void refreshCursor();

    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    Action m_action;
    AnimatedValue* m_hover;
    AnimatedValue* m_press;
    bool m_pressed = false;
};
