#pragma once

#include "theme/TextStyle.h"

#include <QWidget>

// A centred label in a hairline-bordered rounded box.
class OutlinedLabel : public QWidget {
    Q_OBJECT
public:
    OutlinedLabel(QString text, TextStyle style, qreal radius, QSize padding,
                  QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text; }
    // Another colour for the label and the outline than secondary text on a hairline.
    void setColors(const TextStyle& style, const QColor& border);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    TextStyle m_style;
    qreal m_radius;
    QSize m_padding;
    QColor m_border;
};
