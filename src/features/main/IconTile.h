#pragma once

#include "controls/OverlayIcon.h"

#include <QWidget>

// A square tile in a light accent wash holding one icon, as projects and notifications show.
class IconTile : public QWidget {
    Q_OBJECT
public:
    IconTile(OverlayIcon icon, int size, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    OverlayIcon m_icon;
};
