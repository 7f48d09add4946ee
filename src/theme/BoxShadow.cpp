#include "theme/BoxShadow.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>

#include <cmath>
#include <vector>

namespace {

// One running-sum box blur pass over the rows of an alpha image (outside counts as zero).
void blurRows(QImage& image, int radius) {
    const int w = image.width();
    const int window = 2 * radius + 1;
    std::vector<int> line(static_cast<size_t>(w));
    for (int y = 0; y < image.height(); ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < w; ++x)
            line[static_cast<size_t>(x)] = row[x];
        int sum = 0;
        for (int x = 0; x < qMin(radius, w); ++x)
            sum += line[static_cast<size_t>(x)];
        for (int x = 0; x < w; ++x) {
            const int in = x + radius;
            const int out = x - radius - 1;
            if (in < w)
                sum += line[static_cast<size_t>(in)];
            if (out >= 0)
                sum -= line[static_cast<size_t>(out)];
            row[x] = static_cast<uchar>(sum / window);
        }
    }
}

QImage transposed(const QImage& image) {
    QImage out(image.height(), image.width(), QImage::Format_Alpha8);
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            out.scanLine(x)[y] = row[x];
    }
    return out;
}

// Three box passes each way approximate a Gaussian of the given sigma.
QImage gaussianBlur(QImage image, qreal sigma) {
    const int radius = qMax(0, qRound((std::sqrt(12.0 * sigma * sigma / 3.0 + 1.0) - 1.0) / 2.0));
    if (radius == 0)
        return image;
    for (int i = 0; i < 3; ++i)
        blurRows(image, radius);
    image = transposed(image);
    for (int i = 0; i < 3; ++i)
        blurRows(image, radius);
    return transposed(image);
}

QPixmap shadowPixmap(const QSizeF& shape, qreal radius, qreal sigma, const QColor& color, qreal dpr,
                     int margin) {
    const QString key = QStringLiteral("vellaro-shadow:%1x%2:%3:%4:%5:%6")
                            .arg(shape.width())
                            .arg(shape.height())
                            .arg(radius)
                            .arg(sigma)
                            .arg(color.rgba())
                            .arg(dpr);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;

    const QSize pixels(qCeil((shape.width() + 2 * margin) * dpr),
                       qCeil((shape.height() + 2 * margin) * dpr));
    QImage mask(pixels, QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(dpr, dpr);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawRoundedRect(QRectF(QPointF(margin, margin), shape), radius, radius);
    }
    mask = gaussianBlur(mask, sigma * dpr);

    QImage tinted(pixels, QImage::Format_ARGB32_Premultiplied);
    tinted.fill(color);
    {
        QPainter p(&tinted);
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.drawImage(0, 0, mask);
    }
    QPixmap result = QPixmap::fromImage(tinted);
    result.setDevicePixelRatio(dpr);
    QPixmapCache::insert(key, result);
    return result;
}

} // namespace

qreal BoxShadow::sigmaFor(qreal blur) {
    return blur > 0 ? blur * 0.57735 + 0.5 : 0;
}

QMarginsF BoxShadow::extent() const {
    const qreal reach = blur + spread;
    return QMarginsF(qMax(0.0, reach - offset.x()), qMax(0.0, reach - offset.y()),
                     qMax(0.0, reach + offset.x()), qMax(0.0, reach + offset.y()));
}

void BoxShadow::paint(QPainter& painter, const QRectF& box, qreal radius) const {
    if (color.alpha() == 0)
        return;
    const QRectF shape = box.adjusted(-spread, -spread, spread, spread).translated(offset);
    if (shape.width() <= 0 || shape.height() <= 0)
        return;
    const qreal shapeRadius = qMax(0.0, radius + spread);
    const qreal sigma = sigmaFor(blur);
    if (sigma <= 0) {
        painter.save();
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawRoundedRect(shape, shapeRadius, shapeRadius);
        painter.restore();
        return;
    }
    const int margin = qCeil(3 * sigma);
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QPixmap pixmap = shadowPixmap(shape.size(), shapeRadius, sigma, color, dpr, margin);
    painter.drawPixmap(shape.topLeft() - QPointF(margin, margin), pixmap);
}
