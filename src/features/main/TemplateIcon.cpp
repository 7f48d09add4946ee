/*
 * Maps a quick template's id to its icon by exact string match; any id not listed gets the globe.
 */
#include "features/main/TemplateIcon.h"

OverlayIcon templateIcon(const QuickTemplate& quickTemplate) {
    const QString& id = quickTemplate.id;
    if (id == QLatin1String("copy"))
        return OverlayIcon::editNote;
    if (id == QLatin1String("security"))
        return OverlayIcon::shield;
    if (id == QLatin1String("accessibility"))
        return OverlayIcon::accessibility;
    if (id == QLatin1String("visual"))
        return OverlayIcon::palette;
    return OverlayIcon::globe;
}
