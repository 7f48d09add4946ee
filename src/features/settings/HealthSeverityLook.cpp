/*
 * Maps each product health severity to the palette colour and icon that the health card and its
 * pills draw it with.
 */
#include "features/settings/HealthSeverityLook.h"

#include "theme/AppTheme.h"

HealthSeverityLook HealthSeverityLook::of(ProductHealthSeverity severity) {
    const Palette& p = AppTheme::dark().palette;
    switch (severity) {
    case ProductHealthSeverity::ok:
        return {p.success, OverlayIcon::checkCircle};
    case ProductHealthSeverity::info:
        return {p.secondaryText, OverlayIcon::info};
    case ProductHealthSeverity::warning:
        return {p.warning, OverlayIcon::warning};
    case ProductHealthSeverity::critical:
        return {p.danger, OverlayIcon::error};
    }
    // Reached only for a value outside the four named severities; it is drawn like info.
    return {p.secondaryText, OverlayIcon::info};
}
