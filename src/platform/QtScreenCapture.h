#pragma once

#include "platform/ScreenCapture.h"

#include <QSize>

#include <memory>

class XcbShmGrabber;

// Grabs the root window's part under the screen the pointer is on (X11; Xvfb too), through
// shared memory where the server offers it.
class QtScreenCapture final : public ScreenCapture {
public:
    QtScreenCapture();
    ~QtScreenCapture() override;

    // The most device pixels grabbed (a 4K screen): reading a larger screen back from the X
    // server holds the summon for seconds, so such a screen gives no picture.
    static constexpr qint64 kMaxGrabPixels = 3840LL * 2160;

    std::optional<QString> unavailableReason() const override { return std::nullopt; }
    Result<QImage> grabScreenUnderPointer() override;
    // Shared memory for the largest screen, written over once by the server.
    void prepare() override;
    static bool withinGrabLimit(QSize devicePixels);

    // The capture that fits the running display: this one on X11, otherwise a null capture
    // that says why.
    static std::unique_ptr<ScreenCapture> forCurrentPlatform();

private:
    XcbShmGrabber* sharedMemory();
    std::unique_ptr<XcbShmGrabber> m_shm;
};
