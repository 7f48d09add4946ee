#pragma once

#include <QWidget>

// A small solid triangle pointing up, joining a drop-down panel to what opened it.
class PointerMark : public QWidget {
    Q_OBJECT
public:
    explicit PointerMark(QSize size = QSize(14, 7), QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
