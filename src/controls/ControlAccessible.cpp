/*
 * Gives assistive tools an interface for each ClickableControl. The role comes from the control's
 * accessibleRole(), the name from its accessibleName(), and it is reported disabled whenever
 * isActive() is false.
 */
#include "controls/ControlAccessible.h"

#include "controls/ClickableControl.h"

namespace {
QAccessibleInterface* factory(const QString&, QObject* object) {
    if (auto* control = qobject_cast<ClickableControl*>(object))
        return new ControlAccessible(control);
    return nullptr;
}
} // namespace

ControlAccessible::ControlAccessible(ClickableControl* control)
    : QAccessibleWidget(control, control->accessibleRole()) {}

QAccessible::State ControlAccessible::state() const {
    QAccessible::State s = QAccessibleWidget::state();
    s.disabled = !static_cast<ClickableControl*>(widget())->isActive();
    return s;
}

QString ControlAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Name)
        return widget()->accessibleName();
    return QAccessibleWidget::text(t);
}

void ControlAccessible::install() {
    // A function-local static runs its initializer once, so the factory is installed on the first
    // call only.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}
