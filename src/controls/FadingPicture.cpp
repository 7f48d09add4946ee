/*
 * Paints a fixed pixmap at its top-left corner at the opacity last set, and repaints on each
 * setOpacity call.
 */
#include "controls/FadingPicture.h"

#include <QPainter>

FadingPicture::FadingPicture(QPixmap picture, QWidget* parent)
    : QWidget(parent)
    , m_picture(std::move(picture)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void FadingPicture::setOpacity(qreal opacity) {
    m_opacity = opacity;
    update();
}

void FadingPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setOpacity(m_opacity);
    p.drawPixmap(0, 0, m_picture);
}
