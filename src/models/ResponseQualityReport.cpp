/*
 * Grades a quality report by its worst non-empty list and summarises it with that list's first
 * note.
 */
#include "models/ResponseQualityReport.h"

ResponseQualityReport::ResponseQualityReport(QStringList passes, QStringList warnings,
                                             QStringList failures)
    : m_passes(std::move(passes))
    , m_warnings(std::move(warnings))
    , m_failures(std::move(failures)) {}

ResponseQualityStatus ResponseQualityReport::status() const {
    if (!m_failures.isEmpty())
        return ResponseQualityStatus::failed;
    return m_warnings.isEmpty() ? ResponseQualityStatus::passed : ResponseQualityStatus::warning;
}

QString ResponseQualityReport::summary() const {
    // Failures first, then warnings, then passes; with all three lists empty, the fixed fallback
    // sentence is returned.
    for (const QStringList* list : {&m_failures, &m_warnings, &m_passes})
        if (!list->isEmpty())
            return list->first();
    return QStringLiteral("Prompt shape looks usable.");
}
