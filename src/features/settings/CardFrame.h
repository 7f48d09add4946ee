#pragma once

#include <QWidget>

// A widget drawn on the settings' card: a soft rounded panel with a faint border.
class CardFrame : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* event) override;
};
