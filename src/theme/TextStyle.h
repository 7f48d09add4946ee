#pragma once

#include <QColor>
#include <QFont>
#include <QString>

// A resolved text style. Sizes are logical pixels, the unit every layout is measured in.
struct TextStyle {
    QString family;
    qreal size = 13;
    QFont::Weight weight = QFont::Normal;
    QColor color;
    qreal height = 1.0;        // line height as a multiple of the size
    qreal letterSpacing = 0.0; // extra pixels between letters

    QFont font() const;
    qreal lineHeight() const { return size * height; }

    TextStyle withColor(const QColor& c) const;
    TextStyle withWeight(QFont::Weight w) const;
    TextStyle withSize(qreal s) const;
};
