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
    uchar* bits = out.bits();
    const qsizetype stride = out.bytesPerLine();
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            bits[x * stride + y] = row[x];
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

// The shadow in the colour `opaque` at full strength; its alpha is applied when it is painted,
// so a fade reuses one pixmap instead of blurring again on every frame. A wide blur is computed
// at a fraction of the resolution and scaled up: it has no detail to lose, and the first frame of
// a large panel stays short.
// The blurred mask `factor` times larger each way, interpolated linearly between source pixel
// centres and cut to `size`, each alpha turned into `opaque` at that strength on the way. Works on
// one byte a pixel until the last step, which keeps it a few milliseconds for a panel.
QImage tintedEnlarged(const QImage& mask, int factor, QSize size, const QColor& opaque) {
    const auto sample = [factor](int out, int limit, int& from, int& weight) {
        // Fixed point in 1/256: the source position of this pixel's centre.
        const int position = qMax(0, ((2 * out + 1) * 256) / (2 * factor) - 128);
        from = qMin(position >> 8, limit - 1);
        weight = from + 1 < limit ? position & 255 : 0;
    };
    QImage wide(size.width(), mask.height(), QImage::Format_Alpha8);
    std::vector<int> from(static_cast<size_t>(size.width())), weight(from.size());
    for (int x = 0; x < size.width(); ++x)
        sample(x, mask.width(), from[size_t(x)], weight[size_t(x)]);
    for (int y = 0; y < mask.height(); ++y) {
        const uchar* in = mask.constScanLine(y);
        uchar* out = wide.scanLine(y);
        for (int x = 0; x < size.width(); ++x) {
            const int a = in[from[size_t(x)]];
            const int b = weight[size_t(x)] ? in[from[size_t(x)] + 1] : a;
            out[x] = uchar(a + (((b - a) * weight[size_t(x)]) >> 8));
        }
    }
    QRgb tint[256];
    for (int a = 0; a < 256; ++a)
        tint[a] = qPremultiply(qRgba(opaque.red(), opaque.green(), opaque.blue(), a));
    QImage tinted(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        int row = 0, w = 0;
        sample(y, mask.height(), row, w);
        const uchar* a = wide.constScanLine(row);
        const uchar* b = w ? wide.constScanLine(row + 1) : a;
        auto* out = reinterpret_cast<QRgb*>(tinted.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            out[x] = tint[a[x] + (((b[x] - a[x]) * w) >> 8)];
    }
    return tinted;
}

QPixmap shadowPixmap(const QSizeF& shape, qreal radius, qreal sigma, const QColor& opaque,
                     qreal dpr, int margin) {
    const QString key = QStringLiteral("vellaro-shadow:%1x%2:%3:%4:%5:%6")
                            .arg(shape.width())
                            .arg(shape.height())
                            .arg(radius)
                            .arg(sigma)
                            .arg(opaque.rgba())
                            .arg(dpr);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;

    const QSize pixels(qCeil((shape.width() + 2 * margin) * dpr),
                       qCeil((shape.height() + 2 * margin) * dpr));
    const qreal deviceSigma = sigma * dpr;
    const int factor = qBound(1, int(deviceSigma / 8), 4);
    const QSize reduced((pixels.width() + factor - 1) / factor,
                        (pixels.height() + factor - 1) / factor);
    QImage mask(reduced, QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(dpr / factor, dpr / factor);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawRoundedRect(QRectF(QPointF(margin, margin), shape), radius, radius);
    }
    QPixmap result = QPixmap::fromImage(tintedEnlarged(
        gaussianBlur(std::move(mask), deviceSigma / factor), factor, pixels, opaque));
    result.setDevicePixelRatio(dpr);
    QPixmapCache::insert(key, result);
    return result;
}

} // namespace

namespace {
constexpr qreal kSigmaPerBlur = 0.57735;
constexpr qreal kSigmaBase = 0.5;
} // namespace

qreal BoxShadow::sigmaFor(qreal blur) {
    return blur > 0 ? blur * kSigmaPerBlur + kSigmaBase : 0;
}

QMarginsF BoxShadow::extent() const {
    const qreal reach = blur + spread;
    return QMarginsF(qMax(0.0, reach - offset.x()), qMax(0.0, reach - offset.y()),
                     qMax(0.0, reach + offset.x()), qMax(0.0, reach + offset.y()));
}

BoxShadow BoxShadow::fittedWithin(const QMarginsF& room) const {
    // Three deviations out the blur has faded to nothing: for a scale k of blur and offset the
    // reach on a side is 3 * sigma(k * blur) + spread + k * (offset towards that side).
    const qreal fixed = 3 * kSigmaBase + spread;
    qreal scale = 1;
    const auto fit = [&](qreal space, qreal towards) {
        const qreal growing = 3 * kSigmaPerBlur * blur + towards;
        if (growing > 0)
            scale = qMin(scale, (space - fixed) / growing);
    };
    fit(room.left(), -offset.x());
    fit(room.top(), -offset.y());
    fit(room.right(), offset.x());
    fit(room.bottom(), offset.y());
    BoxShadow fitted = *this;
    scale = qBound(0.0, scale, 1.0);
    fitted.blur = blur * scale;
    fitted.offset = offset * scale;
    if (scale <= 0)
        fitted.color.setAlpha(0);
    return fitted;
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
    QColor opaque = color;
    opaque.setAlpha(255);
    const QPixmap pixmap = shadowPixmap(shape.size(), shapeRadius, sigma, opaque, dpr, margin);
    const qreal opacity = painter.opacity();
    painter.setOpacity(opacity * color.alphaF());
    painter.drawPixmap(shape.topLeft() - QPointF(margin, margin), pixmap);
    painter.setOpacity(opacity);
}
