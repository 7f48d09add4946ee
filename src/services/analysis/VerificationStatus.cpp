/*
 * Gives each VerificationStatus its lowercase name for display or logging.
 */
#include "services/analysis/VerificationStatus.h"

QString verificationStatus::name(VerificationStatus v) {
    switch (v) {
    case VerificationStatus::skipped:
        return QStringLiteral("skipped");
    case VerificationStatus::verified:
        return QStringLiteral("verified");
    case VerificationStatus::corrected:
        return QStringLiteral("corrected");
    case VerificationStatus::unavailable:
        break;
    }
    // Reached for unavailable and for any value outside the four, so the switch needs no default.
    return QStringLiteral("unavailable");
}
