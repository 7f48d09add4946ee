#pragma once

#include "platform/DesktopMotionSetting.h"

#include <chrono>

// GNOME's enable-animations, as `gsettings` tells it. The program runs on its own; an answer
// that takes longer than the limit counts as none, and the program is ended.
class GnomeMotionSetting final : public DesktopMotionSetting {
public:
    explicit GnomeMotionSetting(std::chrono::milliseconds limit = std::chrono::seconds(1))
        : m_limit(limit) {}

    QCoro::Task<std::optional<QString>> read() override;

private:
    std::chrono::milliseconds m_limit;
};
