#pragma once

#include <QGraphicsEffect>

class QWidget;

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

    // Qt cannot paint an effect inside another. A widget that animates its own entry says so,
    // and whatever encloses it then leaves the entry to it instead of nesting a second effect.
    static void markOwnEntry(QWidget* widget);
    // Marked, or holding a descendant that carries an effect right now.
    static bool entersOnItsOwn(const QWidget* widget);

protected:
    void draw(QPainter* painter) override;

private:
    qreal m_opacity = 1;
    qreal m_scale = 1;
    QPointF m_offset;
};
