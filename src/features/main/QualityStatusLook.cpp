/*
 * Turns a stored quality status string into what is needed to show it: colour, short label, icon
 * and card title. Matching is exact and case-sensitive on "passed", "warning" and "failed". Any
 * other string, an empty one, or no status at all falls through to the muted unknown look.
 */
#include "features/main/QualityStatusLook.h"

#include "features/overlay/QualityCard.h"
#include "theme/AppTheme.h"

QualityStatusLook QualityStatusLook::of(const std::optional<QString>& status) {
    const Palette& pal = AppTheme::dark().palette;
    const QString s = status.value_or(QString());
    // Known statuses take their title from the overlay's quality card, so history and overlay name
    // a status the same way.
    if (s == QLatin1String("passed"))
        return {pal.accent, QStringLiteral("quality passed"), OverlayIcon::verified,
                QualityCard::titleFor(ResponseQualityStatus::passed)};
    if (s == QLatin1String("warning"))
        return {pal.warning, QStringLiteral("needs review"), OverlayIcon::search,
                QualityCard::titleFor(ResponseQualityStatus::warning)};
    if (s == QLatin1String("failed"))
        return {pal.danger, QStringLiteral("context mismatch"), OverlayIcon::error,
                QualityCard::titleFor(ResponseQualityStatus::failed)};
    return {pal.muted, QStringLiteral("quality unknown"), OverlayIcon::help,
            QStringLiteral("Quality unknown")};
}
