#pragma once

#include "core/EnumNames.h"

#include <QString>

enum class VerificationStatus { skipped, verified, corrected, unavailable };

template <> struct EnumNames<VerificationStatus> {
    static constexpr std::array names{"skipped", "verified", "corrected", "unavailable"};
};
