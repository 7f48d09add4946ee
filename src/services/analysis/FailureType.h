#pragma once

#include "core/EnumNames.h"

#include <QString>

enum class FailureType { networkTimeout, rateLimited, invalidResponse, noApiKey, unknown };

template <>
struct EnumNames<FailureType>
    : enumNames::NamesOr<FailureType::unknown, "networkTimeout", "rateLimited", "invalidResponse",
                         "noApiKey", "unknown"> {};
