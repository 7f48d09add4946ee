#pragma once

#include "core/EnumNames.h"

#include <QString>

enum class FailureType { networkTimeout, rateLimited, invalidResponse, noApiKey, unknown };

template <> struct EnumNames<FailureType> {
    static constexpr std::array names{"networkTimeout", "rateLimited", "invalidResponse",
                                      "noApiKey", "unknown"};
    static constexpr FailureType fallback = FailureType::unknown;
};
