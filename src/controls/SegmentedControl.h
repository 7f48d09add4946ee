#pragma once

#include "controls/AnimatedValue.h"

#include <QStringList>
#include <QWidget>

#include <functional>

// A row of mutually exclusive segments. It shows the selected value it is given; a click on
// any segment (the selected one too) hands that segment's value to the caller.
class SegmentedControl : public QWidget {
    Q_OBJECT
public:
    using ChangeAction = std::function<void(const QString&)>;

    // A missing label shows the value itself.
    SegmentedControl(QStringList values, QStringList labels, QString selected, ChangeAction change,
                     QWidget* parent = nullptr);

    void setSelected(const QString& value);
    QString selected() const { return m_selected; }
    QStringList values() const { return m_values; }
    QString labelAt(int index) const;
    // The segment's box in widget coordinates; empty when out of range.
    QRect segmentRect(int index) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QList<qreal> segmentWidths() const;
    QRectF segmentBox(int index) const;
    int segmentAt(QPointF pos) const;
    int selectedIndex() const;
    void choose(int index);

    QStringList m_values;
    QStringList m_labels;
    QString m_selected;
    ChangeAction m_change;
    AnimatedValue* m_highlight; // segment index, fractional while sliding
    int m_hovered = -1;
    int m_pressed = -1;
};
