/*
 * Declares the two enums a readiness line is graded by, their EnumNames spellings, and the plain
 * value type that one report line is built from.
 */
#pragma once

#include "core/EnumNames.h"

#include <QString>

#include <optional>

enum class ProductHealthSeverity { ok, info, warning, critical };
enum class ProductHealthArea { ai, privacy };

template <>
struct EnumNames<ProductHealthSeverity> : enumNames::Names<"ok", "info", "warning", "critical"> {};

template <> struct EnumNames<ProductHealthArea> : enumNames::Names<"ai", "privacy"> {};

// One line of the readiness report.
struct ProductHealthItem {
    ProductHealthArea area;
    ProductHealthSeverity severity;
    QString title;
    QString detail;
    std::optional<QString> actionLabel;

    // Two items are equal only when all five fields match, actionLabel included.
    bool operator==(const ProductHealthItem&) const = default;
};
