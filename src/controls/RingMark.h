#pragma once

#include <QWidget>

// The activity ring: a faint full circle under a three-quarter arc turned by the progress.
class RingMark : public QWidget {
    Q_OBJECT
public:
    explicit RingMark(int size, QWidget* parent = nullptr);

    // t full turns; repaints only when t changes.
    void setProgress(qreal t);
    qreal progress() const { return m_progress; }

    static void paint(QPainter& painter, const QRectF& square, qreal t);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_progress = 0;
};
