/*
 * Filters application-wide mouse events on an area and its descendants to drag the window. A left
 * press records the global point; a move past kThreshold starts a drag, after which moves are
 * consumed and added to a kept window position sent to WindowManager; the left release ends it.
 * Sub-pixel motion carries over in m_fraction, and at most one move request is issued per
 * event-loop turn.
 */
#include "controls/WindowDragArea.h"

#include "platform/WindowManager.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>

WindowDragArea::WindowDragArea(QWidget* area, WindowManager& windows)
    : QObject(area)
    , m_area(area)
    , m_windows(windows) {
    qApp->installEventFilter(this);
}

WindowDragArea::~WindowDragArea() {
    if (qApp)
        qApp->removeEventFilter(this);
}

bool WindowDragArea::inArea(QObject* watched) const {
    if (!m_area || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    return widget == m_area || m_area->isAncestorOf(widget);
}

bool WindowDragArea::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonRelease)
        return false;
    // The synthetic release sent from start passes through this filter too; ignoring it keeps it
    // from clearing the press or ending the drag.
    if (m_cancelling || !inArea(watched))
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    switch (type) {
    case QEvent::MouseButtonPress:
        // A press during a drag leaves the anchor alone.
        if (mouse->button() == Qt::LeftButton && !m_dragging)
            m_pressAt = mouse->globalPosition();
        return false;
    case QEvent::MouseMove: {
        if (!(mouse->buttons() & Qt::LeftButton) || !m_pressAt)
            return false;
        const QPointF pos = mouse->globalPosition();
        if (!m_dragging) {
            const QPointF moved = pos - *m_pressAt;
            if (std::hypot(moved.x(), moved.y()) <= kThreshold)
                return false;
            start(static_cast<QWidget*>(watched));
            // Deltas count from the press point, so the distance spent crossing the threshold
            // still moves the window.
            m_lastGlobal = *m_pressAt;
        }
        update(pos);
        // Consumed so the widgets under the pointer see no moves while dragging.
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (mouse->button() != Qt::LeftButton)
            return false;
        // Any left release clears the press, so the next move needs a new press.
        m_pressAt.reset();
        if (!m_dragging)
            return false;
        end();
        return true;
    default:
        return false;
    }
}

void WindowDragArea::start(QWidget* receiver) {
    m_dragging = true;
    // Empty when the window manager reports no position; the drag then runs without moving
    // anything.
    m_kept = m_windows.position();
    m_fraction = {};
    // The control under the press lets go without a click, and text selection stops.
    const QPointF away(-100000, -100000);
    QMouseEvent cancel(QEvent::MouseButtonRelease, away, away, away, Qt::LeftButton, Qt::NoButton,
                       Qt::NoModifier);
    m_cancelling = true;
    QApplication::sendEvent(receiver, &cancel);
    m_cancelling = false;
}

void WindowDragArea::update(QPointF globalPos) {
    const QPointF delta = globalPos - m_lastGlobal;
    m_lastGlobal = globalPos;
    if (!m_kept)
        return;
    m_fraction += delta;
    // Rounding carries the rest: 0.6 moves 1 and keeps −0.4; the next 0.6 leaves 0.2 and moves
    // nothing.
    const QPoint whole = m_fraction.toPoint();
    m_fraction -= whole;
    *m_kept += whole;
    if (!m_moveOutstanding)
        requestMove();
}

void WindowDragArea::requestMove() {
    m_moveOutstanding = true;
    m_windows.setPosition(*m_kept);
    // The window system applies a move asynchronously; the request counts as outstanding
    // until the loop has come round once, and updates meanwhile only add to the position.
    QTimer::singleShot(0, this, [this] { m_moveOutstanding = false; });
}

void WindowDragArea::end() {
    // Sends the final position, since moves made while a request was outstanding were only
    // accumulated.
    if (m_kept)
        m_windows.setPosition(*m_kept);
    m_kept.reset();
    m_dragging = false;
}
