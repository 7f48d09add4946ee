/*
 * Answers ScreenInfo from Qt's live cursor position and screen list.
 */
#include "platform/ScreenInfo.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

QPoint QtScreenInfo::pointerPosition() const {
    return QCursor::pos();
}

QRect QtScreenInfo::screenAreaAt(QPoint point) const {
    QScreen* screen = QGuiApplication::screenAt(point);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // With no screens at all, a fixed 1280x800 area stands in.
    return screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
}
