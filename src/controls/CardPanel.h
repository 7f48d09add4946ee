#pragma once

#include <QWidget>

// A panel drawn with the theme's card look behind its children.
class CardPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* event) override;
};
