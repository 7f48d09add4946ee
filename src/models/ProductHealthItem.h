#pragma once

#include <QString>

#include <optional>

enum class ProductHealthSeverity { ok, info, warning, critical };
enum class ProductHealthArea { ai, privacy };

namespace productHealthSeverity {
QString name(ProductHealthSeverity v);
} // namespace productHealthSeverity

namespace productHealthArea {
QString name(ProductHealthArea v);
} // namespace productHealthArea

// One line of the readiness report.
struct ProductHealthItem {
    ProductHealthArea area;
    ProductHealthSeverity severity;
    QString title;
    QString detail;
    std::optional<QString> actionLabel;

    bool operator==(const ProductHealthItem&) const = default;
};
