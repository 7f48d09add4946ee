#pragma once

#include <QPixmap>
#include <QWidget>

// A still picture of something that left, drawn at an opacity that its owner animates; it lets
// every click through. The live widget can go at once, so none of its own animations runs under
// an effect while it fades.
class FadingPicture : public QWidget {
    Q_OBJECT
public:
    FadingPicture(QPixmap picture, QWidget* parent);
    void setOpacity(qreal opacity);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
    qreal m_opacity = 1;
};
