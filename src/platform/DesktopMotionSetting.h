#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

// The desktop's own setting for animations, asked for without holding anyone up.
class DesktopMotionSetting {
public:
    virtual ~DesktopMotionSetting() = default;

    // The desktop's "enable animations" answer as it gave it ("true", "false"), or none when it
    // has no such setting or did not answer in time.
    virtual QCoro::Task<std::optional<QString>> read() = 0;
};
