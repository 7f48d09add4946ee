/*
 * Gives each service status its stored name.
 */
#include "models/AppHealth.h"

QString serviceStatus::name(ServiceStatus v) {
    switch (v) {
    case ServiceStatus::unknown:
        return QStringLiteral("unknown");
    case ServiceStatus::healthy:
        return QStringLiteral("healthy");
    case ServiceStatus::degraded:
        return QStringLiteral("degraded");
    case ServiceStatus::notUsed:
        return QStringLiteral("notUsed");
    // unconfigured breaks out to the final return, which also covers any value outside the enum.
    case ServiceStatus::unconfigured:
        break;
    }
    return QStringLiteral("unconfigured");
}
