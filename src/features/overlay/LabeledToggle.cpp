/*
 * A switch pill that never flips itself: a click hands onChange the opposite of m_value, and the
 * stored value and highlight change only when the owner calls setValue.
 */
#include "features/overlay/LabeledToggle.h"

LabeledToggle::LabeledToggle(OverlayIcon icon, QString label, QString tooltip, bool value,
                             std::function<void(bool)> onChange, QWidget* parent)
    : ComposerPill(icon, std::move(label), false, parent)
    , m_value(value) {
    setToolTip(tooltip);
    setHighlighted(value);
    setAction([this, onChange = std::move(onChange)] {
        if (onChange)
            onChange(!m_value);
    });
}

void LabeledToggle::setValue(bool value) {
    m_value = value;
    setHighlighted(value);
}
