/*
 * Derives the report's overall grade, its short label and its one-sentence summary from the item
 * list, each by counting items per severity. Nothing is cached, so every call scans the list
 * again.
 */
#include "models/ProductHealthReport.h"

#include <algorithm>

int ProductHealthReport::countOf(ProductHealthSeverity severity) const {
    return int(std::count_if(m_items.cbegin(), m_items.cend(),
                             [severity](const auto& item) { return item.severity == severity; }));
}

// The worst severity present wins, checked from critical down. An empty report, or one holding
// only ok items, grades as ok.
ProductHealthSeverity ProductHealthReport::severity() const {
    for (const auto s : {ProductHealthSeverity::critical, ProductHealthSeverity::warning,
                         ProductHealthSeverity::info})
        if (countOf(s) > 0)
            return s;
    return ProductHealthSeverity::ok;
}

QString ProductHealthReport::label() const {
    switch (severity()) {
    case ProductHealthSeverity::ok:
        return QStringLiteral("Ready");
    case ProductHealthSeverity::info:
        return QStringLiteral("Ready with notes");
    case ProductHealthSeverity::warning:
        return QStringLiteral("Limited");
    case ProductHealthSeverity::critical:
        break;
    }
    return QStringLiteral("Blocked");
}

QString ProductHealthReport::summary() const {
    const auto plural = [](int n, const char* one, const char* many) {
        return QLatin1String(n == 1 ? one : many);
    };
    // Criticals hide everything else: two of them give "2 blocking issues before reliable
    // analysis." whatever the warnings are.
    if (const int critical = criticalCount(); critical > 0)
        return QString::number(critical) + QStringLiteral(" blocking ") +
               plural(critical, "issue", "issues") + QStringLiteral(" before reliable analysis.");
    const int warnings = warningCount();
    // Info notes are mentioned only when there are no warnings. With neither, ok items alone give
    // the fixed all-ready sentence.
    if (warnings == 0) {
        const int notes = countOf(ProductHealthSeverity::info);
        if (notes == 0)
            return QStringLiteral("Gemini, project context, privacy, and sync checks look ready.");
        return QStringLiteral("Core flow is ready; ") + QString::number(notes) +
               QStringLiteral(" optional ") + plural(notes, "note", "notes") +
               QStringLiteral(" available.");
    }
    // One warning gives "1 warning needs attention." and three give "3 warning need attention.";
    // the noun stays singular.
    return QString::number(warnings) + QStringLiteral(" warning ") +
           plural(warnings, "needs", "need") + QStringLiteral(" attention.");
}
