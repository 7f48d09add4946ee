#pragma once

#include "platform/ScreenCapture.h"

#include <functional>

// A screen that shows a fixed picture (or fails with a reason), counting the grabs; `onGrab`
// lets a test look at the world at the moment of a grab.
class FakeScreenCapture final : public ScreenCapture {
public:
    std::optional<QString> unavailableReason() const override { return unavailable; }
    Result<QImage> grabScreenUnderPointer() override {
        ++grabs;
        if (onGrab)
            onGrab();
        if (failure)
            return Result<QImage>::failure(*failure);
        return picture;
    }

    QImage picture;
    std::optional<QString> failure;
    std::optional<QString> unavailable;
    std::function<void()> onGrab;
    int grabs = 0;
};
