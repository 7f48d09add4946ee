#pragma once

#include "controls/ClickableControl.h"
#include "controls/OverlayIcon.h"

class AnimatedValue;

// One control of the sidebar: a section tile (highlighted while its section is shown), the
// new-analysis pill on the accent gradient, or a plain muted icon.
class SidebarItem : public ClickableControl {
    Q_OBJECT
public:
    enum class Kind { section, pill, plain };

    SidebarItem(OverlayIcon icon, QString tooltip, Kind kind, Action action,
                QWidget* parent = nullptr);
    void setCurrent(bool current);
    bool isCurrent() const { return m_current; }
    OverlayIcon icon() const { return m_icon; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    OverlayIcon m_icon;
    Kind m_kind;
    bool m_current = false;
    AnimatedValue* m_highlight;
};
