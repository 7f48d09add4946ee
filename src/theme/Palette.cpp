/*
 * Blends colours through premultiplied channels, so mix(transparent black, opaque white, 0.5)
 * gives white at half alpha instead of grey.
 */
#include "theme/Palette.h"

#include <QtGlobal>

QColor Palette::mix(const QColor& a, const QColor& b, qreal t) {
    t = qBound(0.0, t, 1.0);
    auto lerp = [t](float x, float y) { return x + (y - x) * static_cast<float>(t); };
    // Blend premultiplied so a fade from transparent does not pass through black.
    const float alpha = lerp(a.alphaF(), b.alphaF());
    // When the blend is fully transparent, this returns transparent black rather than dividing by
    // zero.
    if (alpha <= 0.0f)
        return QColor(0, 0, 0, 0);
    auto channel = [&](float ca, float cb) {
        return lerp(ca * a.alphaF(), cb * b.alphaF()) / alpha;
    };
    QColor out;
    out.setRgbF(channel(a.redF(), b.redF()), channel(a.greenF(), b.greenF()),
                channel(a.blueF(), b.blueF()), alpha);
    return out;
}
