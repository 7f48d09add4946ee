#pragma once

#include "platform/ScreenCapture.h"

// Grabs the root window's part under the screen the pointer is on (X11; Xvfb too).
class QtScreenCapture final : public ScreenCapture {
public:
    std::optional<QString> unavailableReason() const override { return std::nullopt; }
    Result<QImage> grabScreenUnderPointer() override;

    // The capture that fits the running display: this one on X11, otherwise a null capture
    // that says why.
    static std::unique_ptr<ScreenCapture> forCurrentPlatform();
};
