#pragma once

#include "features/overlay/ComposerPill.h"

#include <functional>

// A switch pill of the advanced panel: highlighted while on; a click asks for the opposite.
class LabeledToggle : public ComposerPill {
    Q_OBJECT
public:
    LabeledToggle(OverlayIcon icon, QString label, QString tooltip, bool value,
                  std::function<void(bool)> onChange, QWidget* parent = nullptr);

    void setValue(bool value);
    bool value() const { return m_value; }
    QAccessible::Role accessibleRole() const override { return QAccessible::CheckBox; }

private:
    bool m_value;
};
