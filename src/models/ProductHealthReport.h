/*
 * Holds the report items in the order given and works out the grade, label, counts and summary
 * from them each time they are asked for.
 */
#pragma once

#include "models/ProductHealthItem.h"

#include <QList>

// The readiness report shown in the privacy tab and by `vellaro-cli health`.
class ProductHealthReport {
public:
    explicit ProductHealthReport(QList<ProductHealthItem> items)
        : m_items(std::move(items)) {}

    const QList<ProductHealthItem>& items() const { return m_items; }
    ProductHealthSeverity severity() const;
    QString label() const;
    int criticalCount() const { return countOf(ProductHealthSeverity::critical); }
    int warningCount() const { return countOf(ProductHealthSeverity::warning); }
    // Only critical items block analysis; a report with warnings and notes still counts as ready.
    bool readyForAnalysis() const { return criticalCount() == 0; }
    QString summary() const;

private:
    int countOf(ProductHealthSeverity severity) const;
    QList<ProductHealthItem> m_items;
};
