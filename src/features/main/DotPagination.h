#pragma once

#include <QString>
#include <QWidget>

// faded, later ones hollow.
class DotPagination : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCount = 3;
    static constexpr int kCurrentWidth = 22;
    static constexpr int kDot = 8;
    static constexpr int kGap = 6;

    explicit DotPagination(int current, QWidget* parent = nullptr);
    void setCurrent(int current);
    int current() const { return m_current; }
    // The pill of each step, left to right.
    QRectF pillRect(int index) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_current;
};
