#pragma once

#include "controls/ClickableControl.h"
#include "controls/OverlayIcon.h"

// An outlined full-width button with an icon before its label ("Continue with ...").
class SocialButton : public ClickableControl {
    Q_OBJECT
public:
    SocialButton(OverlayIcon icon, QString label, Action action, QWidget* parent = nullptr);
    QString label() const { return m_label; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    OverlayIcon m_icon;
    QString m_label;
};
