#pragma once

#include "theme/TextStyle.h"

#include <QWidget>

class AnimatedValue;

// A heading drawn through a slowly sliding gradient of text colour, accent and violet.
// It moves only while shown, and stands still at the middle under reduced motion.
class IridescentText : public QWidget {
    Q_OBJECT
public:
    IridescentText(QString text, TextStyle style, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text; }
    qreal phase() const;
    bool isAnimating() const;

    QSize sizeHint() const override;

    // Paints the text with the gradient at phase t (0..1), left-aligned in the box.
    static void paintText(QPainter& painter, const QRectF& box, const QString& text,
                          const TextStyle& style, qreal phase);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QString m_text;
    TextStyle m_style;
    AnimatedValue* m_phase;
};
