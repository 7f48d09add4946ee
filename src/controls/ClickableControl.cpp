/*
 * Turns mouse and key input into hover and press feedback and a call to activate(). Two animated
 * values, m_hover and m_press, carry the feedback, and each change of either calls
 * feedbackChanged(). m_pressed marks a left press that began while the control was active; only
 * its release inside the control, or Space, Return or Enter, activates. Enabled changes and hiding
 * reset the feedback at once.
 */
#include "controls/ClickableControl.h"

#include "controls/ControlAccessible.h"
#include "controls/ControlPaint.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {
// Duration in milliseconds of both the hover and the press animation.
constexpr int kFeedbackMs = 160;
}

ClickableControl::ClickableControl(QWidget* parent)
    : QWidget(parent)
    , m_hover(new AnimatedValue(this, kFeedbackMs, QEasingCurve::OutCubic, 0))
    , m_press(new AnimatedValue(this, kFeedbackMs, QEasingCurve::OutCubic, 0)) {
    // Registers the accessibility factory before any interface for this control can be asked for;
    // install() does the work only on its first call.
    ControlAccessible::install();
    // Reachable by Tab, but a click does not take the focus from a text field.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    connect(m_hover, &AnimatedValue::changed, this, [this] { feedbackChanged(); });
    connect(m_press, &AnimatedValue::changed, this, [this] { feedbackChanged(); });
    // A virtual call in a constructor reaches this class's isActive, so subclasses that redefine
    // it call refreshCursor again in their own constructors.
    refreshCursor();
}

void ClickableControl::setAction(Action action) {
    m_action = std::move(action);
    refreshCursor();
    update();
}

bool ClickableControl::isActive() const {
    return isEnabled() && hasAction();
}

void ClickableControl::activate() {
    // Run a copy: the action may hand this control a new one (a list row shown again).
    if (const Action action = m_action)
        action();
}

void ClickableControl::refreshCursor() {
    if (isActive())
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void ClickableControl::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    if (isActive())
        m_hover->animateTo(1);
}

void ClickableControl::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    m_hover->animateTo(0);
    // Clears the pending press, so a later release is passed on to QWidget instead of activating.
    if (m_pressed) {
        m_pressed = false;
        m_press->animateTo(0);
    }
}

void ClickableControl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !isActive()) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    m_press->animateTo(1);
    event->accept();
}

void ClickableControl::mouseMoveEvent(QMouseEvent* event) {
    // Dragging off the control cancels the press, as a button does.
    if (m_pressed && !rect().contains(event->position().toPoint()))
        m_press->animateTo(0);
    else if (m_pressed)
        m_press->animateTo(1);
    QWidget::mouseMoveEvent(event);
}

void ClickableControl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_pressed) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_pressed = false;
    m_press->animateTo(0);
    event->accept();
    // isActive is checked again because the control may have been disabled or lost its action
    // during the press. A release outside the rectangle only undoes the feedback.
    if (isActive() && rect().contains(event->position().toPoint()))
        activate();
}

void ClickableControl::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // Auto-repeat is ignored, so holding the key down runs the action once.
    if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) &&
        !event->isAutoRepeat() && isActive()) {
        event->accept();
        activate();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ClickableControl::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        refreshCursor();
        // Once the control is no longer active, the feedback jumps to rest without animating and
        // any press is forgotten.
        if (!isActive()) {
            m_hover->jumpTo(0);
            m_press->jumpTo(0);
            m_pressed = false;
        }
    }
}

void ClickableControl::hideEvent(QHideEvent* event) {
    // Hover or press state that was live when the control was hidden is dropped, so it reappears
    // at rest.
    QWidget::hideEvent(event);
    m_pressed = false;
    m_hover->jumpTo(0);
    m_press->jumpTo(0);
}

void ClickableControl::shrinkWhilePressed(QPainter& painter, QPointF centre, qreal depth) const {
    controlPaint::scaleAbout(painter, centre, 1.0 - depth * pressAmount());
}
