#pragma once

#include "controls/OverlayIcon.h"

#include <QWidget>

// A small rounded pill with an icon and one line of text, for a project's figures.
class MetricPill : public QWidget {
    Q_OBJECT
public:
    MetricPill(OverlayIcon icon, QString text, QWidget* parent = nullptr);
    const QString& text() const { return m_text; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    OverlayIcon m_icon;
    QString m_text;
};
