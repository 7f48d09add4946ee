#pragma once

#include "core/Result.h"

// Whether Vellaro starts with the user's desktop session.
class LaunchAtLogin {
public:
    virtual ~LaunchAtLogin() = default;
    virtual bool isEnabled() const = 0;
    // Turns it on or off; the reason in one sentence when that cannot be done.
    virtual Result<void> setEnabled(bool on) = 0;
};
