#pragma once

#include <QImage>
#include <QPoint>

#include <functional>
#include <memory>

class QPainter;
class QWidget;

// An opaque layer of a widget's first frame, painted on a worker ahead of that frame: while the
// window is being shown and mapped, its thread waits on the display server and a worker has a
// core to itself. The paint runs on that worker, so it may touch no widget, pixmap or pixmap
// cache, and it must cover every pixel of the widget. It is painted as the window would paint
// it, in place in a buffer of the window's size, so that the pixels are the same. Large fills are
// not spread over other threads there, as they are on the window's thread: Qt keeps a painting that
// already runs on a pool thread where it is.
class PreparedLayer {
public:
    using Paint = std::function<void(QPainter& painter, const QSizeF& size)>;

    PreparedLayer();
    ~PreparedLayer();
    PreparedLayer(const PreparedLayer&) = delete;
    PreparedLayer& operator=(const PreparedLayer&) = delete;

    // Starts painting the layer of `widget` at its size and place in its window, in place of any
    // earlier one.
    void prepare(const QWidget& widget, Paint paint);
    // Draws the layer started for the widget's present size and place, once painted (waiting for
    // the worker if need be), and says whether it did. The layer serves one frame: it is let go
    // here either way.
    bool paint(QPainter& painter, const QWidget& widget);
    // Lets the layer go unused.
    void drop() { m_job.reset(); }

private:
    struct Job;
    std::shared_ptr<Job> m_job;
};
