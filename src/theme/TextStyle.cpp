/*
 * Turns a style into a QFont; the with* methods return modified copies.
 */
#include "theme/TextStyle.h"

QFont TextStyle::font() const {
    QFont f(family);
    // Rounded to whole pixels and at least 1, so 12.6 gives 13. Line height and colour are not
    // part of the font.
    f.setPixelSize(qMax(1, qRound(size)));
    f.setWeight(weight);
    if (letterSpacing != 0.0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

TextStyle TextStyle::withColor(const QColor& c) const {
    TextStyle s = *this;
    s.color = c;
    return s;
}

TextStyle TextStyle::withWeight(QFont::Weight w) const {
    TextStyle s = *this;
    s.weight = w;
    return s;
}

TextStyle TextStyle::withSize(qreal sz) const {
    TextStyle s = *this;
    s.size = sz;
    return s;
}
