#pragma once

#include "core/EnumNames.h"

#include <QString>

// `notUsed`: mock mode, in which no request of any kind goes to the service.
enum class ServiceStatus { unknown, healthy, degraded, unconfigured, notUsed };

template <>
struct EnumNames<ServiceStatus>
    : enumNames::Names<"unknown", "healthy", "degraded", "unconfigured", "notUsed"> {};

// Whether the two model services answered the start-up probe.
struct AppHealth {
    ServiceStatus gemini = ServiceStatus::unknown;
    ServiceStatus verification = ServiceStatus::unknown;

    bool operator==(const AppHealth&) const = default;
};
