#pragma once

#include <QWidget>

// The product's mark: two rounded brackets around a glowing text cursor.
class LogoMark : public QWidget {
    Q_OBJECT
public:
    explicit LogoMark(int size, QWidget* parent = nullptr);

    static void paint(QPainter& painter, const QRectF& square);

protected:
    void paintEvent(QPaintEvent* event) override;
};
