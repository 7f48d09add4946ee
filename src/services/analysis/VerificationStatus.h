#pragma once

#include <QString>

enum class VerificationStatus { skipped, verified, corrected, unavailable };

namespace verificationStatus {
QString name(VerificationStatus v);
} // namespace verificationStatus
