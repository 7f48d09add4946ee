/*
 * Takes a full-size picture of the screen under the pointer on X11. It prefers a shared-memory
 * grabber, which is built on first use from the application's X11 connection and kept for later
 * grabs, and falls back to Qt's own grab of the root window. prepare() sizes that shared memory
 * ahead of time for the largest screen within the pixel limit. grabScreenUnderPointer() rejects
 * screens over the limit before it tries either path. forCurrentPlatform() chooses this capture or
 * a null one from Qt's platform name.
 */
#include "platform/QtScreenCapture.h"

#include "platform/XcbShmGrab.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QtGui/qguiapplication_platform.h>

QtScreenCapture::QtScreenCapture() = default;
QtScreenCapture::~QtScreenCapture() = default;

// The grabber is built once and kept even when it proves unusable, so a failed setup is not
// retried. With no X11 connection it gets null, and a null return sends callers to Qt's grab.
XcbShmGrabber* QtScreenCapture::sharedMemory() {
    if (!m_shm) {
        auto* x11 =
            qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        m_shm = std::make_unique<XcbShmGrabber>(x11 ? x11->connection() : nullptr);
    }
    return m_shm->usable() ? m_shm.get() : nullptr;
}

void QtScreenCapture::prepare() {
    XcbShmGrabber* shm = sharedMemory();
    if (!shm)
        return;
    QSize largest;
    for (const QScreen* screen : QGuiApplication::screens()) {
        // Geometry is in device-independent pixels. For example, 1920x1080 at ratio 2.0 is
        // 3840x2160 device pixels, exactly kMaxGrabPixels, so that screen still counts.
        const QSize pixels = screen->geometry().size() * screen->devicePixelRatio();
        if (withinGrabLimit(pixels) &&
            qint64(pixels.width()) * pixels.height() > qint64(largest.width()) * largest.height())
            largest = pixels;
    }
    // With no screen within the limit, largest stays a default-constructed QSize.
    shm->prepare(largest);
}

Result<QImage> QtScreenCapture::grabScreenUnderPointer() {
    using R = Result<QImage>;
    // The pointer can sit where no screen is, so the primary screen stands in.
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen || screen->geometry().isEmpty())
        return R::failure(QStringLiteral("There is no screen to take a picture of."));
    if (!withinGrabLimit(screen->geometry().size() * screen->devicePixelRatio()))
        return R::failure(QStringLiteral("The screen is too large to take a picture of quickly."));
    // Shared memory where the server offers it; else Qt's grab, which reads the pixels down
    // the socket. Either way this screen's part of the root, with every window on it.
    const qreal ratio = screen->devicePixelRatio();
    // The grabbed area is in device pixels, scaled like the size check above.
    const QRect area(screen->geometry().topLeft() * ratio, screen->geometry().size() * ratio);
    if (XcbShmGrabber* shm = sharedMemory())
        if (std::optional<QImage> image = shm->grab(area))
            return std::move(*image);
    const QPixmap pixmap = screen->grabWindow(0);
    if (pixmap.isNull())
        return R::failure(QStringLiteral("The screen could not be grabbed."));
    return pixmap.toImage();
}

bool QtScreenCapture::withinGrabLimit(QSize devicePixels) {
    // The product is taken in 64 bits so that large sizes cannot overflow int.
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
