/*
 * Turns the health enums into their lower-case text names. Any severity other than ok, info or
 * warning reads "critical", and any area other than ai reads "privacy".
 */
#include "models/ProductHealthItem.h"

QString productHealthSeverity::name(ProductHealthSeverity v) {
    switch (v) {
    case ProductHealthSeverity::ok:
        return QStringLiteral("ok");
    case ProductHealthSeverity::info:
        return QStringLiteral("info");
    case ProductHealthSeverity::warning:
        return QStringLiteral("warning");
    case ProductHealthSeverity::critical:
        break;
    }
    return QStringLiteral("critical");
}

QString productHealthArea::name(ProductHealthArea v) {
    return v == ProductHealthArea::ai ? QStringLiteral("ai") : QStringLiteral("privacy");
}
