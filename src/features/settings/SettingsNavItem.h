#pragma once

#include "controls/ClickableControl.h"
#include "controls/OverlayIcon.h"

// One entry of the settings navigation: an icon and a label on a rounded background that is
// filled only while its tab is shown.
class SettingsNavItem : public ClickableControl {
    Q_OBJECT
public:
    static constexpr int kHeight = 34;

    SettingsNavItem(OverlayIcon icon, QString label, Action action, QWidget* parent = nullptr);
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    QString label() const { return m_label; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    OverlayIcon m_icon;
    QString m_label;
    bool m_selected = false;
};
