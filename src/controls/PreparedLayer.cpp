#include "controls/PreparedLayer.h"

#include <QPainter>
#include <QSemaphore>
#include <QThreadPool>
#include <QWidget>

struct PreparedLayer::Job {
    QRect place; // the widget's rectangle in its window
    QSize window;
    qreal devicePixelRatio = 1;
    QImage image;
    QSemaphore done;
};

namespace {

QRect placeOf(const QWidget& widget) {
    return QRect(widget.mapTo(widget.window(), QPoint(0, 0)), widget.size());
}

} // namespace

PreparedLayer::PreparedLayer() = default;

// A job still running keeps what it paints into; nothing waits for it here.
PreparedLayer::~PreparedLayer() = default;

void PreparedLayer::prepare(const QWidget& widget, Paint paint) {
    m_job.reset();
    const QRect place = placeOf(widget);
    if (place.isEmpty() || !paint)
        return;
    auto job = std::make_shared<Job>();
    job->place = place;
    job->window = widget.window()->size();
    job->devicePixelRatio = widget.devicePixelRatioF();
    m_job = job;
    QThreadPool::globalInstance()->start([job, paint = std::move(paint)] {
        // No clip of the painter's own: the window clips only to the widget's region, and a clip
        // would cut dashed lines differently. Only the widget's part of the buffer is used (and
        // mostly only that is touched).
        QImage image(job->window * job->devicePixelRatio, QImage::Format_RGB32);
        image.setDevicePixelRatio(job->devicePixelRatio);
        {
            QPainter painter(&image);
            painter.translate(job->place.topLeft());
            paint(painter, QSizeF(job->place.size()));
        }
        job->image = std::move(image);
        job->done.release();
    });
}

bool PreparedLayer::paint(QPainter& painter, const QWidget& widget) {
    const std::shared_ptr<Job> job = std::move(m_job);
    if (!job)
        return false;
    job->done.acquire();
    if (job->place != placeOf(widget) || job->window != widget.window()->size() ||
        !qFuzzyCompare(job->devicePixelRatio, widget.devicePixelRatioF()))
        return false;
    const qreal ratio = job->devicePixelRatio;
    const QRectF source(QPointF(job->place.topLeft()) * ratio, QSizeF(job->place.size()) * ratio);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(job->place.size())), job->image, source);
    return true;
}
