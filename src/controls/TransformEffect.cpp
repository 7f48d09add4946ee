/*
 * Paints its source through an offscreen pixmap with extra opacity, a scale about the bounds'
 * centre and an offset. Its static helpers tag widgets that animate their own entry with a dynamic
 * property and detect descendants that already carry an effect.
 */
#include "controls/TransformEffect.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace {
constexpr const char* kOwnEntry = "vellaroOwnEntry";
}

void TransformEffect::setOpacity(qreal opacity) {
    if (m_opacity == opacity)
        return;
    m_opacity = opacity;
    update();
}

void TransformEffect::setScale(qreal scale) {
    if (m_scale == scale)
        return;
    m_scale = scale;
    update();
}

void TransformEffect::setOffset(QPointF offset) {
    if (m_offset == offset)
        return;
    m_offset = offset;
    update();
}

void TransformEffect::draw(QPainter* painter) {
    // With nothing to change the source draws directly, with no offscreen pixmap.
    if (m_opacity >= 1 && m_scale == 1 && m_offset.isNull()) {
        drawSource(painter);
        return;
    }
    // Fully transparent sources are skipped entirely.
    if (m_opacity <= 0)
        return;
    QPoint origin;
    const QPixmap pixmap =
        sourcePixmap(Qt::LogicalCoordinates, &origin, PadToEffectiveBoundingRect);
    const QRectF bounds = boundingRectFor(sourceBoundingRect(Qt::LogicalCoordinates));
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // Multiplying keeps any opacity the outer painter already has.
    painter->setOpacity(painter->opacity() * m_opacity);
    // Scaling about the unshifted centre and shifting afterwards keeps offset and scale
    // independent.
    painter->translate(m_offset);
    painter->translate(bounds.center());
    painter->scale(m_scale, m_scale);
    painter->translate(-bounds.center());
    painter->drawPixmap(origin, pixmap);
    painter->restore();
}

void TransformEffect::markOwnEntry(QWidget* widget) {
    widget->setProperty(kOwnEntry, true);
}

bool TransformEffect::entersOnItsOwn(const QWidget* widget) {
    if (widget->property(kOwnEntry).toBool())
        return true;
    // Searches all descendants recursively; any effect installed at this moment counts.
    const auto children = widget->findChildren<QWidget*>();
    return std::any_of(children.cbegin(), children.cend(),
                       [](const QWidget* w) { return w->graphicsEffect() != nullptr; });
}
