#include "features/main/QualityStatusLook.h"

#include "theme/AppTheme.h"

QualityStatusLook QualityStatusLook::of(const std::optional<QString>& status) {
    const Palette& pal = AppTheme::dark().palette;
    const QString s = status.value_or(QString());
    if (s == QLatin1String("passed"))
        return {pal.accent, QStringLiteral("quality passed"), OverlayIcon::verified};
    if (s == QLatin1String("warning"))
        return {pal.warning, QStringLiteral("needs review"), OverlayIcon::search};
    if (s == QLatin1String("failed"))
        return {pal.danger, QStringLiteral("context mismatch"), OverlayIcon::error};
    return {pal.muted, QStringLiteral("quality unknown"), OverlayIcon::help};
}
