/*
 * Copies rectangles of the X root window into QImages through MIT-SHM. The constructor decides
 * once whether the server and root visual allow this. segmentFor hands out a System V segment,
 * reusing the kept one when it is large enough and not lent. prepare has the server fill such a
 * segment once from a blank pixmap, and grab reads the screen into one and wraps its memory in a
 * QImage. The image's cleanup holds a shared_ptr to the segment, so the memory stays mapped until
 * the grabber and every image using it are gone; the cleanup also zeroes the memory and clears
 * lent.
 */
#include "platform/XcbShmGrab.h"

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

// Owns a reply that xcb allocated with malloc and frees it on every return path.
template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;
template <typename T> Reply<T> reply(T* raw) {
    return Reply<T>(raw, &std::free);
}

const xcb_screen_t* rootScreen(xcb_connection_t* c) {
    // Only the first screen is used.
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data;
}

// The root's visual when its pixels read as QImage::Format_RGB32 (0xffRRGGBB in 32 bits).
bool rootIsRgb32(xcb_connection_t* c, const xcb_screen_t* screen) {
    // Depth, byte order, bits per pixel and channel masks must all match for the raw memory to be
    // read as Format_RGB32 without conversion.
    if (screen->root_depth != 24 && screen->root_depth != 32)
        return false;
    const xcb_setup_t* setup = xcb_get_setup(c);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return false;
    bool thirtyTwoBits = false;
    // If several formats list the root depth, the last one decides.
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        if (f.data->depth == screen->root_depth)
            thirtyTwoBits = f.data->bits_per_pixel == 32;
    if (!thirtyTwoBits)
        return false;
    for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d))
        for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
            if (v.data->visual_id == screen->root_visual)
                return v.data->red_mask == 0xff0000 && v.data->green_mask == 0x00ff00 &&
                       v.data->blue_mask == 0x0000ff;
    return false;
}

} // namespace

// One System V segment, attached here and on the server for as long as it lives.
class XcbShmGrabber::Segment {
public:
    Segment(xcb_connection_t* c, size_t bytes)
        : m_connection(c)
        , m_bytes(bytes) {
        // Creates a new private segment that only this user can read and write.
        const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (id < 0)
            return;
        void* at = shmat(id, nullptr, 0);
        if (at != reinterpret_cast<void*>(-1)) {
            m_memory = static_cast<uchar*>(at);
            m_seg = xcb_generate_id(c);
            // The attach is a checked request, so a refusal comes back as an error reply and
            // leaves the segment unusable. reply() frees that error.
            m_attached = !reply(xcb_request_check(c, xcb_shm_attach_checked(c, m_seg, id, 0)));
        }
        // Attached on both sides (or failed), the segment is marked for removal: it goes with
        // the last detach, even if this process dies first.
        shmctl(id, IPC_RMID, nullptr);
    }
    // The server-side detach is flushed so it is sent now rather than left in the output buffer.
    ~Segment() {
        if (m_attached) {
            xcb_shm_detach(m_connection, m_seg);
            xcb_flush(m_connection);
        }
        if (m_memory)
            shmdt(m_memory);
    }

    bool usable() const { return m_attached; }
    size_t bytes() const { return m_bytes; }
    xcb_shm_seg_t id() const { return m_seg; }
    uchar* memory() const { return m_memory; }
    // Set while an image shows this memory; cleared, once wiped, when the image goes.
    std::atomic<bool> lent{false};

private:
    xcb_connection_t* m_connection;
    size_t m_bytes;
    uchar* m_memory = nullptr;
    xcb_shm_seg_t m_seg = 0;
    bool m_attached = false;
};

XcbShmGrabber::XcbShmGrabber(xcb_connection_t* connection)
    : m_connection(connection) {
    if (!m_connection)
        return;
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(m_connection, &xcb_shm_id);
    const xcb_screen_t* screen = rootScreen(m_connection);
    m_usable = shm && shm->present && screen && rootIsRgb32(m_connection, screen);
}

XcbShmGrabber::~XcbShmGrabber() = default;

std::shared_ptr<XcbShmGrabber::Segment> XcbShmGrabber::segmentFor(size_t bytes) {
    // Reuse needs a segment at least as large and not shown by any image, so a smaller area can
    // reuse a larger segment.
    if (m_kept && m_kept->bytes() >= bytes && !m_kept->lent.load())
        return m_kept;
    auto segment = std::make_shared<Segment>(m_connection, bytes);
    if (!segment->usable())
        return nullptr;
    // A new segment becomes the kept one unless the kept one is still lent. In that case the new
    // segment serves only this grab and goes away with its image.
    if (!m_kept || !m_kept->lent.load())
        m_kept = segment;
    return segment;
}

void XcbShmGrabber::prepare(QSize size) {
    // Width and height must fit the 16-bit fields of the X requests.
    if (!m_usable || size.isEmpty() || size.width() > 0x7fff || size.height() > 0x7fff)
        return;
    const std::shared_ptr<Segment> segment = segmentFor(size_t(size.width()) * size.height() * 4);
    if (!segment)
        return;
    xcb_connection_t* c = m_connection;
    const xcb_screen_t* screen = rootScreen(c);
    const xcb_pixmap_t blank = xcb_generate_id(c);
    xcb_create_pixmap(c, screen->root_depth, blank, screen->root, uint16_t(size.width()),
                      uint16_t(size.height()));
    // Waiting for the reply makes the server write into the segment now, before the blank pixmap
    // is freed.
    reply(xcb_shm_get_image_reply(c,
                                  xcb_shm_get_image(c, blank, 0, 0, uint16_t(size.width()),
                                                    uint16_t(size.height()), ~0u,
                                                    XCB_IMAGE_FORMAT_Z_PIXMAP, segment->id(), 0),
                                  nullptr));
    xcb_free_pixmap(c, blank);
    xcb_flush(c);
}

std::optional<QImage> XcbShmGrabber::grab(const QRect& area) {
    if (!m_usable || area.isEmpty() || area.width() > 0x7fff || area.height() > 0x7fff)
        return std::nullopt;
    const size_t stride = size_t(area.width()) * 4;
    const size_t bytes = stride * size_t(area.height());
    std::shared_ptr<Segment> segment = segmentFor(bytes);
    if (!segment)
        return std::nullopt;
    xcb_connection_t* c = m_connection;
    // Reads all planes in Z-pixmap format to offset 0 of the segment. The call waits for the
    // reply, so the pixels are in place when it returns.
    const auto image = reply(xcb_shm_get_image_reply(
        c,
        xcb_shm_get_image(c, rootScreen(c)->root, int16_t(area.x()), int16_t(area.y()),
                          uint16_t(area.width()), uint16_t(area.height()), ~0u,
                          XCB_IMAGE_FORMAT_Z_PIXMAP, segment->id(), 0),
        nullptr));
    // When the reply reports fewer bytes than the rectangle needs, lent is not yet set, so the
    // segment stays available for reuse.
    if (!image || image->size < bytes)
        return std::nullopt;
    // The image lends the memory; whichever thread drops it last wipes and returns it.
    segment->lent.store(true);
    // This heap-held shared_ptr is the cleanup's only handle on the segment. It keeps the memory
    // alive for the image's lifetime, even if the grabber is destroyed first.
    auto* held = new std::shared_ptr<Segment>(segment);
    return QImage(
        segment->memory(), area.width(), area.height(), qsizetype(stride), QImage::Format_RGB32,
        [](void* info) {
            auto* s = static_cast<std::shared_ptr<Segment>*>(info);
            std::memset((*s)->memory(), 0, (*s)->bytes());
            (*s)->lent.store(false);
            delete s;
        },
        held);
}
