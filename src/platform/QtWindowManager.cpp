#include "platform/QtWindowManager.h"

#include <algorithm>

#include "core/Async.h"
#include "platform/ScreenInfo.h"
#include "platform/XcbCompositorWatch.h"

#include <QBackingStore>
#include <QGuiApplication>
#include <QImage>
#include <QPalette>

#include <future>

#include <xcb/xcb.h>

#include <sys/mman.h>
#include <unistd.h>

QtWindowManager::QtWindowManager(QWidget* window, const ScreenInfo& screens)
    : m_window(window)
    , m_screens(screens) {}

QtWindowManager::~QtWindowManager() {
    waitForSurface();
}

QCoro::Task<> QtWindowManager::applyOptions(WindowOptions options) {
    if (!m_window)
        co_return;
    if (!options.title.isEmpty())
        m_window->setWindowTitle(options.title);
    if (options.minimumSize)
        m_window->setMinimumSize(*options.minimumSize);
    if (options.size.isValid())
        m_window->resize(options.size);
    setBackgroundColor(options.background);
    setAlwaysOnTop(options.alwaysOnTop);
    setSkipTaskbar(options.skipTaskbar);
    if (options.titleBarHidden)
        setFrameless(true);
    if (options.centred)
        centre();
    co_return;
}

void QtWindowManager::prepareSurface() {
    if (!m_window || m_window->isVisible())
        return;
    m_window->winId();
    QBackingStore* store = m_window->backingStore();
    if (!store)
        return;
    // Sized now, the buffer is the one the first frame paints into: Qt makes a new one only for
    // another size.
    store->resize(m_window->size());
    QPaintDevice* device = store->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return;
    const auto* image = static_cast<const QImage*>(device);
    // The first write to each page of fresh memory is slow: a fault, and in a virtual machine an
    // exit to the host as well, some milliseconds for a window's buffer. A thread takes those
    // writes now, while the screen is built, so that the first frame does not. It changes no
    // pixel (it adds zero, atomically); the buffer stays in place until show() has waited for it.
    auto* const bits = const_cast<uchar*>(image->constBits());
    const qsizetype bytes = image->sizeInBytes();
    if (!bits || bytes <= 0)
        return;
    m_touchingSurface = std::async(std::launch::async, [bits, bytes] {
        const auto page = qsizetype(sysconf(_SC_PAGESIZE));
#ifdef MADV_POPULATE_WRITE
        // The page tables in one call, where the kernel can.
        const quintptr first = quintptr(bits) & ~quintptr(page - 1);
        madvise(reinterpret_cast<void*>(first), size_t(quintptr(bits + bytes) - first),
                MADV_POPULATE_WRITE);
#endif
        for (qsizetype at = 0; at < bytes; at += page)
            __atomic_fetch_or(bits + at, uchar(0), __ATOMIC_RELAXED);
        __atomic_fetch_or(bits + bytes - 1, uchar(0), __ATOMIC_RELAXED);
    });
}

void QtWindowManager::waitForSurface() {
    if (m_touchingSurface.valid())
        m_touchingSurface.wait();
    m_touchingSurface = {};
}

void QtWindowManager::setFlag(Qt::WindowType flag, bool on) {
    if (!m_window || m_window->windowFlags().testFlag(flag) == on)
        return;
    waitForSurface();
    // Changing flags re-creates the native window and hides it; keep it visible if it was.
    const bool visible = m_window->isVisible();
    m_window->setWindowFlag(flag, on);
    if (visible)
        m_window->show();
}

void QtWindowManager::show() {
    // Shown, the window may be painted and its buffer replaced.
    waitForSurface();
    if (m_window)
        m_window->show();
}

void QtWindowManager::waitForFrames() {
    const auto* x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    // The server answers requests in order: once it answers this one, it has drawn every frame
    // sent before it.
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

void QtWindowManager::hide() {
    if (m_window)
        m_window->hide();
}

void QtWindowManager::focus() {
    if (!m_window)
        return;
    m_window->raise();
    m_window->activateWindow();
}

bool QtWindowManager::isVisible() const {
    return m_window && m_window->isVisible();
}

void QtWindowManager::setFrameless(bool on) {
    setFlag(Qt::FramelessWindowHint, on);
}

void QtWindowManager::setBackgroundColor(QColor color) {
    if (!m_window)
        return;
    waitForSurface();
    const bool translucent = color.alpha() < 255;
    m_window->setAttribute(Qt::WA_TranslucentBackground, translucent);
    m_window->setAttribute(Qt::WA_NoSystemBackground, translucent);
    QPalette palette = m_window->palette();
    palette.setColor(QPalette::Window, color);
    m_window->setPalette(palette);
    m_window->setAutoFillBackground(!translucent);
}

void QtWindowManager::setAlwaysOnTop(bool on) {
    setFlag(Qt::WindowStaysOnTopHint, on);
}

// Qt::Tool keeps a window off the task bar on X11 desktops.
void QtWindowManager::setSkipTaskbar(bool on) {
    setFlag(Qt::Tool, on);
}

void QtWindowManager::setResizable(bool on) {
    m_resizable = on;
    if (!m_window)
        return;
    if (on) {
        m_window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        m_window->setFixedSize(m_window->size());
    }
}

void QtWindowManager::setMovable(bool on) {
    m_movable = on;
}

void QtWindowManager::centre() {
    if (!m_window)
        return;
    const QRect area = m_screens.screenAreaAt(m_screens.pointerPosition());
    const QSize s = m_window->size();
    m_window->move(area.center() - QPoint(s.width() / 2, s.height() / 2));
}

void QtWindowManager::setSize(QSize size) {
    if (!m_window)
        return;
    if (!m_resizable)
        m_window->setFixedSize(size);
    else
        m_window->resize(size);
    keepOnScreen();
}

void QtWindowManager::keepOnScreen() {
    // A window that grows where it stands must not run off its screen (the overlay's results
    // are twice the composer's height).
    const QRect area = m_screens.screenAreaAt(m_window->geometry().center());
    if (area.isEmpty())
        return;
    const QRect r = m_window->geometry();
    const int x =
        std::clamp(r.x(), area.left(), std::max(area.left(), area.right() + 1 - r.width()));
    const int y =
        std::clamp(r.y(), area.top(), std::max(area.top(), area.bottom() + 1 - r.height()));
    if (x != r.x() || y != r.y())
        m_window->move(x, y);
}

QSize QtWindowManager::size() const {
    return m_window ? m_window->size() : QSize();
}

void QtWindowManager::setPosition(QPoint topLeft) {
    if (m_window && m_movable)
        m_window->move(topLeft);
}

QPoint QtWindowManager::position() const {
    return m_window ? m_window->pos() : QPoint();
}

bool QtWindowManager::isComposited() const {
    return !m_compositor || m_compositor->isComposited();
}

void QtWindowManager::setCompositingChanged(std::function<void(bool composited)> changed) {
    m_compositingChanged = std::move(changed);
    if (!m_compositor)
        m_compositor = std::make_unique<XcbCompositorWatch>([this](bool composited) {
            applyShape();
            if (m_compositingChanged)
                m_compositingChanged(composited);
        });
}

void QtWindowManager::setShape(const QRegion& shape) {
    if (shape == m_shape)
        return;
    m_shape = shape;
    applyShape();
}

void QtWindowManager::applyShape() {
    if (!m_window)
        return;
    // With a compositor the transparent parts blend, and a shape would only cut the shadows.
    const bool cut = !isComposited() && !m_shape.isEmpty() &&
                     m_window->testAttribute(Qt::WA_TranslucentBackground);
    if (cut)
        m_window->setMask(m_shape);
    else if (!m_window->mask().isEmpty())
        m_window->clearMask();
}
