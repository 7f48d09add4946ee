#include "platform/QtScreenCapture.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

Result<QImage> QtScreenCapture::grabScreenUnderPointer() {
    using R = Result<QImage>;
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen || screen->geometry().isEmpty())
        return R::failure(QStringLiteral("There is no screen to take a picture of."));
    if (!withinGrabLimit(screen->geometry().size() * screen->devicePixelRatio()))
        return R::failure(QStringLiteral("The screen is too large to take a picture of quickly."));
    // Window 0: this screen's part of the root, with every window on it.
    const QPixmap pixmap = screen->grabWindow(0);
    if (pixmap.isNull())
        return R::failure(QStringLiteral("The screen could not be grabbed."));
    return pixmap.toImage();
}

bool QtScreenCapture::withinGrabLimit(QSize devicePixels) {
    return qint64(devicePixels.width()) * devicePixels.height() <= kMaxGrabPixels;
}

std::unique_ptr<ScreenCapture> QtScreenCapture::forCurrentPlatform() {
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb"))
        return std::make_unique<QtScreenCapture>();
    if (platform.startsWith(QLatin1String("wayland")))
        return std::make_unique<NullScreenCapture>(
            QStringLiteral("Screen pictures need an X11 session; this desktop runs Wayland."));
    return std::make_unique<NullScreenCapture>(
        QStringLiteral("There is no display to take a picture of."));
}
