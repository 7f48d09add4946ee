#pragma once

#include "controls/ClickableControl.h"
#include "controls/OverlayIcon.h"

// A small rounded pill with an icon and a label, highlighted in the accent colour when on;
// the shape shared by the advanced panel's switches and menus.
class ComposerPill : public ClickableControl {
    Q_OBJECT
public:
    ComposerPill(OverlayIcon icon, QString label, bool trailingChevron, QWidget* parent = nullptr);

    void setLabel(const QString& label);
    QString label() const { return m_label; }
    void setHighlighted(bool on);
    bool isHighlighted() const { return m_highlighted; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    OverlayIcon m_icon;
    QString m_label;
    bool m_chevron;
    bool m_highlighted = false;
    AnimatedValue* m_on;
};
