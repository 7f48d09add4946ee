#pragma once

#include <QGraphicsEffect>

// Draws a widget (and its children) faded, scaled about its centre and shifted.
class TransformEffect : public QGraphicsEffect {
    Q_OBJECT
public:
    using QGraphicsEffect::QGraphicsEffect;

    void setOpacity(qreal opacity);
    void setScale(qreal scale);
    void setOffset(QPointF offset);
    qreal opacity() const { return m_opacity; }
    qreal scale() const { return m_scale; }

protected:
    void draw(QPainter* painter) override;

private:
    qreal m_opacity = 1;
    qreal m_scale = 1;
    QPointF m_offset;
};
