/*
 * Builds a compact button by handing an OutlinedLabel to PressableScale, which keeps it as its
 * child. Label and colour changes go straight to that box.
 */
#include "controls/GhostButtonSmall.h"

#include "controls/OutlinedLabel.h"
#include "theme/AppTheme.h"

namespace {
OutlinedLabel* makeBox(const QString& label) {
    const AppTheme& t = AppTheme::dark();
    return new OutlinedLabel(label, t.ui(13, {.color = t.palette.secondaryText}), 8, QSize(14, 8));
}
} // namespace

GhostButtonSmall::GhostButtonSmall(const QString& label, Action action, QWidget* parent)
    : PressableScale(makeBox(label), std::move(action), parent) {
    // The child is the box made by makeBox, so the downcast holds.
    m_box = static_cast<OutlinedLabel*>(child());
    setAccessibleName(label);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Called again so the cursor reflects this class's isActive rather than the one seen during
    // base construction.
    refreshCursor();
}

void GhostButtonSmall::setLabel(const QString& label) {
    m_box->setText(label);
    setAccessibleName(label);
}

QString GhostButtonSmall::label() const {
    return m_box->text();
}

void GhostButtonSmall::setDanger() {
    const AppTheme& t = AppTheme::dark();
    m_box->setColors(t.ui(13, {.color = t.palette.danger, .weight = QFont::DemiBold}),
                     Palette::withOpacity(t.palette.danger, 0.7));
}
