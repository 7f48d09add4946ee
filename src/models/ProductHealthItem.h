#pragma once

#include "core/EnumNames.h"

#include <QString>

#include <optional>

enum class ProductHealthSeverity { ok, info, warning, critical };
enum class ProductHealthArea { ai, privacy };

template <> struct EnumNames<ProductHealthSeverity> {
    static constexpr std::array names{"ok", "info", "warning", "critical"};
};

template <> struct EnumNames<ProductHealthArea> {
    static constexpr std::array names{"ai", "privacy"};
};

// One line of the readiness report.
struct ProductHealthItem {
    ProductHealthArea area;
    ProductHealthSeverity severity;
    QString title;
    QString detail;
    std::optional<QString> actionLabel;

    bool operator==(const ProductHealthItem&) const = default;
};
