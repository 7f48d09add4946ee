#pragma once

#include "controls/OverlayIcon.h"

#include <QString>
#include <QWidget>

// A rounded pill with an icon before its text.
class IconPill : public QWidget {
    Q_OBJECT
public:
    IconPill(OverlayIcon icon, QString text, QWidget* parent = nullptr);
    QString text() const { return m_text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    OverlayIcon m_icon;
    QString m_text;
};
