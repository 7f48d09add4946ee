#pragma once

#include <QImage>
#include <QRect>

#include <memory>
#include <optional>

struct xcb_connection_t;

// Reads parts of the X root window through shared memory (MIT-SHM): the server writes the
// pixels straight into memory this process maps, instead of sending them down the socket. The
// memory is kept between grabs and made ready ahead of time, since touching megabytes of fresh
// pages is what costs most here; a grab then takes about a millisecond even at 4K.
class XcbShmGrabber {
public:
    explicit XcbShmGrabber(xcb_connection_t* connection);
    ~XcbShmGrabber();
    XcbShmGrabber(const XcbShmGrabber&) = delete;
    XcbShmGrabber& operator=(const XcbShmGrabber&) = delete;

    // Whether the server offers MIT-SHM and its root reads as QImage::Format_RGB32.
    bool usable() const { return m_usable; }
    // Makes room for grabs of `size` device pixels and has the server write over all of it
    // once, from a blank pixmap: nothing of the screen is read.
    void prepare(QSize size);
    // The part of the root window, in device pixels, or none when it cannot be grabbed this way.
    // The image shares the kept memory until it is dropped; a grab while an earlier image is
    // still alive uses memory of its own. What was on screen is wiped once the image is gone.
    std::optional<QImage> grab(const QRect& area);

private:
    class Segment;
    std::shared_ptr<Segment> segmentFor(size_t bytes);

    xcb_connection_t* m_connection;
    bool m_usable = false;
    std::shared_ptr<Segment> m_kept;
};
