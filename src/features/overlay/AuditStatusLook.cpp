/*
 * Maps an audit status string to a colour and icon; only the exact strings "risk" and "warning"
 * get their own look, and any other value, empty included, gets the accent colour with the
 * verified icon.
 */
#include "features/overlay/AuditStatusLook.h"

#include "theme/AppTheme.h"

AuditStatusLook AuditStatusLook::of(const QString& status) {
    const Palette& c = AppTheme::dark().palette;
    if (status == QLatin1String("risk"))
        return {c.danger, OverlayIcon::shield};
    if (status == QLatin1String("warning"))
        return {c.warning, OverlayIcon::search};
    return {c.accent, OverlayIcon::verified};
}
