/*
 * The four outcomes of the verification step, with EnumNames listing their names in declaration
 * order.
 */
#pragma once

#include "core/EnumNames.h"

#include <QString>

enum class VerificationStatus { skipped, verified, corrected, unavailable };

template <>
struct EnumNames<VerificationStatus>
    : enumNames::Names<"skipped", "verified", "corrected", "unavailable"> {};
