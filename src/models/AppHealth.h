#pragma once

#include <QString>

enum class ServiceStatus { unknown, healthy, degraded, unconfigured };

namespace serviceStatus {
QString name(ServiceStatus v);
} // namespace serviceStatus

// Whether the two model services answered the start-up probe.
struct AppHealth {
    ServiceStatus gemini = ServiceStatus::unknown;
    ServiceStatus verification = ServiceStatus::unknown;

    bool operator==(const AppHealth&) const = default;
};
