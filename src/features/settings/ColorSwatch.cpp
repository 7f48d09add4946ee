/*
 * A fixed-size round colour button. It fills a circle with its colour, rings it when chosen, and
 * runs its action on click through ClickableControl.
 */
#include "features/settings/ColorSwatch.h"

#include "theme/AppTheme.h"

#include <QPainter>

ColorSwatch::ColorSwatch(QColor color, bool chosen, Action action, QWidget* parent)
    : ClickableControl(parent)
    , m_color(std::move(color))
    , m_chosen(chosen) {
    setAction(std::move(action));
    // QColor::name gives the #RRGGBB form, for example "#ff8800", which becomes the name read by
    // accessibility tools.
    setAccessibleName(m_color.name());
    setFixedSize(kSize, kSize);
}

void ColorSwatch::setChosen(bool chosen) {
    // Repaints only on a real change.
    if (chosen == m_chosen)
        return;
    m_chosen = chosen;
    update();
}

void ColorSwatch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The 1-pixel inset leaves room for the outer half of the 2-pixel ring, which is centred on
    // the circle's edge.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    shrinkWhilePressed(p, box.center(), 0.06);
    p.setBrush(m_color);
    p.setPen(m_chosen ? QPen(AppTheme::dark().palette.primaryText, 2) : Qt::NoPen);
    p.drawEllipse(box);
}
