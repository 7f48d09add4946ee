#pragma once

#include <QString>

// `notUsed`: mock mode, in which no request of any kind goes to the service.
enum class ServiceStatus { unknown, healthy, degraded, unconfigured, notUsed };

namespace serviceStatus {
QString name(ServiceStatus v);
} // namespace serviceStatus

// Whether the two model services answered the start-up probe.
struct AppHealth {
    ServiceStatus gemini = ServiceStatus::unknown;
    ServiceStatus verification = ServiceStatus::unknown;

    bool operator==(const AppHealth&) const = default;
};
