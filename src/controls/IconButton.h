#pragma once

#include "controls/ClickableControl.h"
#include "controls/OverlayIcon.h"

// A round icon-only button. With a face it sits on a field-coloured disc with a hairline;
// without one only the icon shows, brightening on hover.
class IconButton : public ClickableControl {
    Q_OBJECT
public:
    IconButton(OverlayIcon icon, int size, QString tooltip, Action action, bool face = false,
               QWidget* parent = nullptr);

    void setIcon(OverlayIcon icon);
    OverlayIcon icon() const { return m_icon; }
    // Draws the icon (and the face's ring) in the accent colour.
    void setHighlighted(bool on);
    bool isHighlighted() const { return m_highlighted; }

    QSize sizeHint() const override { return QSize(m_size, m_size); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    OverlayIcon m_icon;
    int m_size;
    bool m_face;
    bool m_highlighted = false;
};
