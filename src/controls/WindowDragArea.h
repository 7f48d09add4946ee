#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <optional>

class WindowManager;

// Lets the user move a frameless window by dragging anywhere on an area. Presses, clicks and
// text selection inside the area behave as usual until the pointer has travelled more than
// the threshold; only then does the gesture become a window move.
class WindowDragArea : public QObject {
    Q_OBJECT
public:
    static constexpr qreal kThreshold = 10;

    WindowDragArea(QWidget* area, WindowManager& windows);
    ~WindowDragArea() override;

    bool isDragging() const { return m_dragging; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool inArea(QObject* watched) const;
    void start(QWidget* receiver);
    void update(QPointF globalPos);
    void end();
    void requestMove();

    QPointer<QWidget> m_area;
    WindowManager& m_windows;
    std::optional<QPointF> m_pressAt;
    QPointF m_lastGlobal;
    std::optional<QPoint> m_kept;
    QPointF m_fraction; // sub-pixel movement not yet applied
    bool m_dragging = false;
    bool m_moveOutstanding = false;
    bool m_cancelling = false;
};
